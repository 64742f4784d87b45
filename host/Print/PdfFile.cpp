/*
 * Has the caller's code paint a PDF into a temporary file, checks how that file ends, and only
 * then commits it under the requested name. Each failure returns before Commit with a reason in
 * sError.
 */
#include "host/Print/PdfFile.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QPrinter>
#include <QString>

#include <cerrno>

namespace
{
bool EndsWithPdfMark(const CString& path)
{
    QFile file(QString::fromUtf8(path.GetString(), path.GetLength()));
    // The size test comes before the seek, since a file under 32 bytes has no such position.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 32 || !file.seek(file.size() - 32))
        return false;
    return file.read(32).contains("%%EOF");
}
} // namespace

bool WritePdfFile(const CString& path, const std::function<void(QPrinter&)>& setup,
                  const std::function<bool(QPrinter&)>& paint, CString& sError)
{
    CAtomicFile file(path, CAtomicFile::Output);
    if (!file.IsOpen())
    {
        sError = file.GetError();
        return false;
    }
    {
        QPrinter printer(QPrinter::HighResolution);
        setup(printer);
        // Set after the callback, so setup cannot change the format or the output file.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromUtf8(file.GetTempPath().GetString()));
        if (!paint(printer))
        {
            sError = "无法生成 PDF 文件";
            return false;
        }
    } // the printer closes the file here
    if (!EndsWithPdfMark(file.GetTempPath()))
    {
        // No error code is at hand at this point, so a missing mark is reported as a full disk.
        sError = CAtomicFile::Reason(ENOSPC);
        return false;
    }
    if (!file.Commit())
    {
        sError = file.GetError();
        return false;
    }
    return true;
}
