#include "store/YieldCsv.h"

#include "store/DateNumber.h"
#include "store/Money.h"
#include "engine/YieldJobs.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <unordered_map>
#include <span>
#include <sstream>
#include <string_view>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// ASCII letters compared without case: the header words and the kinds.
bool EqualsLower(std::string_view s, std::string_view sLower)
{
    if (s.size() != sLower.size())
        return false;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
        if (c != sLower[i])
            return false;
    }
    return true;
}

// Splits one line at commas into the first nFields entries of fields, whose strings are reused from line
// to line; quoted fields may hold commas and "" for a quote.
bool SplitFields(std::string_view sLine, std::vector<std::string>& fields, size_t& nFields,
                 std::string& sError)
{
    nFields = 0;
    auto next = [&]() -> std::string&
    {
        if (fields.size() <= nFields)
            fields.emplace_back();
        std::string& field = fields[nFields++];
        field.clear();
        return field;
    };
    size_t i = 0;
    for (;;)
    {
        while (i < sLine.size() && IsBlank(sLine[i]))
            ++i;
        if (i < sLine.size() && sLine[i] == '"')
        {
            ++i;
            std::string& field = next();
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
            while (i < sLine.size() && IsBlank(sLine[i]))
                ++i;
            if (i < sLine.size() && sLine[i] != ',')
            {
                sError = "引号后应为逗号";
                return false;
            }
        }
        else
        {
            const size_t nComma = sLine.find(',', i);
            next() =
                Trim(sLine.substr(i, nComma == std::string_view::npos ? std::string_view::npos : nComma - i));
            i = nComma == std::string_view::npos ? sLine.size() : nComma;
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

// A field of the file as a message shows it: control characters written as \xNN, and a field longer
// than a line of a terminal cut short (at a character's start) with "…".
std::string Quoted(const std::string& s)
{
    constexpr size_t kMaxBytes = 60;
    std::string shown;
    size_t i = 0;
    for (; i < s.size() && shown.size() < kMaxBytes; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
        else
            shown += s[i];
    }
    // Finish the character that was begun.
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        shown += s[i++];
    if (i < s.size())
        shown += "…";
    return "“" + shown + "”";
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
    while (i < sText.size() && IsDigit(sText[i]))
    {
        nUnits = nUnits * 10 + (sText[i++] - '0');
        if (++nDigits > 15)
            return false; // far beyond the range, and before any overflow
    }
    long long nCents = 0;
    size_t nDecimals = 0;
    if (i < sText.size() && sText[i] == '.')
    {
        ++i;
        while (i < sText.size() && IsDigit(sText[i]))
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
    if (!CMoney::IsInRange(n))
        return false;
    nHundredths = bNegative ? -n : n;
    return true;
}

bool ParseYieldDate(const std::string& sText, int& nDate, bool& bFormOk)
{
    bFormOk = sText.size() == 10 && sText[4] == '-' && sText[7] == '-';
    for (size_t i = 0; bFormOk && i < sText.size(); ++i)
        if (i != 4 && i != 7 && !IsDigit(sText[i]))
            bFormOk = false;
    if (!bFormOk)
        return false;
    auto number = [&](size_t nAt, size_t nCount)
    {
        int n = 0;
        for (size_t i = nAt; i < nAt + nCount; ++i)
            n = n * 10 + (sText[i] - '0');
        return n;
    };
    const int y = number(0, 4);
    const int m = number(5, 2);
    const int d = number(8, 2);
    const long nNumber = MakeDateNumber(y, m, d);
    if (!IsValidDateNumber(nNumber))
        return false;
    nDate = static_cast<int>(nNumber);
    return true;
}

namespace
{
// The whole stream as it stands; false with the error filled when it cannot be read.
bool ReadStream(std::istream& in, std::string& sText, CYieldCsvError& error)
{
    // A large piece at a time, into a text as large as the file where its size can be told.
    sText.clear();
    const std::istream::pos_type nStart = in.tellg();
    if (nStart != std::istream::pos_type(-1) && in.seekg(0, std::ios::end))
    {
        const std::istream::pos_type nEnd = in.tellg();
        in.seekg(nStart);
        if (nEnd != std::istream::pos_type(-1) && nEnd > nStart)
            sText.reserve(static_cast<size_t>(nEnd - nStart));
    }
    in.clear(in.rdstate() & std::ios::badbit);
    std::vector<char> piece(size_t{1} << 20);
    while (in)
    {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        sText.append(piece.data(), static_cast<size_t>(in.gcount()));
    }
    if (in.bad())
    {
        error.nLine = 0;
        error.sText = "读取失败";
        return false;
    }
    return true;
}

// The file's text without a byte-order mark; false with the error filled when it is plainly not a
// movements file in an encoding we read (its UTF-8 is checked as its lines are read).
bool CheckText(std::string_view& sText, CYieldCsvError& error)
{
    if (sText.substr(0, 3) == "\xEF\xBB\xBF")
        sText.remove_prefix(3); // a byte-order mark, as spreadsheet programs write
    // A store given where the movements file belongs (the two names swapped): said so, not taken
    // for a text in another encoding.
    if (sText.substr(0, 16) == std::string_view("SQLite format 3\0", 16))
    {
        error.nLine = 0;
        error.sText = "这是一个投资数据文件，不是收支文件（CSV）";
        return false;
    }
    // UTF-16 (as some spreadsheet programs save "Unicode text"): a byte-order mark or zero bytes.
    const std::string_view sFirst = sText.substr(0, sText.find('\n'));
    if (sFirst.substr(0, 2) == "\xFF\xFE" || sFirst.substr(0, 2) == "\xFE\xFF" ||
        sFirst.find('\0') != std::string_view::npos)
    {
        error.nLine = 1;
        error.sText = "文件不是 UTF-8 编码（看来是 UTF-16）：请把文件另存为 UTF-8 的 CSV 文件";
        return false;
    }
    return true;
}

// The line of a byte of the text, from 1.
int LineOf(std::string_view sText, size_t nOffset)
{
    return 1 + static_cast<int>(std::count(sText.begin(), sText.begin() + static_cast<long>(nOffset), '\n'));
}
} // namespace

namespace
{
// The line of sText that starts at nAt, without its line end (a '\r' before the '\n' too); nAt moves to
// the start of the next line (past the end of the text after the last).
std::string_view NextLine(std::string_view sText, size_t& nAt)
{
    const size_t nEnd = std::min(sText.find('\n', nAt), sText.size());
    std::string_view sLine = sText.substr(nAt, nEnd - nAt);
    nAt = nEnd + 1;
    if (!sLine.empty() && sLine.back() == '\r')
        sLine.remove_suffix(1);
    return sLine;
}

// Whether a line holds a movement or the header: neither blank nor a comment.
bool IsContentLine(std::string_view sLine)
{
    const std::string_view sTrimmed = Trim(sLine);
    return !sTrimmed.empty() && sTrimmed[0] != '#';
}

// The lines of one stretch of the text, numbered on from nLinesBefore. bHeaderAllowed: the stretch begins
// with the first line that is neither blank nor a comment, which may be the header.
bool ParseLines(std::string_view sText, bool bHeaderAllowed, int nLinesBefore,
                std::vector<CYieldMovement>& movements, CYieldCsvError& error)
{
    std::vector<std::string> fields;
    size_t nFields = 0;
    std::string sSplitError;
    int nLine = nLinesBefore;
    for (size_t nAt = 0; nAt < sText.size();)
    {
        ++nLine;
        const std::string_view sLine = NextLine(sText, nAt);
        auto fail = [&](std::string sError)
        {
            error.nLine = nLine;
            error.sText = std::move(sError);
            return false;
        };
        if (!IsContentLine(sLine))
            continue;

        if (!SplitFields(sLine, fields, nFields, sSplitError))
            return fail(sSplitError);
        if (bHeaderAllowed)
        {
            bHeaderAllowed = false;
            if ((nFields == 4 || (nFields == 5 && EqualsLower(fields[4], "currency"))) &&
                EqualsLower(fields[0], "investment") && EqualsLower(fields[1], "kind") &&
                EqualsLower(fields[2], "date") && EqualsLower(fields[3], "amount"))
                continue;
        }
        if (nFields != 4 && nFields != 5)
            return fail("应有 4 或 5 个字段（投资,类型,日期,金额[,币种]），实际有 " +
                        std::to_string(nFields) + " 个");

        CYieldMovement m;
        m.sInvestment = fields[0];
        if (m.sInvestment.empty())
            return fail("投资名称为空");

        const CKind* pKind = nullptr;
        for (const CKind& k : kKinds)
            if (EqualsLower(fields[1], k.pszName))
                pKind = &k;
        if (!pKind)
            return fail("类型无效：" + Quoted(fields[1]) +
                        "（应为 first、increase、decrease、profit 或 loss）");
        m.nType = pKind->nType;

        bool bFormOk = false;
        if (!ParseYieldDate(fields[2], m.nDate, bFormOk))
            return fail(bFormOk ? "日期无效：" + Quoted(fields[2]) + "（没有这一天）"
                                : "日期无效：" + Quoted(fields[2]) + "（应为 YYYY-MM-DD）");
        if (!IsEntryDateNumber(m.nDate))
            return fail("日期无效：" + Quoted(fields[2]) + "（" + EntryDateRangeText().str() + "）");

        long long nAmount = 0;
        if (!ParseYieldAmount(fields[3], nAmount))
            return fail("金额无效：" + Quoted(fields[3]) + "（应为最多两位小数的数字，绝对值不超过 " +
                        CMoney::MaxText().str() + "）");
        const std::string_view sWhich = pKind->pszName;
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
        if (nFields == 5)
        {
            // "1,000.00" unquoted splits into an amount and a "currency" of digits.
            if (!fields[4].empty() && fields[4].find_first_not_of("0123456789.,") == std::string::npos)
                return fail("币种无效：" + Quoted(fields[4]) +
                            "（金额中不能有千位分隔符，或请给金额加引号）");
            m.sCurrency = fields[4];
        }
        movements.push_back(std::move(m));
    }
    return true;
}
} // namespace

namespace
{
// Reads the lines of a checked text into pieces. With bUtf8Unknown each stretch is checked as UTF-8
// before it is read; when one is not, *pbNotUtf8 is set and nothing else is told.
bool ParseText(std::string_view sText, CYieldMovementPieces& pieces, CYieldCsvError& error, int nJobs,
               bool bUtf8Unknown, bool* pbNotUtf8)
{
    // The first stretch ends with the first line that is neither blank nor a comment (the one that may be
    // the header); the rest is cut at line ends into stretches that are read side by side. Each is read
    // to its own first bad line; the lowest of those is the file's.
    size_t nHeadEnd = 0;
    while (nHeadEnd < sText.size())
        if (IsContentLine(NextLine(sText, nHeadEnd)))
            break;
    nHeadEnd = std::min(nHeadEnd, sText.size());
    const size_t nRest = sText.size() - nHeadEnd;
    // Sixteen stretches per worker, so that the last ones to end are short and a worker that the
    // system holds up holds up little; a small file is one.
    constexpr size_t kMinStretch = 16 * 1024;
    const size_t nPieces =
        nJobs <= 1 ? 1 : std::clamp<size_t>(nRest / kMinStretch, 1, static_cast<size_t>(nJobs) * 16);
    std::vector<size_t> starts{0, nHeadEnd};
    for (size_t k = 1; k < nPieces; ++k)
    {
        const size_t nAim = std::max(starts.back(), nHeadEnd + nRest * k / nPieces);
        const size_t nNewline = sText.find('\n', nAim == 0 ? 0 : nAim - 1);
        starts.push_back(nNewline == std::string_view::npos ? sText.size() : nNewline + 1);
    }
    starts.push_back(sText.size());
    const size_t nStretches = starts.size() - 1;
    auto part = [&](size_t i) { return sText.substr(starts[i], starts[i + 1] - starts[i]); };

    // First each stretch's line ends (and whether it is UTF-8), so that each is read knowing its first
    // line's number.
    std::vector<int> lines(nStretches, 0);
    std::vector<char> notUtf8(nStretches, 0);
    RunYieldJobs(nJobs, static_cast<int>(nStretches),
                 [&](int i)
                 {
                     const size_t k = static_cast<size_t>(i);
                     const std::string_view sPart = part(k);
                     if (bUtf8Unknown && CountUtf8(sPart).nBroken > 0)
                         notUtf8[k] = 1;
                     lines[k] = static_cast<int>(std::count(sPart.begin(), sPart.end(), '\n'));
                 });
    if (std::find(notUtf8.begin(), notUtf8.end(), 1) != notUtf8.end())
    {
        *pbNotUtf8 = true;
        return false;
    }
    std::vector<int> firstLine(nStretches, 0);
    for (size_t i = 1; i < nStretches; ++i)
        firstLine[i] = firstLine[i - 1] + lines[i - 1];

    std::vector<CYieldCsvError> errors(nStretches);
    std::vector<char> ok(nStretches, 1);
    const size_t nFirstPiece = pieces.size();
    pieces.resize(nFirstPiece + nStretches);
    RunYieldJobs(nJobs, static_cast<int>(nStretches),
                 [&](int i)
                 {
                     // Read into a vector of the worker's own, moved into its place once full: the
                     // places lie side by side, and every line's push would pull theirs from the others.
                     const size_t k = static_cast<size_t>(i);
                     std::vector<CYieldMovement> movements;
                     movements.reserve(static_cast<size_t>(lines[k]) + 1);
                     CYieldCsvError pieceError;
                     ok[k] = ParseLines(part(k), k == 0, firstLine[k], movements, pieceError);
                     pieces[nFirstPiece + k] = std::move(movements);
                     if (!ok[k])
                         errors[k] = std::move(pieceError);
                 });
    for (size_t i = 0; i < nStretches; ++i)
        if (!ok[i])
        {
            error = std::move(errors[i]);
            return false;
        }
    return true;
}

// The pieces' movements appended to movements, side by side.
void GatherPieces(CYieldMovementPieces& pieces, std::vector<CYieldMovement>& movements, int nJobs)
{
    std::vector<size_t> firstMovement(pieces.size(), movements.size());
    for (size_t i = 1; i < pieces.size(); ++i)
        firstMovement[i] = firstMovement[i - 1] + pieces[i - 1].size();
    movements.resize(pieces.empty() ? movements.size() : firstMovement.back() + pieces.back().size());
    RunYieldJobs(nJobs, static_cast<int>(pieces.size()),
                 [&](int i)
                 {
                     const size_t k = static_cast<size_t>(i);
                     std::move(pieces[k].begin(), pieces[k].end(),
                               movements.begin() + static_cast<long>(firstMovement[k]));
                     pieces[k] = std::vector<CYieldMovement>(); // its room too
                 });
    pieces.clear();
}
} // namespace

bool ReadYieldCsvPieces(std::string_view sText, CYieldMovementPieces& pieces, CYieldCsvError& error,
                        ETextEncoding* pnEncoding, int nJobs)
{
    if (!CheckText(sText, error))
        return false;
    // Read where it stands while it is UTF-8, the most of files.
    bool bNotUtf8 = false;
    const bool bRead = ParseText(sText, pieces, error, nJobs, true, &bNotUtf8);
    if (!bNotUtf8)
    {
        if (pnEncoding)
            *pnEncoding = ETextEncoding::Utf8;
        return bRead;
    }
    // Otherwise the whole text decoded first (a file from a spreadsheet program in GBK), then read.
    std::string sDecoded(sText);
    ETextEncoding nEncoding = ETextEncoding::Utf8;
    size_t nBad = 0;
    if (!DecodeToUtf8(sDecoded, nEncoding, nBad))
    {
        error.nLine = LineOf(sText, nBad);
        error.sText = "文件不是有效的 UTF-8 编码（也不是 GBK/GB18030）：请把文件另存为 UTF-8 的 CSV 文件";
        return false;
    }
    if (pnEncoding)
        *pnEncoding = nEncoding;
    return ParseText(sDecoded, pieces, error, nJobs, false, &bNotUtf8);
}

bool ReadYieldCsv(std::istream& in, std::vector<CYieldMovement>& movements, CYieldCsvError& error,
                  ETextEncoding* pnEncoding, int nJobs)
{
    std::string sWhole;
    CYieldMovementPieces pieces;
    if (!ReadStream(in, sWhole, error) || !ReadYieldCsvPieces(sWhole, pieces, error, pnEncoding, nJobs))
        return false;
    GatherPieces(pieces, movements, nJobs);
    return true;
}

namespace
{
// Each stretch of the movements grouped on its own, the names in the order in which it meets them, and
// how many movements each has there; then the stretches' names joined in order, which gives every
// investment its room and each stretch its place in that room; then each stretch puts its movements in
// their places. A stretch: one or more spans of movements, in order.
using CStretchSpans = std::vector<std::span<const CYieldMovement>>;

std::vector<CYieldMovementRefs> GroupStretches(const std::vector<CStretchSpans>& spans, int nJobs)
{
    const size_t nStretches = spans.size();
    struct CName
    {
        std::string_view sName;
        size_t nHash;
    };
    struct CStretch
    {
        std::vector<CName> names;
        std::vector<size_t> counts;   // by the stretch's own names
        std::vector<uint32_t> nameOf; // each movement's among them, in order
        std::vector<size_t> places;   // by its own names: the investment, then where its next movement goes
        std::vector<size_t> investments;
    };
    std::vector<CStretch> stretches(nStretches);
    RunYieldJobs(nJobs, static_cast<int>(nStretches),
                 [&](int i)
                 {
                     // Built on the worker's own and moved into its place: the places lie side by side.
                     CStretch stretch;
                     size_t nMovements = 0;
                     for (std::span<const CYieldMovement> span : spans[static_cast<size_t>(i)])
                         nMovements += span.size();
                     stretch.nameOf.reserve(nMovements);
                     std::unordered_map<std::string_view, uint32_t> byName;
                     for (std::span<const CYieldMovement> span : spans[static_cast<size_t>(i)])
                         for (const CYieldMovement& m : span)
                         {
                             auto [at, bNew] = byName.try_emplace(
                                 m.sInvestment, static_cast<uint32_t>(stretch.names.size()));
                             if (bNew)
                             {
                                 stretch.names.push_back(
                                     {m.sInvestment, std::hash<std::string_view>()(m.sInvestment)});
                                 stretch.counts.push_back(0);
                             }
                             ++stretch.counts[at->second];
                             stretch.nameOf.push_back(at->second);
                         }
                     stretches[static_cast<size_t>(i)] = std::move(stretch);
                 });
    // On one thread: the names in the order in which they first appear, a name already met making no new
    // entry; each stretch's movements of an investment go after those of the stretches before it.
    struct CHashOf
    {
        size_t operator()(const CName& name) const { return name.nHash; }
    };
    struct CSameName
    {
        bool operator()(const CName& a, const CName& b) const { return a.sName == b.sName; }
    };
    std::vector<size_t> sizes;
    {
        std::unordered_map<CName, size_t, CHashOf, CSameName> byName;
        for (CStretch& stretch : stretches)
        {
            stretch.investments.resize(stretch.names.size());
            stretch.places.resize(stretch.names.size());
            for (size_t k = 0; k < stretch.names.size(); ++k)
            {
                const size_t nInvestment = byName.try_emplace(stretch.names[k], byName.size()).first->second;
                if (nInvestment == sizes.size())
                    sizes.push_back(0);
                stretch.investments[k] = nInvestment;
                stretch.places[k] = sizes[nInvestment];
                sizes[nInvestment] += stretch.counts[k];
            }
        }
    }
    std::vector<CYieldMovementRefs> investments(sizes.size());
    RunYieldJobs(nJobs, static_cast<int>(sizes.size()),
                 [&](int i) { investments[static_cast<size_t>(i)].resize(sizes[static_cast<size_t>(i)]); });
    RunYieldJobs(nJobs, static_cast<int>(nStretches),
                 [&](int i)
                 {
                     CStretch& stretch = stretches[static_cast<size_t>(i)];
                     size_t nMovement = 0;
                     for (std::span<const CYieldMovement> span : spans[static_cast<size_t>(i)])
                         for (const CYieldMovement& m : span)
                         {
                             const uint32_t k = stretch.nameOf[nMovement++];
                             investments[stretch.investments[k]][stretch.places[k]++] = &m;
                         }
                     // Freed here, each by the worker that filled it, not later on one thread.
                     stretch = CStretch();
                 });
    return investments;
}
} // namespace

std::vector<CYieldMovementRefs> GroupYieldMovementRefs(const std::vector<CYieldMovement>& movements,
                                                       int nJobs)
{
    // A few stretches per worker, none too small to be worth a worker.
    constexpr size_t kMinStretch = 16 * 1024;
    const size_t nStretches =
        nJobs <= 1 ? 1
                   : std::clamp<size_t>(movements.size() / kMinStretch, 1, static_cast<size_t>(nJobs) * 2);
    std::vector<CStretchSpans> spans;
    for (size_t i = 0; i < nStretches; ++i)
    {
        const size_t nFrom = movements.size() * i / nStretches;
        const size_t nTo = movements.size() * (i + 1) / nStretches;
        spans.push_back({std::span<const CYieldMovement>(movements.data() + nFrom, nTo - nFrom)});
    }
    return GroupStretches(spans, nJobs);
}

std::vector<CYieldMovementRefs> GroupYieldMovementPieces(const CYieldMovementPieces& pieces, int nJobs)
{
    // A stretch per worker of pieces that follow one another, each about as many movements: the names of
    // every stretch are joined on one thread, so fewer stretches than pieces.
    size_t nMovements = 0;
    for (const std::vector<CYieldMovement>& piece : pieces)
        nMovements += piece.size();
    const size_t nStretches =
        std::clamp<size_t>(static_cast<size_t>(nJobs), 1, std::max<size_t>(pieces.size(), 1));
    std::vector<CStretchSpans> spans(nStretches);
    size_t nSoFar = 0;
    for (const std::vector<CYieldMovement>& piece : pieces)
    {
        // The stretch that the middle of the piece falls in.
        const size_t nMiddle = nSoFar + piece.size() / 2;
        spans[std::min(nStretches - 1, nMiddle * nStretches / std::max<size_t>(nMovements, 1))].emplace_back(
            piece);
        nSoFar += piece.size();
    }
    return GroupStretches(spans, nJobs);
}

bool ApplyYieldValueRulesGrouped(
    const std::vector<CYieldMovementRefs>& investments, std::vector<std::vector<CYieldMovement>>& gains,
    CYieldCsvError& error,
    const std::function<long long(const std::string& sInvestment, int nDate)>& booksValueOn, int nJobs)
{
    struct CFault
    {
        const CYieldMovement* pLoss = nullptr;
        long long nValue = 0;
    };
    std::vector<CFault> faults(investments.size());
    gains.assign(investments.size(), {});
    // The books' answer is asked for on the calling thread only: it may read a store.
    RunYieldJobs(booksValueOn ? 1 : nJobs, static_cast<int>(investments.size()),
                 [&](int nInvestment)
                 {
                     const size_t nAt = static_cast<size_t>(nInvestment);
                     CFault& fault = faults[nAt];
                     std::vector<CYieldMovement>& own = gains[nAt];
                     // In date order, equal dates in the file's order; most files are in date order
                     // already, and their lines are then taken as they are.
                     const auto byDate = [](const CYieldMovement* a, const CYieldMovement* b)
                     { return a->nDate < b->nDate; };
                     const CYieldMovementRefs& given = investments[nAt];
                     CYieldMovementRefs sorted;
                     const bool bInOrder = std::is_sorted(given.begin(), given.end(), byDate);
                     if (!bInOrder)
                     {
                         sorted = given;
                         std::stable_sort(sorted.begin(), sorted.end(), byDate);
                     }
                     const CYieldMovementRefs& lines = bInOrder ? given : sorted;
                     const std::string& sName = lines.front()->sInvestment;
                     long long nFromFile = 0; // the file's lines of the days before
                     for (size_t nDay = 0; nDay < lines.size();)
                     {
                         const int nDate = lines[nDay]->nDate;
                         size_t nEnd = nDay;
                         while (nEnd < lines.size() && lines[nEnd]->nDate == nDate)
                             ++nEnd;
                         const long long nBefore =
                             nFromFile + (booksValueOn ? booksValueOn(sName, nDate) : 0);
                         long long nIn = 0, nLosses = 0, nOut = 0;
                         const CYieldMovement* pLoss = nullptr;
                         const CYieldMovement* pWithdrawal = nullptr;
                         for (size_t k = nDay; k < nEnd; ++k)
                         {
                             const CYieldMovement& m = *lines[k];
                             if (m.nType == CInvestSerial::Decrease)
                             {
                                 nOut += m.nAmount;
                                 if (!pWithdrawal || m.nSource < pWithdrawal->nSource)
                                     pWithdrawal = &m;
                             }
                             else if (m.nType == CInvestSerial::ProfitLoss && m.nAmount < 0)
                             {
                                 nLosses -= m.nAmount;
                                 if (!pLoss || m.nSource < pLoss->nSource)
                                     pLoss = &m;
                             }
                             else
                                 nIn += m.nAmount;
                         }
                         // The day's money in and profits first, then its losses, then what is taken out.
                         if (pLoss && nLosses > nBefore + nIn)
                         {
                             if (!fault.pLoss || pLoss->nSource < fault.pLoss->nSource)
                             {
                                 fault.pLoss = pLoss;
                                 fault.nValue = nBefore + nIn;
                             }
                         }
                         long long nAfter = nBefore + nIn - nLosses - nOut;
                         if (pWithdrawal && nAfter < 0)
                         {
                             CYieldMovement gain = *pWithdrawal;
                             gain.nType = CInvestSerial::ProfitLoss;
                             gain.nAmount = -nAfter;
                             own.push_back(gain);
                             nFromFile -= nAfter;
                             nAfter = 0;
                         }
                         nFromFile += nIn - nLosses - nOut;
                         nDay = nEnd;
                     }
                 });
    const CFault* pFault = nullptr;
    for (const CFault& fault : faults)
        if (fault.pLoss && (!pFault || fault.pLoss->nSource < pFault->pLoss->nSource))
            pFault = &fault;
    if (pFault)
    {
        const CYieldMovement& loss = *pFault->pLoss;
        error.nLine = loss.nSource;
        error.sText = "亏损金额 " + CMoney(-loss.nAmount).GroupedText().str() + " 大于“" + loss.sInvestment +
                      "”在 " + DateNumberText(loss.nDate).str() + " 的市值 " +
                      CMoney(pFault->nValue).GroupedText().str() + "：亏损不能超过市值";
        return false;
    }
    return true;
}

bool ApplyYieldValueRules(
    std::vector<CYieldMovement>& movements, int& nImplied, CYieldCsvError& error,
    const std::function<long long(const std::string& sInvestment, int nDate)>& booksValueOn, int nJobs)
{
    nImplied = 0;
    // Each investment's lines, the investments in the order of their names.
    std::vector<CYieldMovementRefs> investments = GroupYieldMovementRefs(movements, nJobs);
    std::sort(investments.begin(), investments.end(),
              [](const CYieldMovementRefs& a, const CYieldMovementRefs& b)
              { return a.front()->sInvestment < b.front()->sInvestment; });
    std::vector<std::vector<CYieldMovement>> gains;
    if (!ApplyYieldValueRulesGrouped(investments, gains, error, booksValueOn, nJobs))
        return false;
    // The references into movements are not used from here on: it may grow.
    for (std::vector<CYieldMovement>& own : gains)
    {
        nImplied += static_cast<int>(own.size());
        movements.insert(movements.end(), std::make_move_iterator(own.begin()),
                         std::make_move_iterator(own.end()));
    }
    return true;
}
