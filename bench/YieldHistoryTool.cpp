// yield_history: writes the generated history of the invest-yield benchmarks, so that it can be timed by
// hand beside another program: as a movements file, or (--journal) as the same history in the journal
// form of hledger, for `hledger roi -Y` to compare with (each investment an account under assets:invest,
// money in and out through assets:cash, profits and losses booked against income:pnl).
//
//     yield_history INVESTMENTS [YEARS] [--journal] > FILE

#include "store/YieldCsv.h"
#include "tests/support/YieldHistoryCsv.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
void WriteJournal(const std::vector<CYieldMovement>& movements, std::ostream& out)
{
    for (const CYieldMovement& m : movements)
    {
        // The investment's side of the entry, in units; the other side balances it.
        long long nCents = m.nAmount;
        const char* pszOther = "assets:cash";
        if (m.nType == CInvestSerial::Decrease)
            nCents = -nCents;
        else if (m.nType == CInvestSerial::ProfitLoss)
            pszOther = "income:pnl";
        const long long nAbs = nCents < 0 ? -nCents : nCents;
        char szAmount[32];
        std::snprintf(szAmount, sizeof szAmount, "%s%lld.%02lld", nCents < 0 ? "-" : "", nAbs / 100,
                      nAbs % 100);
        out << m.nDate / 10000 << '-' << (m.nDate / 1000 % 10) << (m.nDate / 100 % 10) << '-'
            << (m.nDate / 10 % 10) << (m.nDate % 10) << ' ' << m.sInvestment
            << "\n    assets:invest:" << m.sInvestment << "    " << szAmount << "\n    " << pszOther
            << "\n\n";
    }
}
} // namespace

int main(int argc, char** argv)
{
    int nInvestments = 0;
    int nYears = 20;
    bool bJournal = false;
    int nNumbers = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArg = argv[i];
        if (sArg == "--journal")
            bJournal = true;
        else if (nNumbers == 0 && (nInvestments = std::atoi(argv[i])) > 0)
            ++nNumbers;
        else if (nNumbers == 1 && (nYears = std::atoi(argv[i])) > 0)
            ++nNumbers;
        else
            nNumbers = -1;
    }
    if (nNumbers < 1)
    {
        std::cerr << "usage: yield_history INVESTMENTS [YEARS] [--journal] > FILE\n";
        return 2;
    }
    const std::string sCsv = YieldHistory::Generate(nInvestments, nYears);
    if (!bJournal)
    {
        std::cout << sCsv;
        return std::cout ? 0 : 1;
    }
    std::istringstream in(sCsv);
    std::vector<CYieldMovement> movements;
    CYieldCsvError error;
    if (!ReadYieldCsv(in, movements, error))
    {
        std::cerr << "yield_history: line " << error.nLine << ": " << error.sText << "\n";
        return 1;
    }
    WriteJournal(movements, std::cout);
    return std::cout ? 0 : 1;
}
