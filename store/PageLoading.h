#pragma once
// The rows of the module's list page, detail page and overviews, read through the shared recordset
// into plain rows, as the yield pages read theirs through store/YieldLoading: the pages run no query
// themselves. Each loader closes the recordset again however it ends; a store error is raised as
// CStoreError (and a field that cannot be read, such as a null currency format, is one).

#include "platform/String.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "store/Money.h"

#include <optional>
#include <vector>

// How a currency's amounts are shown.
struct CCurrencyShow
{
    short nShowFormat = 0;
    CString sSign;
};

// A group directly below the list's group, by name.
struct CListGroupRow
{
    long nID = -1;
    CString sName;
};
// An investment of the list's group itself, with its first investment.
struct CListInvestRow
{
    long nID = -1;
    long nDate = 0;   // of the first investment
    CString sAccount; // the investment's name: its own account's
    CCurrencyShow currency;
    CMoney money; // of the first investment
    long nAccountID = -1;
};
// The latest balance of one account of the list's investments in one currency: a market value.
struct CListValueRow
{
    long nAccountID = -1;
    CCurrencyShow currency;
    CMoney surplus;
};

std::vector<CListGroupRow> LoadListSubGroups(CConnection& conn, CRecordset& rs, long nGroupID);
std::vector<CListInvestRow> LoadListInvestments(CConnection& conn, CRecordset& rs, long nGroupID);
std::vector<CListValueRow> LoadListMarketValues(CConnection& conn, CRecordset& rs, long nGroupID);
// The investment's own account; -1 when the investment or its opening movement is gone.
long LoadInvestAccountID(CConnection& conn, CRecordset& rs, long nInvID);

// One movement of the detail page, on the investment's own account.
struct CDetailRow
{
    long nID = -1;   // of the investment (its first investment) or of the link row
    short nType = 0; // InOut.nType
    long nDate = 0;
    CString sRemark;
    CMoney inOut;
    CMoney surplus;
};
// The investment's currency; none when no investment has that identifier.
std::optional<CCurrencyShow> LoadCaseDetailCurrency(CConnection& conn, CRecordset& rs, long nInvID);
// Every movement of the investment, newest first.
std::vector<CDetailRow> LoadCaseDetail(CConnection& conn, CRecordset& rs, long nInvID);

// A currency by its identifier, for the overviews.
CCurrencyShow LoadCurrencyShow(CConnection& conn, CRecordset& rs, long nCurrID);
