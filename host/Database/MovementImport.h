#pragma once
// CMovementImport: the movements file (store/YieldCsv.h) into the books and back out of them.
//
// Import writes through the host's tables, as a person entering the movements would: a name that
// the books do not hold yet becomes a new investment in the root group, opened by its "first" line;
// a name they hold already takes further movements. Increases, profits and losses go to the
// investment, withdrawals to the account "现金" (created when the books have none). The lines are
// written in date order, lines of one day in the order of the file, which the serials keep.
// A new investment's name follows the books' name rule (host/Database/NameRule.h) and is no other
// account's name. It is all or nothing: one transaction, and the first bad line (the lowest line number among
// the faults found before writing, else the line whose write the tables refuse) is reported as "file:line:
// reason" with nothing written.
//
// Export writes every movement of every investment in date and serial order, with the currency's
// name on each line, so that importing it into books with the same currencies gives the same
// investments, movements and yields. Remarks and group memberships are not part of the file.

#include "host/Database/VXBaseTable.h"
#include "store/YieldCsv.h"

#include <ostream>
#include <vector>

struct CImportSummary
{
    int nNewInvests = 0;      // investments the import creates
    int nExistingInvests = 0; // investments of the books that take further movements
    int nMovements = 0;       // lines, the first investments included
    long nFirstDate = 0;      // date numbers of the earliest and latest line
    long nLastDate = 0;
    bool bNewCashAccount = false; // "现金" is created for the withdrawals
    int nImpliedProfits = 0;      // profits booked before withdrawals beyond the value (the sale's gain)
};

// How Import writes. Both give the same rows (ids, serials and balances included): Bulk takes the
// openings and currencies from its plan, the serials from one counter per day and recomputes each
// touched balance series once at the end; RowByRow goes through the tables' own Add one movement at a
// time, as a person entering them would, and is kept as the measure of Bulk.
enum class EImportWrite
{
    Bulk,
    RowByRow,
};

class CMovementImport : public CVXBaseTable
{
public:
    using CVXBaseTable::CVXBaseTable;

    static constexpr const char* kCashAccount = "现金";

    // Reads the file; FALSE with "file:line: reason" (or "file: reason") in sError. A file in GBK is
    // read as such, and *psNote then says so (kGb18030ReadNote; empty for UTF-8).
    static bool ReadFile(const CString& sPath, std::vector<CYieldMovement>& movements, CString& sError,
                         CString* psNote = nullptr);

    // Checks the movements against the books without writing anything; FALSE with GetError() as
    // "source:line: reason". sSource names the file in messages.
    BOOL Check(const CString& sSource, const std::vector<CYieldMovement>& movements, CImportSummary& summary);
    // Checks and writes, in one transaction.
    BOOL Import(const CString& sSource, const std::vector<CYieldMovement>& movements, CImportSummary& summary,
                EImportWrite nWrite = EImportWrite::Bulk);

    // Writes the movements file; FALSE with GetError() when the books cannot be written as one
    // (two investments of the same name could not be told apart again). nLines: movements written.
    BOOL Export(std::ostream& out, int& nLines);

private:
    struct CCurrencyRow;
    struct CInvestPlan;
    struct CStep;
    struct CPlan;
    // The plan: the books' currencies, investments and account names; then each line's investment
    // (its name checked) and currency; then the first investment of every new name; then the steps
    // in date order, every fault noted on the way.
    BOOL Plan(const CString& sSource, const std::vector<CYieldMovement>& movements, CPlan& plan,
              CImportSummary& summary);
    void ReadBooks(CPlan& plan);
    void PlanLines(const std::vector<CYieldMovement>& movements, CPlan& plan);
    void PlanFirstInvestments(const std::vector<CYieldMovement>& movements, CPlan& plan,
                              CImportSummary& summary);
    void PlanSteps(const std::vector<CYieldMovement>& movements, CPlan& plan, CImportSummary& summary);
    // The account that withdrawals go to, made when the books have none; -1 when no line needs it,
    // -2 when it cannot be made (GetError() says why).
    long CashAccount(const CString& sSource, const CPlan& plan, const CImportSummary& summary);
    BOOL WriteBulk(const CString& sSource, const CPlan& plan, const CImportSummary& summary);
    BOOL WriteRowByRow(const CString& sSource, const CPlan& plan, const CImportSummary& summary);
};
