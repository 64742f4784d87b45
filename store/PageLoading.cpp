#include "store/PageLoading.h"

#include "store/Queries.h"
#include "store/Schema.h"

namespace
{
void OpenWith(CRecordset& rs, const CString& sql, CConnection& conn, long nID)
{
    rs.Open(sql, conn, {CDbVariant(nID)});
}

CCurrencyShow ReadShow(const CRecordset& rs)
{
    CCurrencyShow show;
    show.nShowFormat = rs.GetShort(COL_SHOW_FORMAT);
    show.sSign = rs.GetString(COL_SIGN);
    return show;
}
} // namespace

std::vector<CListGroupRow> LoadListSubGroups(CConnection& conn, CRecordset& rs, long nGroupID)
{
    OpenWith(rs, QueryListSubGroups(), conn, nGroupID);
    CRecordsetScope scope(rs);
    std::vector<CListGroupRow> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.push_back({rs.GetLong(COL_ID), rs.GetString(COL_NAME)});
    return rows;
}

std::vector<CListInvestRow> LoadListInvestments(CConnection& conn, CRecordset& rs, long nGroupID)
{
    OpenWith(rs, QueryListInvestments(), conn, nGroupID);
    CRecordsetScope scope(rs);
    std::vector<CListInvestRow> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        CListInvestRow row;
        row.nID = rs.GetLong(COL_ID);
        row.nDate = rs.GetLong(COL_DATE);
        row.sAccount = rs.GetString("sAccount");
        row.currency = ReadShow(rs);
        row.money = MoneyField(rs, "nMoney");
        row.nAccountID = rs.GetLong(COL_ACCOUNT_ID);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<CListValueRow> LoadListMarketValues(CConnection& conn, CRecordset& rs, long nGroupID)
{
    OpenWith(rs, QueryCurrentMarketValue(), conn, nGroupID);
    CRecordsetScope scope(rs);
    std::vector<CListValueRow> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        CListValueRow row;
        row.nAccountID = rs.GetLong(COL_ACCOUNT_ID);
        row.currency = ReadShow(rs);
        row.surplus = MoneyField(rs, COL_SURPLUS);
        rows.push_back(std::move(row));
    }
    return rows;
}

long LoadInvestAccountID(CConnection& conn, CRecordset& rs, long nInvID)
{
    OpenWith(rs, QueryInvestDeleteAccount(), conn, nInvID);
    CRecordsetScope scope(rs);
    return rs.IsEOF() ? -1 : rs.GetLong(COL_ACCOUNT_ID);
}

std::optional<CCurrencyShow> LoadCaseDetailCurrency(CConnection& conn, CRecordset& rs, long nInvID)
{
    OpenWith(rs, QueryCaseDetailCurrency(), conn, nInvID);
    CRecordsetScope scope(rs);
    if (rs.IsEOF())
        return std::nullopt;
    return ReadShow(rs);
}

std::vector<CDetailRow> LoadCaseDetail(CConnection& conn, CRecordset& rs, long nInvID)
{
    OpenWith(rs, QueryCaseDetail(), conn, nInvID);
    CRecordsetScope scope(rs);
    std::vector<CDetailRow> rows;
    rows.reserve(static_cast<size_t>(rs.GetRecordCount()));
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        CDetailRow row;
        row.nID = rs.GetLong(COL_ID);
        row.nType = rs.GetShort(COL_TYPE);
        row.nDate = rs.GetLong(COL_DATE);
        row.sRemark = rs.GetString(COL_REMARK);
        row.inOut = MoneyField(rs, COL_INOUT);
        row.surplus = MoneyField(rs, COL_SURPLUS);
        rows.push_back(std::move(row));
    }
    return rows;
}

CCurrencyShow LoadCurrencyShow(CConnection& conn, CRecordset& rs, long nCurrID)
{
    OpenWith(rs, QueryCurrencyById(), conn, nCurrID);
    CRecordsetScope scope(rs);
    return ReadShow(rs);
}
