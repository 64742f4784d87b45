#include "host/PubModule/VX.h"

#include "store/NumberFormat.h"
#include "store/DateNumber.h"

#include <cmath>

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
