#include "store/YieldCsv.h"

#include "platform/OleDateTime.h"
#include "store/DateNumber.h"

#include <cctype>
#include <climits>

namespace
{
std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Splits one line at commas; quoted fields may hold commas and "" for a quote.
bool SplitFields(const std::string& sLine, std::vector<std::string>& fields, std::string& sError)
{
    fields.clear();
    std::string field;
    size_t i = 0;
    for (;;)
    {
        while (i < sLine.size() && (sLine[i] == ' ' || sLine[i] == '\t'))
            ++i;
        if (i < sLine.size() && sLine[i] == '"')
        {
            ++i;
            field.clear();
            bool bClosed = false;
            while (i < sLine.size())
            {
                if (sLine[i] == '"')
                {
                    if (i + 1 < sLine.size() && sLine[i + 1] == '"')
                    {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    bClosed = true;
                    break;
                }
                field += sLine[i++];
            }
            if (!bClosed)
            {
                sError = "引号未闭合";
                return false;
            }
            while (i < sLine.size() && (sLine[i] == ' ' || sLine[i] == '\t'))
                ++i;
            if (i < sLine.size() && sLine[i] != ',')
            {
                sError = "引号后应为逗号";
                return false;
            }
            fields.push_back(field);
        }
        else
        {
            const size_t nComma = sLine.find(',', i);
            fields.push_back(
                Trim(sLine.substr(i, nComma == std::string::npos ? std::string::npos : nComma - i)));
            i = nComma == std::string::npos ? sLine.size() : nComma;
        }
        if (i >= sLine.size())
            return true;
        ++i; // the comma
    }
}

struct CKind
{
    const char* pszName;
    CInvestSerial::ItemType nType;
};
const CKind kKinds[] = {
    {"first", CInvestSerial::FirstInvest}, {"increase", CInvestSerial::Increase},
    {"decrease", CInvestSerial::Decrease}, {"profit", CInvestSerial::ProfitLoss},
    {"loss", CInvestSerial::ProfitLoss},
};

std::string Quoted(const std::string& s)
{
    return "“" + s + "”";
}
} // namespace

bool ParseYieldAmount(const std::string& sText, long long& nHundredths)
{
    size_t i = 0;
    bool bNegative = false;
    if (i < sText.size() && (sText[i] == '+' || sText[i] == '-'))
        bNegative = sText[i++] == '-';
    long long nUnits = 0;
    size_t nDigits = 0;
    while (i < sText.size() && std::isdigit(static_cast<unsigned char>(sText[i])))
    {
        nUnits = nUnits * 10 + (sText[i++] - '0');
        if (++nDigits > 12)
            return false; // far beyond the range, and before any overflow
    }
    long long nCents = 0;
    size_t nDecimals = 0;
    if (i < sText.size() && sText[i] == '.')
    {
        ++i;
        while (i < sText.size() && std::isdigit(static_cast<unsigned char>(sText[i])))
        {
            if (++nDecimals > 2)
                return false;
            nCents = nCents * 10 + (sText[i++] - '0');
        }
        if (nDecimals == 0)
            return false;
        if (nDecimals == 1)
            nCents *= 10;
    }
    if (i != sText.size() || (nDigits == 0 && nDecimals == 0))
        return false;
    const long long n = nUnits * 100 + nCents;
    if (n > INT_MAX)
        return false;
    nHundredths = bNegative ? -n : n;
    return true;
}

bool ParseYieldDate(const std::string& sText, int& nDate, bool& bFormOk)
{
    bFormOk = sText.size() == 10 && sText[4] == '-' && sText[7] == '-';
    for (size_t i = 0; bFormOk && i < sText.size(); ++i)
        if (i != 4 && i != 7 && !std::isdigit(static_cast<unsigned char>(sText[i])))
            bFormOk = false;
    if (!bFormOk)
        return false;
    const int y = std::stoi(sText.substr(0, 4));
    const int m = std::stoi(sText.substr(5, 2));
    const int d = std::stoi(sText.substr(8, 2));
    if (COleDateTime(y, m, d, 0, 0, 0).GetStatus() != COleDateTime::valid)
        return false;
    nDate = static_cast<int>(MakeDateNumber(y, m, d));
    return true;
}

bool ReadYieldCsv(std::istream& in, std::vector<CYieldMovement>& movements, CYieldCsvError& error)
{
    std::string sLine;
    std::vector<std::string> fields;
    bool bHeaderAllowed = true;
    for (int nLine = 1; std::getline(in, sLine); ++nLine)
    {
        auto fail = [&](std::string sText)
        {
            error.nLine = nLine;
            error.sText = std::move(sText);
            return false;
        };
        if (nLine == 1 && sLine.compare(0, 3, "\xEF\xBB\xBF") == 0)
            sLine.erase(0, 3); // a byte-order mark, as spreadsheet programs write
        if (!sLine.empty() && sLine.back() == '\r')
            sLine.pop_back();
        const std::string sTrimmed = Trim(sLine);
        if (sTrimmed.empty() || sTrimmed[0] == '#')
            continue;

        std::string sSplitError;
        if (!SplitFields(sLine, fields, sSplitError))
            return fail(sSplitError);
        if (bHeaderAllowed)
        {
            bHeaderAllowed = false;
            if ((fields.size() == 4 || (fields.size() == 5 && Lower(fields[4]) == "currency")) &&
                Lower(fields[0]) == "investment" && Lower(fields[1]) == "kind" &&
                Lower(fields[2]) == "date" && Lower(fields[3]) == "amount")
                continue;
        }
        if (fields.size() != 4 && fields.size() != 5)
            return fail("应有 4 或 5 个字段（投资,类型,日期,金额[,币种]），实际有 " +
                        std::to_string(fields.size()) + " 个");

        CYieldMovement m;
        m.sInvestment = fields[0];
        if (m.sInvestment.empty())
            return fail("投资名称为空");

        const std::string sKind = Lower(fields[1]);
        const CKind* pKind = nullptr;
        for (const CKind& k : kKinds)
            if (sKind == k.pszName)
                pKind = &k;
        if (!pKind)
            return fail("类型无效：" + Quoted(fields[1]) +
                        "（应为 first、increase、decrease、profit 或 loss）");
        m.nType = pKind->nType;

        bool bFormOk = false;
        if (!ParseYieldDate(fields[2], m.nDate, bFormOk))
            return fail(bFormOk ? "日期无效：" + Quoted(fields[2]) + "（没有这一天）"
                                : "日期无效：" + Quoted(fields[2]) + "（应为 YYYY-MM-DD）");

        long long nAmount = 0;
        if (!ParseYieldAmount(fields[3], nAmount))
            return fail("金额无效：" + Quoted(fields[3]) +
                        "（应为最多两位小数的数字，绝对值不超过 21,474,836.47）");
        const std::string sWhich = pKind->pszName;
        if (sWhich == "loss")
            nAmount = nAmount < 0 ? nAmount : -nAmount; // given either way, booked as a loss
        else if (nAmount < 0)
            return fail("金额不能为负数：" + Quoted(fields[3]) +
                        (sWhich == "profit"     ? "（亏损请用 loss）"
                         : sWhich == "decrease" ? "（减少金额写正数）"
                                                : ""));
        else if (nAmount == 0 && sWhich != "profit")
            return fail("金额不能为零：" + Quoted(fields[3]));
        m.nAmount = nAmount;
        m.nSource = nLine;
        if (fields.size() == 5)
        {
            // "1,000.00" unquoted splits into an amount and a "currency" of digits.
            if (!fields[4].empty() && fields[4].find_first_not_of("0123456789.,") == std::string::npos)
                return fail("币种无效：" + Quoted(fields[4]) + "（金额中不能有千位分隔符，或请给金额加引号）");
            m.sCurrency = fields[4];
        }
        movements.push_back(std::move(m));
    }
    if (in.bad())
    {
        error.nLine = 0;
        error.sText = "读取失败";
        return false;
    }
    return true;
}
