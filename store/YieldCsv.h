#pragma once
// The movements file of invest-yield and of the host's import: CSV in UTF-8 (or GBK), one movement a line,
//     investment,kind,date,amount[,currency]
// with an optional header line of exactly those words, kind one of first, increase, decrease, profit,
// loss, the date YYYY-MM-DD and the amount in units with up to two decimals. The currency, a name or
// a sign, may be left out or empty: the main currency. Blank lines and lines starting with "#" are
// skipped; a field may be quoted ("a, b") with "" for a quote inside.

#include "engine/InvestSerial.h"
#include "store/TextEncoding.h"

#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// One dated movement of one investment.
struct CYieldMovement
{
    std::string sInvestment; // the investment's name; movements with the same name form one series
    CInvestSerial::ItemType nType;
    int nDate;             // year × 10000 + month × 100 + day
    long long nAmount;     // hundredths, with the sign that the series takes: first investments,
                           // increases and profits positive, losses negative, decreases positive
    int nSource;           // where it came from (a line number), for messages
    std::string sCurrency; // as written, empty when the line names none
};

struct CYieldCsvError
{
    int nLine = 0;     // 1-based
    std::string sText; // what is wrong
};

// Appends the movements of the stream, their nSource being the line number. False at the first bad line,
// with the error filled; the movements read so far are then not to be used. A file in GBK/GB18030 is
// read as such (*pnEncoding says which encoding was read); one in neither encoding is refused at the
// line of its first byte that is not UTF-8. The lines of a large file are read on up to nJobs threads;
// the movements and the error are the same for any nJobs.
bool ReadYieldCsv(std::istream& in, std::vector<CYieldMovement>& movements, CYieldCsvError& error,
                  ETextEncoding* pnEncoding = nullptr, int nJobs = 1);

// The movements of a file in pieces, each the movements of a stretch of its lines, in the file's order.
using CYieldMovementPieces = std::vector<std::vector<CYieldMovement>>;

// ReadYieldCsv on a file's text already in memory, the movements appended to pieces as they were read,
// each piece made on the worker that read it, and not gathered into one vector: the text is read where
// it stands when it is UTF-8, its stretches checked and read side by side; copied only to be converted.
bool ReadYieldCsvPieces(std::string_view sText, CYieldMovementPieces& pieces, CYieldCsvError& error,
                        ETextEncoding* pnEncoding = nullptr, int nJobs = 1);

// An amount in units with up to two decimals, optionally signed, into hundredths; exact (no binary
// floating point involved). False when the text is not such a number or lies beyond the store's range
// of amounts (CMoney::IsInRange).
bool ParseYieldAmount(const std::string& sText, long long& nHundredths);

// A date YYYY-MM-DD into year × 10000 + month × 100 + day. False when the form is wrong or the day does not
// exist; bFormOk tells which.
bool ParseYieldDate(const std::string& sText, int& nDate, bool& bFormOk);

// An investment's movements by reference, in the file's order (and what the value rules add after them).
using CYieldMovementRefs = std::vector<const CYieldMovement*>;

// The movements of each investment (by name), in their order there; the investments in the order in
// which they first appear. Gone through on up to nJobs threads, with the same result for any nJobs.
std::vector<CYieldMovementRefs> GroupYieldMovementRefs(const std::vector<CYieldMovement>& movements,
                                                       int nJobs = 1);

// GroupYieldMovementRefs on a file's pieces: each investment's movements (pointing into the pieces), the
// investments in the order in which they first appear.
std::vector<CYieldMovementRefs> GroupYieldMovementPieces(const CYieldMovementPieces& pieces, int nJobs = 1);

// The movements read as books take them, each investment's lines by date (a day's lines are one event): a
// loss may take at most the value booked by the end of its day, and a withdrawal beyond the value is a sale
// with a gain. For every such withdrawal a profit of the difference, on its day and with its line, is
// appended to movements, and nImplied counts them. booksValueOn, when given, answers the value that the
// books already hold for an investment of that name by the end of a day (hundredths); without it the file
// holds everything. False at the loss of the lowest line that is too large, with the error filled (the value
// named); movements are then not to be used. Without booksValueOn the investments are gone through on up
// to nJobs threads, with the same result for any nJobs.
bool ApplyYieldValueRules(
    std::vector<CYieldMovement>& movements, int& nImplied, CYieldCsvError& error,
    const std::function<long long(const std::string& sInvestment, int nDate)>& booksValueOn = nullptr,
    int nJobs = 1);

// The value rules of ApplyYieldValueRules on movements already grouped by investment, each group in the
// file's order: gains[i] gets the profits implied for investments[i], in date order. False at the loss of
// the lowest line that is too large, with the error filled. Without booksValueOn the investments are gone
// through on up to nJobs threads, with the same result for any nJobs.
bool ApplyYieldValueRulesGrouped(
    const std::vector<CYieldMovementRefs>& investments, std::vector<std::vector<CYieldMovement>>& gains,
    CYieldCsvError& error,
    const std::function<long long(const std::string& sInvestment, int nDate)>& booksValueOn = nullptr,
    int nJobs = 1);
