/*
 * Turns date numbers, small integers and amounts into display text, and builds names and paths for
 * output files. The date conversions are handed on to the store's date-number functions.
 * RememberOutputFolder and OutputPathFor share one settings entry: the first writes the folder
 * that the second reads on a later call.
 */
#include "host/PubModule/VX.h"

#include "host/PubModule/VXVariant.h"
#include "platform/data/Profile.h"
#include "store/NumberFormat.h"
#include "store/DateNumber.h"

#include <cmath>
#include <filesystem>
#include <system_error>

COleDateTime VX::NumToDate(long nDate)
{
    return DateNumberToDate(nDate);
}

CString VX::NumToDateString(long nDate)
{
    return DateNumberText(nDate);
}

CString VX::NumToChinese(int n)
{
    static const char* const digits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    if (n < 0 || n > 99)
        return CString();
    if (n < 10)
        return digits[n];
    CString s;
    // From 10 to 19 no digit stands before the ten: 12 gives "十二", while 20 gives "二十" and 45
    // "四十五".
    if (n >= 20)
        s += digits[n / 10];
    s += "十";
    if (n % 10 != 0)
        s += digits[n % 10];
    return s;
}

CString VX::GetCurrencyShowStr(short nShowFormat, CString sSign, double amount)
{
    CString digits = FormatDouble(std::fabs(amount), 2, false, true);
    // The sign is decided from the rounded text: -0.004 has the digits "0.00" and so gets no
    // minus, while -0.01 keeps it.
    const bool bNegative = amount < 0 && digits != "0.00";
    CString text = bNegative ? "-" : "";
    switch (nShowFormat)
    {
    case ShowSignBeforeBlank:
        text += sSign + " " + digits;
        break;
    case ShowSignAfter:
        text += digits + sSign;
        break;
    case ShowSignAfterBlank:
        text += digits + " " + sSign;
        break;
    case ShowNoSign:
        text += digits;
        break;
    case ShowSignBefore:
    default:
        text += sSign + digits;
        break;
    }
    return text;
}

namespace
{
constexpr char kOutputSection[] = "Output";
constexpr char kOutputFolderKey[] = "LastFolder";
} // namespace

CString VX::OutputPathFor(const CString& sFileName)
{
    const CString& sSettings = VXGetVariant().m_strIniFile;
    if (sSettings.IsEmpty())
        return sFileName;
    char szFolder[4096] = {};
    GetPrivateProfileStringA(kOutputSection, kOutputFolderKey, "", szFolder, sizeof szFolder,
                             sSettings.GetString());
    std::error_code ec;
    // Only an absolute path to an existing folder is used. With the error code passed in,
    // is_directory returns false on failure and does not throw.
    if (szFolder[0] != '/' || !std::filesystem::is_directory(szFolder, ec))
        return sFileName;
    return CString((std::filesystem::path(szFolder) / sFileName.str()).string());
}

void VX::RememberOutputFolder(const CString& sWrittenFile)
{
    const CString& sSettings = VXGetVariant().m_strIniFile;
    std::error_code ec;
    // Made absolute first, because a bare file name has an empty parent path; it then yields the
    // current directory.
    const std::filesystem::path folder = std::filesystem::absolute(sWrittenFile.str(), ec).parent_path();
    if (sSettings.IsEmpty() || ec || folder.empty())
        return;
    WritePrivateProfileStringA(kOutputSection, kOutputFolderKey, folder.string().c_str(),
                               sSettings.GetString());
}

CString VX::FileNameFor(const CString& sTitle, const char* pszExtension)
{
    CString sName;
    for (int i = 0; i < sTitle.GetLength(); ++i)
    {
        const char ch = sTitle[i];
        // The cast matters where char is signed: the bytes of UTF-8 Chinese text would be
        // negative, compare below the blank and turn into underscores.
        sName += (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < ' ') ? '_' : ch;
    }
    sName.Trim();
    // Checked after trimming, so a title of blanks also gets the default name, and "." or ".."
    // cannot survive as a folder reference.
    if (sName.IsEmpty() || sName == "." || sName == "..")
        sName = "导出";
    return sName + pszExtension;
}
