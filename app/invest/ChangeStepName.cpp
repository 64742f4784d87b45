/*
 * Turns the row counts of one step, kept per table, into a short menu text. The checks run in a
 * fixed order and the first match returns, so a step that changes several tables is named by the
 * earliest check it meets.
 */
#include "app/invest/ChangeStepName.h"

#include "store/Schema.h"

namespace
{
CChangeCount CountOf(const CChangeSummary& summary, const char* pszTable)
{
    // A table without an entry in the summary counts as unchanged.
    const auto found = summary.find(pszTable);
    return found == summary.end() ? CChangeCount() : found->second;
}

bool Touches(const CChangeSummary& summary, const char* pszTable)
{
    const CChangeCount count = CountOf(summary, pszTable);
    return count.nInserts + count.nUpdates + count.nDeletes > 0;
}
} // namespace

CString ChangeStepName(const CChangeSummary& summary)
{
    const CChangeCount invest = CountOf(summary, TABLE_INVEST);
    // Tested before the movement tables: one new investment together with two increases is still
    // named 新建投资.
    if (invest.nInserts > 0)
        return invest.nInserts == 1 ? CString("新建投资")
                                    : CString::Formatted("新建 %d 项投资", invest.nInserts);
    if (invest.nDeletes > 0)
        return invest.nDeletes == 1 ? CString("删除投资")
                                    : CString::Formatted("删除 %d 项投资", invest.nDeletes);

    // An investment's later movements are counted by their links: a movement's change also rewrites
    // the balances after it, which are no records of their own.
    int nAdded = 0, nDeleted = 0;
    const CInvMoveKind* pAddedKind = nullptr;
    for (const CInvMoveKind* pKind :
         {&INV_MOVE_INCREASE, &INV_MOVE_DECREASE, &INV_MOVE_PROFIT, &INV_MOVE_LOSS})
    {
        const CChangeCount count = CountOf(summary, pKind->pszTable);
        nDeleted += count.nDeletes;
        nAdded += count.nInserts;
        if (count.nInserts > 0)
            pAddedKind = pKind;
    }
    // Deletions win over additions, so one row deleted and one inserted gives "删除 1 条记录".
    if (nDeleted > 0)
        return CString::Formatted("删除 %d 条记录", nDeleted);
    // With exactly one insert, pAddedKind is set and is that row's kind. With more it holds just
    // the last kind found, so the text below names none.
    if (nAdded == 1)
        return CString::Formatted("添加%s记录", pAddedKind->pszWhat);
    if (nAdded > 1)
        return CString::Formatted("添加 %d 条记录", nAdded);

    if (Touches(summary, TABLE_INV_GROUP))
        return "修改投资分组";
    if (Touches(summary, TABLE_CURRENCY) || Touches(summary, TABLE_CURRENCY_RATE))
        return "修改币种与汇率";
    if (invest.nUpdates > 0 || Touches(summary, TABLE_ACCOUNT) || Touches(summary, TABLE_INV_AT_GROUP))
        return "修改投资";
    if (Touches(summary, TABLE_INOUT))
        return "修改记录";
    return "修改";
}

bool ChangesGroupTree(const CChangeSummary& summary)
{
    return Touches(summary, TABLE_INV_GROUP);
}
