/*
 * Turns a list of movements into rows of the books and writes the books' movements back out as
 * CSV. An import first builds a CPlan: ReadBooks loads what is there, PlanLines ties each line to
 * an investment and a currency, PlanFirstInvestments finds the openings, and PlanSteps puts the
 * writes in date order. Faults gather in the plan, and writing starts only if there are none. The
 * two writers share the plan's steps and fill in the IDs of new investments as they go, so a later
 * step can refer to an earlier one.
 */
#include "host/Database/MovementImport.h"

#include "host/Database/AccountTable.h"
#include "host/Database/InvMoveTable.h"
#include "host/Database/InvestTable.h"
#include "host/Database/MovementLedger.h"
#include "host/Database/NameRule.h"
#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"
#include "store/DateNumber.h"
#include "store/Schema.h"
#include "store/StoreSql.h"
#include "store/Money.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace
{
// For messages shown to the user only; quoting for the file itself is the work of CsvField.
CString Quoted(const CString& s)
{
    return "“" + s + "”";
}

// A field of the file, quoted when the reader would otherwise take it apart or change it.
std::string CsvField(const CString& s)
{
    const std::string text = s.str();
    // The test for an empty string comes first because front() and back() must not be called on
    // one. An empty field is therefore written as a pair of quotes.
    const bool bQuote = text.empty() || text.find_first_of(",\"") != std::string::npos ||
                        text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                        text.back() == '\t' || text.front() == '#';
    if (!bQuote)
        return text;
    std::string quoted = "\"";
    for (char c : text)
    {
        // A quote inside the field is doubled. The text A "x", B is written as "A ""x"", B".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The name as the tables store it: without surrounding blanks.
std::string StoredName(const std::string& sName)
{
    // Two blanks, Fund A and a tab give nFirst 2 and a last position of 7, so 7 - 2 + 1 = 6
    // characters are kept. A name of blanks alone has no first position and becomes the empty
    // string, which NameFault then gets to judge.
    const size_t nFirst = sName.find_first_not_of(" \t");
    if (nFirst == std::string::npos)
        return std::string();
    return sName.substr(nFirst, sName.find_last_not_of(" \t") - nFirst + 1);
}
} // namespace

// PlanLines looks for a line's currency by sName first and tries sSign only when no name fits.
struct CMovementImport::CCurrencyRow
{
    long nID;
    CString sName;
    CString sSign;
    bool bMain;
};

// One investment that the file names, as the books hold it or as the import will create it.
struct CMovementImport::CInvestPlan
{
    long nID = -1;        // in the books; -1 for a new one until it is written
    long nAccountID = -1; // its own account, likewise
    long nCurrID = -1;    // -1 while a new one has no first line
    long nOpenDate = 0;   // date of the first investment
    int nOpenSource = 0;  // its line; 0 when it is in the books already
    int nBooked = 0;      // investments of this name in the books
    // Set by PlanSteps for a step that is not the opening. New investments get it too, so Plan
    // also looks at nBooked when it counts the existing ones.
    bool bTakesMovements = false;
};

// Both pointers lead into the CPlan that holds the step: pLine into its lines, pInvest into its
// invests. The lines must not be resized once steps exist, while the map can grow without moving
// its entries.
struct CMovementImport::CStep
{
    const CYieldMovement* pLine;
    CInvestPlan* pInvest;
    long nCurrID; // the currency the line names
};

// What the import will write, and the faults found on the way. Every fault is noted; the one on the
// lowest line is reported, as a person reads the file.
struct CMovementImport::CPlan
{
    std::vector<CCurrencyRow> currencies;
    long nMainID = -1;
    std::map<std::string, CInvestPlan> invests; // by name as stored
    std::set<std::string> accountNames;         // of the accounts that are no investment's own
    std::vector<CInvestPlan*> investOf;         // by line index; null for a name refused
    // A line left at -1 has had its fault noted by PlanLines, so later passes may skip their
    // currency checks for it.
    std::vector<long> currencyOf;               // by line index; -1 when the currency is unknown
    std::vector<size_t> ordered;                // line indexes by date, a day's lines in file order
    std::vector<CStep> steps;
    // The file's lines, and after them the profits that its withdrawals beyond the value imply.
    std::vector<CYieldMovement> lines;
    int nFaultLine = 0;
    CString sFault;

    void Fault(int nLine, const CString& sText)
    {
        if (nFaultLine == 0 || nLine < nFaultLine)
        {
            nFaultLine = nLine;
            sFault = sText;
        }
    }
};

bool CMovementImport::ReadFile(const CString& sPath, std::vector<CYieldMovement>& movements, CString& sError,
                               CString* psNote)
{
    std::error_code ec;
    // On some platforms a stream opens on a directory and fails only when read, which would give a
    // less helpful message. The overload with an error code does not throw; if the path cannot be
    // examined, the attempt to open it below reports the reason.
    if (std::filesystem::is_directory(sPath.str(), ec))
    {
        sError.Format("%s: 无法读取：这是一个目录", sPath.GetString());
        return false;
    }
    // Binary mode hands the bytes over unchanged, as the reader has to find out their encoding.
    std::ifstream in(sPath.GetString(), std::ios::binary);
    if (!in)
    {
        sError.Format("%s: 无法打开文件：%s", sPath.GetString(), std::strerror(errno));
        return false;
    }
    CYieldCsvError error;
    ETextEncoding nEncoding = ETextEncoding::Utf8;
    if (!ReadYieldCsv(in, movements, error, &nEncoding))
    {
        // A line number of 0 means that the fault belongs to the file as a whole, so no line is
        // shown.
        if (error.nLine > 0)
            sError.Format("%s:%d: %s", sPath.GetString(), error.nLine, error.sText.c_str());
        else
            sError.Format("%s: %s", sPath.GetString(), error.sText.c_str());
        return false;
    }
    // The note is also emptied for UTF-8, so a text left from an earlier call does not survive.
    if (psNote)
        *psNote = nEncoding == ETextEncoding::Gb18030 ? CString(kGb18030ReadNote) : CString();
    return true;
}

void CMovementImport::ReadBooks(CPlan& plan)
{
    CRecordset rs;
    rs.Open("SELECT nID, sName, sSign, bMain FROM Currency ORDER BY nID", m_conn, CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        plan.currencies.push_back(
            {rs.GetLong("nID"), rs.GetString("sName"), rs.GetString("sSign"), rs.GetLong("bMain") != 0});
        // If no currency is marked as main, nMainID stays -1 and PlanLines refuses the lines that
        // name no currency.
        if (plan.currencies.back().bMain)
            plan.nMainID = plan.currencies.back().nID;
    }
    rs.Close();
    rs.Open(
        "SELECT Invest.nID, Account.sName, InOut.nAccountID, InOut.nCurrID, InOut.nDate FROM " SQL_INVEST_OPENING
        " JOIN Account ON InOut.nAccountID=Account.nID ORDER BY Invest.nID",
        m_conn, CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        // Several investments may share a name. The rows come by ascending ID, so the first one
        // supplies the IDs, currency and date, and the others only raise nBooked. A count of 2 or
        // more makes PlanSteps refuse the lines for that name, since the target would be unclear.
        CInvestPlan& invest = plan.invests[rs.GetString("sName").str()];
        if (++invest.nBooked == 1)
        {
            invest.nID = rs.GetLong("nID");
            invest.nAccountID = rs.GetLong("nAccountID");
            invest.nCurrID = rs.GetLong("nCurrID");
            invest.nOpenDate = rs.GetLong("nDate");
        }
    }
    rs.Close();
    // The inner test for NULL is needed: in SQL, NOT IN over a list that contains a NULL is never
    // true, and the query would then return no accounts, leaving name clashes unnoticed.
    rs.Open("SELECT sName FROM Account WHERE nID NOT IN (SELECT InOut.nAccountID FROM " SQL_INVEST_OPENING
            " WHERE InOut.nAccountID IS NOT NULL)",
            m_conn, CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
        plan.accountNames.insert(rs.GetString("sName").str());
}

void CMovementImport::PlanLines(const std::vector<CYieldMovement>& movements, CPlan& plan)
{
    // The cash account's name is closed to new investments only if the file withdraws money, as
    // only then may that account have to be created.
    const bool bWithdrawals =
        std::any_of(movements.begin(), movements.end(),
                    [](const CYieldMovement& m) { return m.nType == CInvestSerial::Decrease; });
    // Each spelling is checked once. A refused one keeps its null pointer, so its later lines are
    // skipped without a second fault. Spellings that differ only in outer blanks have separate
    // entries here but lead to the same CInvestPlan.
    std::map<std::string, CInvestPlan*> seen; // the names of the file as written
    plan.investOf.assign(movements.size(), nullptr);
    plan.currencyOf.assign(movements.size(), -1);
    for (size_t i = 0; i < movements.size(); ++i)
    {
        const CYieldMovement& m = movements[i];
        // The investment: one that the books hold, or a new one under a sound name.
        auto [named, bFirstTime] = seen.emplace(m.sInvestment, nullptr);
        if (bFirstTime)
        {
            const std::string sName = StoredName(m.sInvestment);
            auto found = plan.invests.find(sName);
            CString sFault;
            if (found == plan.invests.end())
            {
                // Only a name unknown to the books is checked. An investment held already stays
                // usable, even if its name would not pass the rule for new ones.
                sFault = NameFault(sName, "投资名称");
                if (sFault.IsEmpty() && plan.accountNames.count(sName))
                    sFault = "账本中已有名为" + Quoted(sName) + "的账户，新投资不能与它同名";
                if (sFault.IsEmpty() && bWithdrawals && sName == kCashAccount)
                    sFault = "取现转入的账户名为" + Quoted(sName) + "，新投资不能与它同名";
            }
            if (!sFault.IsEmpty())
                plan.Fault(m.nSource, sFault);
            else
                named->second = &plan.invests[sName];
        }
        plan.investOf[i] = named->second;

        // The currency, by name or else by sign; none: the main currency.
        CString sCurrency = m.sCurrency;
        sCurrency.Trim();
        // Stays -1 until something matches; an empty field goes straight to the main currency.
        long nCurrID = -1;
        if (sCurrency.IsEmpty())
            nCurrID = plan.nMainID;
        else
        {
            for (const CCurrencyRow& c : plan.currencies)
                if (c.sName == sCurrency)
                    nCurrID = c.nID;
            // A sign counts only if it is unique. If two currencies have the sign $, the first
            // sets nCurrID, the second raises nSigns to 2, and the line is refused with its
            // currencyOf left at -1.
            int nSigns = 0;
            if (nCurrID < 0)
                for (const CCurrencyRow& c : plan.currencies)
                    if (c.sSign == sCurrency && ++nSigns == 1)
                        nCurrID = c.nID;
            if (nSigns > 1)
            {
                plan.Fault(m.nSource, "符号" + Quoted(sCurrency) + "对应多个币种，请写币种的名称");
                continue;
            }
        }
        if (nCurrID < 0)
            plan.Fault(m.nSource, sCurrency.IsEmpty() ? CString("账本中没有主币种")
                                                      : "账本中没有币种" + Quoted(sCurrency) +
                                                            "，请先在“币种与汇率”中建立它");
        else
            plan.currencyOf[i] = nCurrID;
    }

    // Indexes are sorted rather than the lines themselves, so investOf and currencyOf still match
    // by position. Lines dated 5, 3, 5 give the order 1, 0, 2; the stable sort is what keeps 0
    // ahead of 2 on the same day.
    plan.ordered.resize(movements.size());
    for (size_t i = 0; i < movements.size(); ++i)
        plan.ordered[i] = i;
    std::stable_sort(plan.ordered.begin(), plan.ordered.end(),
                     [&](size_t a, size_t b) { return movements[a].nDate < movements[b].nDate; });
}

void CMovementImport::PlanFirstInvestments(const std::vector<CYieldMovement>& movements, CPlan& plan,
                                           CImportSummary& summary)
{
    // The first investment of each new name: its earliest "first" line.
    for (size_t i : plan.ordered)
    {
        const CYieldMovement& m = movements[i];
        CInvestPlan* pInvest = plan.investOf[i];
        if (m.nType != CInvestSerial::FirstInvest || !pInvest)
            continue;
        const CString sName = StoredName(m.sInvestment);
        if (pInvest->nBooked > 0)
        {
            plan.Fault(m.nSource, "账本中已有投资" + Quoted(sName) + "，它的首次投资不能再导入");
            continue;
        }
        if (pInvest->nOpenSource > 0)
        {
            plan.Fault(m.nSource, CString::Formatted("投资%s已有首次投资（第 %d 行）",
                                                     Quoted(sName).GetString(), pInvest->nOpenSource));
            continue;
        }
        // This may be -1 for an unknown currency. The fault is noted by then, so such a plan is
        // not written.
        pInvest->nCurrID = plan.currencyOf[i];
        pInvest->nOpenDate = m.nDate;
        pInvest->nOpenSource = m.nSource;
        ++summary.nNewInvests;
    }
}

void CMovementImport::PlanSteps(const std::vector<CYieldMovement>& movements, CPlan& plan,
                                CImportSummary& summary)
{
    // An investment without an opening is reported once, at its earliest line by date, and its
    // other lines are passed over.
    std::set<const CInvestPlan*> reported;
    for (size_t i : plan.ordered)
    {
        const CYieldMovement& m = movements[i];
        CInvestPlan* pInvest = plan.investOf[i];
        if (!pInvest)
            continue; // its name is refused
        const CString sName = StoredName(m.sInvestment);
        if (pInvest->nBooked > 1)
        {
            plan.Fault(m.nSource, "账本中有多项名为" + Quoted(sName) + "的投资，无法确定是哪一项");
            continue;
        }
        if (pInvest->nBooked == 0 && pInvest->nOpenSource == 0)
        {
            if (reported.insert(pInvest).second)
                plan.Fault(m.nSource, "投资" + Quoted(sName) + "没有首次投资（first）行，无法建立这项投资");
            continue;
        }
        const long nCurrID = plan.currencyOf[i];
        // The source line tells the accepted opening from further ones, which PlanFirstInvestments
        // has already refused.
        if (m.nType == CInvestSerial::FirstInvest && m.nSource == pInvest->nOpenSource)
        {
            plan.steps.push_back({&m, pInvest, nCurrID});
            continue;
        }
        if (m.nType == CInvestSerial::FirstInvest)
            continue; // reported above
        // Both currencies must be known for the comparison; an unknown one has its own fault
        // already, and a second message would only mislead.
        if (nCurrID >= 0 && pInvest->nCurrID >= 0 && nCurrID != pInvest->nCurrID)
            plan.Fault(m.nSource, "币种与投资" + Quoted(sName) + "的币种不同，一项投资只能有一个币种");
        // The opening day itself is allowed. Faults here and above do not drop the step, as a plan
        // with any fault ends in Plan before it is written.
        if (m.nDate < pInvest->nOpenDate)
            plan.Fault(m.nSource, "日期不能早于投资" + Quoted(sName) + "的首次投资日期（" +
                                      DateNumberText(pInvest->nOpenDate) + "）");
        // For now this means only that money is withdrawn. Plan narrows it later to the case where
        // the account does not exist.
        if (m.nType == CInvestSerial::Decrease)
            summary.bNewCashAccount = true;
        pInvest->bTakesMovements = true;
        plan.steps.push_back({&m, pInvest, nCurrID});
    }
}

// Runs the passes in the order in which they depend on each other and fills the summary. It only
// reads the books, so Check can use it alone and Import can use it ahead of writing.
BOOL CMovementImport::Plan(const CString& sSource, const std::vector<CYieldMovement>& movements, CPlan& plan,
                           CImportSummary& summary)
{
    summary = CImportSummary();
    if (movements.empty())
        return Fail(sSource + ": 文件中没有任何收支记录。");
    ReadBooks(plan);
    // The books' value of an investment they hold, by the end of a day.
    auto booksValueOn = [&](const std::string& sInvestment, int nDate) -> long long
    {
        const auto found = plan.invests.find(StoredName(sInvestment));
        if (found == plan.invests.end() || found->second.nBooked != 1)
            return 0;
        CRecordset rs;
        rs.Open("SELECT COALESCE(SUM(nInOut), 0) AS nValue FROM InOut WHERE nAccountID=?1 AND nCurrID=?2 AND "
                "nDate<=?3",
                m_conn,
                {CDbVariant(found->second.nAccountID), CDbVariant(found->second.nCurrID), CDbVariant(nDate)});
        return MoneyField(rs, "nValue").Hundredths();
    };
    // A copy, because the value rules may add implied profits. The later passes work on this copy,
    // not on the caller's list.
    plan.lines = movements;
    CYieldCsvError valueError;
    // A fault here does not end the planning, as the passes below may find one on a lower line.
    if (!ApplyYieldValueRules(plan.lines, summary.nImpliedProfits, valueError, booksValueOn))
        plan.Fault(valueError.nLine, CString(valueError.sText));
    PlanLines(plan.lines, plan);
    PlanFirstInvestments(plan.lines, plan, summary);
    PlanSteps(plan.lines, plan, summary);
    if (plan.nFaultLine > 0)
        return Fail(
            CString::Formatted("%s:%d: %s", sSource.GetString(), plan.nFaultLine, plan.sFault.GetString()));

    for (const auto& [sName, invest] : plan.invests)
        if (invest.nBooked == 1 && invest.bTakesMovements)
            ++summary.nExistingInvests;
    // The lookup is needed only when there are withdrawals; otherwise the flag is false already.
    if (summary.bNewCashAccount)
        summary.bNewCashAccount = CAccountTable(m_conn).FindPlainAccount(kCashAccount) < 0;
    summary.nMovements = static_cast<int>(plan.steps.size());
    // The first and last entries of the date order give the period. The early return for an empty
    // list is what makes front() and back() valid here.
    summary.nFirstDate = plan.lines[plan.ordered.front()].nDate;
    summary.nLastDate = plan.lines[plan.ordered.back()].nDate;
    m_strError.Empty();
    return TRUE;
}

BOOL CMovementImport::Check(const CString& sSource, const std::vector<CYieldMovement>& movements,
                            CImportSummary& summary)
{
    CPlan plan;
    m_strError.Empty();
    return Plan(sSource, movements, plan, summary);
}

long CMovementImport::CashAccount(const CString& sSource, const CPlan& plan, const CImportSummary& summary)
{
    // Without a withdrawal no account is looked up or made, so such an import leaves no unused
    // cash account behind.
    if (std::none_of(plan.steps.begin(), plan.steps.end(),
                     [](const CStep& s) { return s.pLine->nType == CInvestSerial::Decrease; }))
        return -1;
    CAccountTable accounts(m_conn);
    accounts.EnableCtnTrans(0);
    // If Plan found no such account, the lookup is not repeated. Add stores the new ID in nCashID,
    // and -2 keeps its failure apart from the -1 for an account not needed.
    long nCashID = summary.bNewCashAccount ? -1 : accounts.FindPlainAccount(kCashAccount);
    if (nCashID < 0 && !accounts.Add(kCashAccount, nCashID))
    {
        Fail(sSource + ": " + accounts.GetError());
        return -2;
    }
    return nCashID;
}

namespace
{
// The record holds a magnitude, and the choice of table carries the direction. A line of -250 that
// is neither increase nor withdrawal becomes nMoney 250 for the loss table. Only a withdrawal
// names a receiving account; for other kinds it is -1.
CInvMoveRecord MoveRecord(const CYieldMovement& m, long nInvID, long nCashID)
{
    CInvMoveRecord record;
    record.nInvID = nInvID;
    record.nDate = m.nDate;
    record.nMoney = static_cast<long>(m.nAmount < 0 ? -m.nAmount : m.nAmount);
    record.nToAccountID = m.nType == CInvestSerial::Decrease ? nCashID : -1;
    return record;
}

// The name is trimmed just as in PlanLines, so the stored name equals the key in the plan. The
// amount keeps its sign here, unlike in MoveRecord.
CInvestRecord OpeningRecord(const CYieldMovement& m, long nCurrID)
{
    CInvestRecord record;
    record.sName = StoredName(m.sInvestment);
    record.nDate = m.nDate;
    record.nMoney = static_cast<long>(m.nAmount);
    record.nCurrID = nCurrID;
    return record;
}
} // namespace

BOOL CMovementImport::WriteRowByRow(const CString& sSource, const CPlan& plan, const CImportSummary& summary)
{
    const long nCashID = CashAccount(sSource, plan, summary);
    if (nCashID == -2)
        return FALSE;
    for (const CStep& step : plan.steps)
    {
        const CYieldMovement& m = *step.pLine;
        // Puts the source and line number in front of the table's own message, so that a refusal
        // reads like a fault found while planning.
        auto refused = [&](const CVXBaseTable& table)
        {
            return Fail(CString::Formatted("%s:%d: %s", sSource.GetString(), m.nSource,
                                           table.GetError().GetString()));
        };
        long nNewID = -1;
        if (m.nType == CInvestSerial::FirstInvest)
        {
            CInvestTable table(m_conn);
            table.EnableCtnTrans(0);
            if (!table.Add(OpeningRecord(m, step.nCurrID), nNewID))
                return refused(table);
            // The plan is const here but the step's pointer is not, which lets the new ID reach
            // the later steps of the same investment.
            step.pInvest->nID = nNewID;
            continue;
        }
        const CInvMoveRecord record = MoveRecord(m, step.pInvest->nID, nCashID);
        // The four kinds share one interface and differ in the class behind it. An amount of 0
        // that is neither increase nor withdrawal counts as a profit.
        std::unique_ptr<CInvMoveTable> table;
        if (m.nType == CInvestSerial::Increase)
            table = std::make_unique<CInvIncTable>(m_conn);
        else if (m.nType == CInvestSerial::Decrease)
            table = std::make_unique<CInvDecTable>(m_conn);
        else if (m.nAmount >= 0)
            table = std::make_unique<CInvProfitTable>(m_conn);
        else
            table = std::make_unique<CInvLossTable>(m_conn);
        table->EnableCtnTrans(0);
        if (!table->Add(record, nNewID))
            return refused(*table);
    }
    return TRUE;
}

BOOL CMovementImport::WriteBulk(const CString& sSource, const CPlan& plan, const CImportSummary& summary)
{
    const long nCashID = CashAccount(sSource, plan, summary);
    if (nCashID == -2)
        return FALSE;
    // The same checks and writes as the tables' one by one, but with the openings and currencies of the
    // plan, the serials from one counter, and every touched balance series recomputed once at the end.
    CMovementLedger ledger(m_conn);
    ledger.CountSerials();
    // An account created in this run has no earlier movements, and the steps come in date order,
    // so each withdrawal lands at the end of its series. Insert can then keep a running balance,
    // which would be wrong for an account that already has later rows.
    if (summary.bNewCashAccount && nCashID >= 0)
        ledger.AppendTo(nCashID);
    CInvestTable invests(m_conn);
    CInvIncTable increases(m_conn);
    CInvDecTable decreases(m_conn);
    CInvProfitTable profits(m_conn);
    CInvLossTable losses(m_conn);
    // Must choose as WriteRowByRow does, or the two ways of writing would give different rows.
    auto TableOf = [&](const CYieldMovement& m) -> CInvMoveTable&
    {
        if (m.nType == CInvestSerial::Increase)
            return increases;
        if (m.nType == CInvestSerial::Decrease)
            return decreases;
        if (m.nAmount >= 0)
            return profits;
        return losses;
    };
    for (const CStep& step : plan.steps)
    {
        const CYieldMovement& m = *step.pLine;
        CInvestPlan& invest = *step.pInvest;
        try
        {
            CString sFault;
            if (m.nType == CInvestSerial::FirstInvest)
            {
                const CInvestRecord record = OpeningRecord(m, step.nCurrID);
                sFault = CInvestTable::ValuesFault(record);
                if (sFault.IsEmpty())
                {
                    // The ID and the account go into the plan, where the later steps of this
                    // investment read them.
                    invest.nID = invests.Insert(record, ledger, invest.nAccountID);
                    continue;
                }
            }
            else
            {
                CInvMoveTable& table = TableOf(m);
                const CInvMoveRecord record = MoveRecord(m, invest.nID, nCashID);
                // Only the date, account and currency of the opening are filled in. They come from
                // the plan, which saves reading the opening row for each movement.
                CMovementRow opening;
                opening.nDate = invest.nOpenDate;
                opening.nAccountID = invest.nAccountID;
                opening.nCurrID = invest.nCurrID;
                sFault = table.ValuesFault(record, opening);
                if (sFault.IsEmpty())
                {
                    table.Insert(record, invest.nAccountID, invest.nCurrID, ledger);
                    continue;
                }
            }
            // Reached only with a fault, since both successful branches go on to the next step.
            return Fail(CString::Formatted("%s:%d: %s", sSource.GetString(), m.nSource, sFault.GetString()));
        }
        catch (const CStoreError& e)
        {
            return Fail(CString::Formatted("%s:%d: %s", sSource.GetString(), m.nSource,
                                           DescribeStoreError(e).GetString()));
        }
    }
    CString strError;
    if (ledger.Recompute(strError))
        return TRUE;
    // The line to show: the last one written to that account and currency on or before the movement
    // whose balance left the range, which is the one the tables one by one would have refused.
    CMovementRow row;
    // The steps are in date order and a match overwrites the one before, so the latest match
    // remains. A withdrawal touches two accounts: if the row out of range is on the cash account,
    // withdrawals are compared by that account, and otherwise by the investment's own.
    int nLine = 0;
    if (ledger.Read(ledger.GetOutOfRangeID(), row))
        for (const CStep& step : plan.steps)
        {
            const long nAccountID = row.nAccountID == nCashID && step.pLine->nType == CInvestSerial::Decrease
                                        ? nCashID
                                        : step.pInvest->nAccountID;
            if (step.pLine->nDate <= row.nDate && nAccountID == row.nAccountID &&
                step.pInvest->nCurrID == row.nCurrID)
                nLine = step.pLine->nSource;
        }
    // If the row cannot be read or no step fits it, the message still needs a line, and the first
    // step supplies one.
    if (nLine == 0)
        nLine = plan.steps.front().pLine->nSource;
    return Fail(CString::Formatted("%s:%d: %s", sSource.GetString(), nLine, strError.GetString()));
}

BOOL CMovementImport::Import(const CString& sSource, const std::vector<CYieldMovement>& movements,
                             CImportSummary& summary, EImportWrite nWrite)
{
    return RunWrite(
        [&]() -> BOOL
        {
            // Planned inside the same run as the writes, so the IDs and balances it relies on
            // belong to the books being written. The plan stays in this one place, because its
            // steps point into it.
            CPlan plan;
            if (!Plan(sSource, movements, plan, summary))
                return FALSE;
            return nWrite == EImportWrite::RowByRow ? WriteRowByRow(sSource, plan, summary)
                                                    : WriteBulk(sSource, plan, summary);
        });
}

BOOL CMovementImport::Export(std::ostream& out, int& nLines)
{
    m_strError.Empty();
    nLines = 0;
    // Serves as a subquery twice: for the check on duplicate names and for the names in the export
    // itself.
    const char* const kInvestNames = "SELECT Invest.nID, Account.sName FROM " SQL_INVEST_OPENING
                                     " JOIN Account ON InOut.nAccountID=Account.nID";
    CRecordset rs;
    rs.Open(
        CString::Formatted("SELECT sName FROM (%s) GROUP BY sName HAVING COUNT(*)>1 ORDER BY sName LIMIT 1",
                           kInvestNames),
        m_conn, CDbParams{});
    // Checked before anything goes to the stream. An import joins lines by name, so two
    // investments of one name would come back as one.
    if (!rs.IsEOF())
        return Fail("账本中有多项名为" + Quoted(rs.GetString("sName")) +
                    "的投资，导出后无法再区分它们。请先在投资中修改名称，再导出。");
    rs.Close();

    out << "investment,kind,date,amount,currency\n";
    // Date, serial and then ID give a fixed order, which a later import keeps within each day. The
    // left join retains a movement even if its currency has no row.
    rs.Open(
        CString::Formatted(
            "SELECT n.sName AS sInvest, o.nType, o.nDate, o.nInOut, c.sName AS sCurrency FROM " SQL_INVEST_MOVES
            " AS m JOIN InOut o ON o.nID=m.nMoveID JOIN (%s) n ON n.nID=m.nInvID "
            "LEFT JOIN Currency c ON c.nID=o.nCurrID ORDER BY o.nDate, o.nSerial, o.nID",
            kInvestNames),
        m_conn, CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        const CString sInvest = rs.GetString("sInvest");
        const CString sCurrency = rs.GetString("sCurrency");
        if (sInvest.Find('\n') >= 0 || sInvest.Find('\r') >= 0 || sCurrency.Find('\n') >= 0)
            return Fail("投资" + Quoted(sInvest) + "的名称中含有换行，无法写入文件。");
        const long nType = rs.GetLong("nType");
        long nAmount = MoneyField(rs, "nInOut").Hundredths();
        // Profit is the default, so a type without a case of its own is written under that kind.
        const char* pszKind = "profit";
        switch (nType)
        {
        case INOUT_TYPE_FIRST_INVEST:
            pszKind = "first";
            break;
        case INOUT_TYPE_INCREASE:
            pszKind = "increase";
            break;
        // A booked -50000 is written from 50000 hundredths. The other kinds keep the sign they are
        // booked with.
        case INOUT_TYPE_DECREASE: // booked negative on the investment's account, written as the amount taken
                                  // out
            pszKind = "decrease";
            nAmount = -nAmount;
            break;
        case INOUT_TYPE_LOSS:
            pszKind = "loss";
            break;
        default:
            break;
        }
        out << CsvField(sInvest) << ',' << pszKind << ',' << DateNumberText(rs.GetLong("nDate")).str() << ','
            << CMoney(nAmount).PlainText().str() << ',' << CsvField(sCurrency) << '\n';
        ++nLines;
    }
    // A stream keeps its error state, so one test at the end also notices a write that failed in
    // the middle.
    if (!out)
        return Fail("无法写入文件。");
    return TRUE;
}
