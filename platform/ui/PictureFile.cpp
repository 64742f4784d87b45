#include "platform/ui/PictureFile.h"

#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QPixmap>

bool SavePictureFile(const QPixmap& picture, const CString& sPath, CString& sError)
{
    CAtomicFile file(sPath, CAtomicFile::Output);
    if (!file.IsOpen())
    {
        sError = file.GetError();
        return false;
    }
    // Encoded in memory first, so that every write to the disk is one whose failure is seen.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
    {
        sError = "无法生成图片";
        return false;
    }
    if (!file.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) || !file.Commit())
    {
        sError = file.GetError();
        return false;
    }
    return true;
}
