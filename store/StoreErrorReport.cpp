#include "store/StoreErrorReport.h"

#include "platform/Seam.h"

CString StoreErrorText(const CStoreError& error)
{
    return CString::Formatted("%s\r\n\r\n%s", error.ErrorMessage().GetString(),
                              error.Description().GetString());
}

void ReportStoreErrorAndExit(const CStoreError& error)
{
    AfxMessageBox(StoreErrorText(error), MB_ICONSTOP);
    VXExitProcess(1);
}

namespace
{
// What an SQLite result code means to the person whose file it is; empty where the description
// says it already.
const char* PlainReason(std::int32_t nCode)
{
    if (nCode <= 0 || nCode > 0xFFFF)
        return "";
    switch (nCode & 0xFF) // the primary result code
    {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return "数据文件被其他程序锁定";
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return "数据文件已损坏";
    case 14: // SQLITE_CANTOPEN
        return "数据文件无法打开";
    case 13: // SQLITE_FULL
        return "磁盘已满，数据没有写入";
    case 3: // SQLITE_PERM
    case 8: // SQLITE_READONLY
        return "数据文件不能写入";
    case 10: // SQLITE_IOERR
        return "读写数据文件时出错";
    default:
        return "";
    }
}
} // namespace

CString StoreErrorLine(const CStoreError& error)
{
    const CString sReason = PlainReason(error.Error());
    const CString sDescription = error.Description();
    CString sLine = sReason;
    if (!sDescription.IsEmpty())
        sLine += (sLine.IsEmpty() ? "" : "：") + sDescription;
    if (sLine.IsEmpty())
        sLine = "数据文件无法读写";
    const CString sTechnical = error.ErrorMessage();
    if (!sTechnical.IsEmpty() && sLine.Find(sTechnical) < 0)
        sLine += "（技术信息：" + sTechnical + "）";
    return sLine;
}
