#include "host/Database/MovementImport.h"

#include "host/Database/AccountTable.h"
#include "host/Database/InvMoveTable.h"
#include "host/Database/InvestTable.h"
#include "host/Database/MovementLedger.h"
#include "platform/data/Recordset.h"
#include "store/DateNumber.h"
#include "store/Schema.h"
#include "store/StoreSql.h"
#include "store/Money.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

namespace
{
struct CCurrencyRow
{
    long nID;
    CString sName;
    CString sSign;
    bool bMain;
};

// One investment that the file names, as the books hold it or as the import will create it.
struct CInvestPlan
{
    long nID = -1;       // in the books; -1 for a new one until it is written
    long nCurrID = -1;   // -1 while a new one has no first line
    long nOpenDate = 0;  // date of the first investment
    int nOpenSource = 0; // its line; 0 when it is in the books already
};

CString Quoted(const CString& s)
{
    return "“" + s + "”";
}

// A field of the file, quoted when the reader would otherwise take it apart or change it.
std::string CsvField(const CString& s)
{
    const std::string text = s.str();
    const bool bQuote = text.empty() || text.find_first_of(",\"") != std::string::npos ||
                        text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                        text.back() == '\t' || text.front() == '#';
    if (!bQuote)
        return text;
    std::string quoted = "\"";
    for (char c : text)
    {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}
} // namespace

struct CMovementImport::CStep
{
    const CYieldMovement* pLine;
    std::string sInvest;
    long nCurrID; // the currency the line names
};

bool CMovementImport::ReadFile(const CString& sPath, std::vector<CYieldMovement>& movements, CString& sError)
{
    std::ifstream in(sPath.GetString(), std::ios::binary);
    if (!in)
    {
        sError.Format("%s: 无法打开文件：%s", sPath.GetString(), std::strerror(errno));
        return false;
    }
    CYieldCsvError error;
    if (!ReadYieldCsv(in, movements, error))
    {
        if (error.nLine > 0)
            sError.Format("%s:%d: %s", sPath.GetString(), error.nLine, error.sText.c_str());
        else
            sError.Format("%s: %s", sPath.GetString(), error.sText.c_str());
        return false;
    }
    return true;
}

BOOL CMovementImport::Plan(const CString& sSource, const std::vector<CYieldMovement>& movements,
                           std::vector<CStep>& steps, CImportSummary& summary)
{
    summary = CImportSummary();
    steps.clear();
    if (movements.empty())
        return Fail(sSource + ": 文件中没有任何收支记录。");

    std::vector<CCurrencyRow> currencies;
    long nMainID = -1;
    {
        CRecordset rs;
        rs.Open("SELECT nID, sName, sSign, bMain FROM Currency ORDER BY nID", m_conn, CDbParams{});
        for (; !rs.IsEOF(); rs.MoveNext())
        {
            currencies.push_back(
                {rs.GetLong("nID"), rs.GetString("sName"), rs.GetString("sSign"), rs.GetLong("bMain") != 0});
            if (currencies.back().bMain)
                nMainID = currencies.back().nID;
        }
    }
    std::map<std::string, CInvestPlan> invests;
    std::map<std::string, int> booked; // names of the books' investments, with their number
    {
        CRecordset rs;
        rs.Open("SELECT Invest.nID, Account.sName, InOut.nCurrID, InOut.nDate FROM " SQL_INVEST_OPENING
                " JOIN Account ON InOut.nAccountID=Account.nID ORDER BY Invest.nID",
                m_conn, CDbParams{});
        for (; !rs.IsEOF(); rs.MoveNext())
        {
            const std::string sName = rs.GetString("sName").str();
            if (++booked[sName] == 1)
                invests[sName] = {rs.GetLong("nID"), rs.GetLong("nCurrID"), rs.GetLong("nDate"), 0};
        }
    }

    // Every fault is noted; the one on the lowest line is reported, as a person reads the file.
    int nFaultLine = 0;
    CString sFault;
    auto fault = [&](int nLine, const CString& sText)
    {
        if (nFaultLine == 0 || nLine < nFaultLine)
        {
            nFaultLine = nLine;
            sFault = sText;
        }
    };

    std::map<const CYieldMovement*, long> currencyOf;
    for (const CYieldMovement& m : movements)
    {
        CString sCurrency = m.sCurrency.c_str();
        sCurrency.Trim();
        long nCurrID = -1;
        if (sCurrency.IsEmpty())
            nCurrID = nMainID;
        else
        {
            for (const CCurrencyRow& c : currencies)
                if (c.sName == sCurrency)
                    nCurrID = c.nID;
            int nSigns = 0;
            if (nCurrID < 0)
                for (const CCurrencyRow& c : currencies)
                    if (c.sSign == sCurrency && ++nSigns == 1)
                        nCurrID = c.nID;
            if (nSigns > 1)
            {
                fault(m.nSource, "符号" + Quoted(sCurrency) + "对应多个币种，请写币种的名称");
                continue;
            }
        }
        if (nCurrID < 0)
            fault(m.nSource, sCurrency.IsEmpty()
                                 ? CString("账本中没有主币种")
                                 : "账本中没有币种" + Quoted(sCurrency) + "，请先在“币种与汇率”中建立它");
        else
            currencyOf[&m] = nCurrID;
    }

    std::vector<const CYieldMovement*> ordered;
    for (const CYieldMovement& m : movements)
        ordered.push_back(&m);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CYieldMovement* a, const CYieldMovement* b) { return a->nDate < b->nDate; });

    // The first investment of each new name: its earliest "first" line.
    for (const CYieldMovement* m : ordered)
    {
        if (m->nType != CInvestSerial::FirstInvest)
            continue;
        const CString sName = m->sInvestment.c_str();
        auto found = invests.find(m->sInvestment);
        if (found != invests.end() && found->second.nOpenSource == 0)
        {
            fault(m->nSource, "账本中已有投资" + Quoted(sName) + "，它的首次投资不能再导入");
            continue;
        }
        if (booked[m->sInvestment] > 1)
            continue; // reported below
        if (found != invests.end())
        {
            fault(m->nSource, CString::Formatted("投资%s已有首次投资（第 %d 行）", Quoted(sName).GetString(),
                                                 found->second.nOpenSource));
            continue;
        }
        const auto curr = currencyOf.find(m);
        invests[m->sInvestment] = {-1, curr == currencyOf.end() ? -1 : curr->second, m->nDate, m->nSource};
        ++summary.nNewInvests;
    }

    std::map<std::string, bool> reported;
    for (const CYieldMovement* m : ordered)
    {
        const CString sName = m->sInvestment.c_str();
        if (booked[m->sInvestment] > 1)
        {
            fault(m->nSource, "账本中有多项名为" + Quoted(sName) + "的投资，无法确定是哪一项");
            continue;
        }
        const auto found = invests.find(m->sInvestment);
        if (found == invests.end())
        {
            if (!reported[m->sInvestment])
                fault(m->nSource, "投资" + Quoted(sName) + "没有首次投资（first）行，无法建立这项投资");
            reported[m->sInvestment] = true;
            continue;
        }
        const CInvestPlan& plan = found->second;
        const auto curr = currencyOf.find(m);
        const long nCurrID = curr == currencyOf.end() ? -1 : curr->second;
        if (m->nType == CInvestSerial::FirstInvest && m->nSource == plan.nOpenSource)
        {
            steps.push_back({m, m->sInvestment, nCurrID});
            continue;
        }
        if (m->nType == CInvestSerial::FirstInvest)
            continue; // reported above
        if (curr != currencyOf.end() && plan.nCurrID >= 0 && curr->second != plan.nCurrID)
            fault(m->nSource, "币种与投资" + Quoted(sName) + "的币种不同，一项投资只能有一个币种");
        if (m->nDate <= plan.nOpenDate)
            fault(m->nSource, "日期必须晚于投资" + Quoted(sName) + "的首次投资日期（" +
                                  DateNumberText(plan.nOpenDate) + "）");
        if (m->nType == CInvestSerial::Decrease)
            summary.bNewCashAccount = true;
        steps.push_back({m, m->sInvestment, nCurrID});
    }
    if (nFaultLine > 0)
        return Fail(CString::Formatted("%s:%d: %s", sSource.GetString(), nFaultLine, sFault.GetString()));

    for (const auto& [sName, plan] : invests)
        if (plan.nOpenSource == 0 &&
            std::any_of(steps.begin(), steps.end(), [&](const CStep& s) { return s.sInvest == sName; }))
            ++summary.nExistingInvests;
    if (summary.bNewCashAccount)
        summary.bNewCashAccount = CAccountTable(m_conn).FindPlainAccount(kCashAccount) < 0;
    summary.nMovements = static_cast<int>(steps.size());
    summary.nFirstDate = ordered.front()->nDate;
    summary.nLastDate = ordered.back()->nDate;
    m_strError.Empty();
    return TRUE;
}

BOOL CMovementImport::Check(const CString& sSource, const std::vector<CYieldMovement>& movements,
                            CImportSummary& summary)
{
    std::vector<CStep> steps;
    m_strError.Empty();
    return Plan(sSource, movements, steps, summary);
}

BOOL CMovementImport::Write(const CString& sSource, const std::vector<CStep>& steps,
                            const CImportSummary& summary)
{
    long nCashID = -1;
    if (std::any_of(steps.begin(), steps.end(),
                    [](const CStep& s) { return s.pLine->nType == CInvestSerial::Decrease; }))
    {
        CAccountTable accounts(m_conn);
        accounts.EnableCtnTrans(0);
        nCashID = summary.bNewCashAccount ? -1 : accounts.FindPlainAccount(kCashAccount);
        if (nCashID < 0 && !accounts.Add(kCashAccount, nCashID))
            return Fail(sSource + ": " + accounts.GetError());
    }
    std::map<std::string, long> ids;
    CRecordset rs;
    rs.Open("SELECT Invest.nID, Account.sName FROM " SQL_INVEST_OPENING
            " JOIN Account ON InOut.nAccountID=Account.nID",
            m_conn, CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
        ids[rs.GetString("sName").str()] = rs.GetLong("nID");
    rs.Close();

    for (const CStep& step : steps)
    {
        const CYieldMovement& m = *step.pLine;
        auto refused = [&](const CVXBaseTable& table)
        {
            return Fail(CString::Formatted("%s:%d: %s", sSource.GetString(), m.nSource,
                                           table.GetError().GetString()));
        };
        long nNewID = -1;
        const long nMoney = static_cast<long>(m.nAmount);
        if (m.nType == CInvestSerial::FirstInvest)
        {
            CInvestRecord record;
            record.sName = m.sInvestment.c_str();
            record.nDate = m.nDate;
            record.nMoney = nMoney;
            record.nCurrID = step.nCurrID;
            CInvestTable table(m_conn);
            table.EnableCtnTrans(0);
            if (!table.Add(record, nNewID))
                return refused(table);
            ids[m.sInvestment] = nNewID;
            continue;
        }
        const long nInvID = ids[m.sInvestment];
        if (m.nType == CInvestSerial::Increase)
        {
            CInvIncTable table(m_conn);
            table.EnableCtnTrans(0);
            if (!table.Add(nInvID, m.nDate, nMoney, "", nNewID))
                return refused(table);
        }
        else if (m.nType == CInvestSerial::Decrease)
        {
            CInvDecTable table(m_conn);
            table.EnableCtnTrans(0);
            if (!table.Add(nInvID, m.nDate, nMoney, nCashID, "", nNewID))
                return refused(table);
        }
        else if (nMoney >= 0)
        {
            CInvProfitTable table(m_conn);
            table.EnableCtnTrans(0);
            if (!table.Add(nInvID, m.nDate, nMoney, "", nNewID))
                return refused(table);
        }
        else
        {
            CInvLossTable table(m_conn);
            table.EnableCtnTrans(0);
            if (!table.Add(nInvID, m.nDate, -nMoney, "", nNewID))
                return refused(table);
        }
    }
    return TRUE;
}

BOOL CMovementImport::Import(const CString& sSource, const std::vector<CYieldMovement>& movements,
                             CImportSummary& summary)
{
    return RunWrite(
        [&]() -> BOOL
        {
            std::vector<CStep> steps;
            if (!Plan(sSource, movements, steps, summary))
                return FALSE;
            return Write(sSource, steps, summary);
        });
}

BOOL CMovementImport::Export(std::ostream& out, int& nLines)
{
    m_strError.Empty();
    nLines = 0;
    const char* const kInvestNames = "SELECT Invest.nID, Account.sName FROM " SQL_INVEST_OPENING
                                     " JOIN Account ON InOut.nAccountID=Account.nID";
    CRecordset rs;
    rs.Open(
        CString::Formatted("SELECT sName FROM (%s) GROUP BY sName HAVING COUNT(*)>1 ORDER BY sName LIMIT 1",
                           kInvestNames),
        m_conn, CDbParams{});
    if (!rs.IsEOF())
        return Fail("账本中有多项名为" + Quoted(rs.GetString("sName")) +
                    "的投资，导出后无法再区分它们。请先在投资中修改名称，再导出。");
    rs.Close();

    out << "investment,kind,date,amount,currency\n";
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
        const char* pszKind = "profit";
        switch (nType)
        {
        case INOUT_TYPE_FIRST_INVEST:
            pszKind = "first";
            break;
        case INOUT_TYPE_INCREASE:
            pszKind = "increase";
            break;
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
    if (!out)
        return Fail("无法写入文件。");
    return TRUE;
}
