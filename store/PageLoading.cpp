/*
 * Turns query results into plain row structs. A loader passes the caller's recordset and one
 * identifier, bound as ?1, to OpenWith; for lists, LoadRows then walks the cursor and hands each
 * row to a lambda that knows the columns. Loaders that want a single row open the recordset
 * themselves and read the first one. As they all use the recordset they are given and close it
 * before returning, one recordset can serve them one after another, but not nested.
 */
#include "store/PageLoading.h"

#include "store/Queries.h"
#include "store/Schema.h"

namespace
{
void OpenWith(CRecordset& rs, const CString& sql, CConnection& conn, long nID)
{
    rs.Open(sql, conn, {CDbVariant(nID)});
}

// Needs both columns in the open query's result, whether the query lists them or selects the whole
// currency row.
CCurrencyShow ReadShow(const CRecordset& rs)
{
    CCurrencyShow show;
    show.nShowFormat = rs.GetShort(COL_SHOW_FORMAT);
    show.sSign = rs.GetString(COL_SIGN);
    return show;
}

// Every row of a query of one identifier, each read by readRow; the recordset is closed afterwards.
template <class Row, class ReadRow>
std::vector<Row> LoadRows(CConnection& conn, CRecordset& rs, const CString& sql, long nID, ReadRow readRow)
{
    OpenWith(rs, sql, conn, nID);
    // The scope starts once Open has returned, so a field read that throws inside readRow still
    // closes the recordset.
    CRecordsetScope scope(rs);
    std::vector<Row> rows;
    // The count just sizes the buffer; the loop itself runs until IsEOF.
    rows.reserve(static_cast<size_t>(rs.GetRecordCount()));
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.push_back(readRow(rs));
    return rows;
}
} // namespace

std::vector<CListGroupRow> LoadListSubGroups(CConnection& conn, CRecordset& rs, long nGroupID)
{
    return LoadRows<CListGroupRow>(conn, rs, QueryListSubGroups(), nGroupID,
                                   [](const CRecordset& row) {
                                       return CListGroupRow{row.GetLong(COL_ID), row.GetString(COL_NAME)};
                                   });
}

std::vector<CListInvestRow> LoadListInvestments(CConnection& conn, CRecordset& rs, long nGroupID)
{
    return LoadRows<CListInvestRow>(conn, rs, QueryListInvestments(), nGroupID,
                                    [](const CRecordset& fields)
                                    {
                                        CListInvestRow row;
                                        row.nID = fields.GetLong(COL_ID);
                                        row.nDate = fields.GetLong(COL_DATE);
                                        row.sAccount = fields.GetString("sAccount");
                                        row.currency = ReadShow(fields);
                                        // The query gives the opening movement's InOut.nInOut the
                                        // name nMoney.
                                        row.money = MoneyField(fields, "nMoney");
                                        row.nAccountID = fields.GetLong(COL_ACCOUNT_ID);
                                        return row;
                                    });
}

// Rows are kept apart by account and currency, so an account with movements in two currencies
// appears for each of them and its balances must not be added as one currency.
std::vector<CListValueRow> LoadListMarketValues(CConnection& conn, CRecordset& rs, long nGroupID)
{
    return LoadRows<CListValueRow>(conn, rs, QueryCurrentMarketValue(), nGroupID,
                                   [](const CRecordset& fields)
                                   {
                                       CListValueRow row;
                                       row.nAccountID = fields.GetLong(COL_ACCOUNT_ID);
                                       row.currency = ReadShow(fields);
                                       row.surplus = MoneyField(fields, COL_SURPLUS);
                                       return row;
                                   });
}

long LoadInvestAccountID(CConnection& conn, CRecordset& rs, long nInvID)
{
    OpenWith(rs, QueryInvestDeleteAccount(), conn, nInvID);
    CRecordsetScope scope(rs);
    // An empty result is an answer here, not an error; -1 is also what the row structs start their
    // identifiers with.
    return rs.IsEOF() ? -1 : rs.GetLong(COL_ACCOUNT_ID);
}

std::optional<CCurrencyShow> LoadCaseDetailCurrency(CConnection& conn, CRecordset& rs, long nInvID)
{
    OpenWith(rs, QueryCaseDetailCurrency(), conn, nInvID);
    CRecordsetScope scope(rs);
    // Keeps a missing investment distinct from a currency with default format and empty sign.
    if (rs.IsEOF())
        return std::nullopt;
    return ReadShow(rs);
}

std::vector<CDetailRow> LoadCaseDetail(CConnection& conn, CRecordset& rs, long nInvID)
{
    return LoadRows<CDetailRow>(conn, rs, QueryCaseDetail(), nInvID,
                                [](const CRecordset& fields)
                                {
                                    CDetailRow row;
                                    // The query names m.nLinkID as nID, so this identifies the
                                    // investment or link row, not the InOut movement.
                                    row.nID = fields.GetLong(COL_ID);
                                    row.nType = fields.GetShort(COL_TYPE);
                                    row.nDate = fields.GetLong(COL_DATE);
                                    row.sRemark = fields.GetString(COL_REMARK);
                                    row.inOut = MoneyField(fields, COL_INOUT);
                                    row.surplus = MoneyField(fields, COL_SURPLUS);
                                    return row;
                                });
}

// Has no return value for a missing currency, unlike LoadCaseDetailCurrency, so nCurrID must name
// an existing one.
CCurrencyShow LoadCurrencyShow(CConnection& conn, CRecordset& rs, long nCurrID)
{
    OpenWith(rs, QueryCurrencyById(), conn, nCurrID);
    CRecordsetScope scope(rs);
    return ReadShow(rs);
}
