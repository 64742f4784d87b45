#pragma once
// The store's few relations that many queries read, each written once as a fragment of SQL text, so
// that every query means the same by them. They are macros so that they join the query texts around
// them at compile time.

// An investment joined with its opening movement (the movement Invest.nInID names): that movement's
// account is the investment's own account, its currency the investment's currency, its date the date of
// the first investment. Tables Invest and InOut; where the opening movement is gone (a damaged store,
// which the store check reports), the InOut columns are null.
#define SQL_INVEST_OPENING "(Invest LEFT JOIN InOut ON Invest.nInID=InOut.nID)"

// Every movement of every investment, one row per movement, as a table to name with an alias:
//   nInvID        the investment
//   nLinkID       Invest.nID for the opening movement, else the link row's nID
//   nYieldKind    the yield engine's item kind (YIELD_ITEM_* in store/Schema.h, checked there)
//   nMoveID       the movement on the investment's own account
//   nYieldMoveID  the movement the yield reads: a withdrawal's incoming (positive) side on the receiving
//                 account, for every other kind nMoveID
// A movement belongs to exactly one link table, so the parts are joined with UNION ALL: there is nothing
// to remove twice. A condition on nInvID reaches each part's own index.
#define SQL_INVEST_MOVES                                                                                     \
    "(SELECT nID AS nInvID, nID AS nLinkID, 0 AS nYieldKind, nInID AS nMoveID, nInID AS nYieldMoveID "       \
    "FROM Invest"                                                                                            \
    " UNION ALL SELECT nInvID, nID, 2, nInID, nInID FROM InvInc"                                             \
    " UNION ALL SELECT nInvID, nID, 3, nOutID, nInID FROM InvDec"                                            \
    " UNION ALL SELECT nInvID, nID, 1, nInOutID, nInOutID FROM InvProfit"                                    \
    " UNION ALL SELECT nInvID, nID, 1, nInOutID, nInOutID FROM InvLoss)"

// True where the grade code GRADE lies at or below the grade code TOP: it begins with TOP. substr()
// rather than LIKE, so that no character of a grade code can act as a wildcard; the root's empty grade
// lies above every grade.
#define SQL_GRADE_AT_OR_BELOW(GRADE, TOP) "substr(" GRADE ",1,length(" TOP "))=" TOP

// True where the grade code GRADE is that of a group directly below the group with the grade code PARENT.
#define SQL_GRADE_CHILD_OF(GRADE, PARENT)                                                                    \
    "length(" GRADE ")=length(" PARENT ")+2 AND " SQL_GRADE_AT_OR_BELOW(GRADE, PARENT)

// The identifiers of the group with the identifier ID and of every group below it; a sub-select.
#define SQL_GROUP_AND_BELOW(ID)                                                                              \
    "SELECT gBelow.nID FROM InvGroup AS gTop JOIN InvGroup AS gBelow ON " SQL_GRADE_AT_OR_BELOW(             \
        "gBelow.sGrade", "gTop.sGrade") " WHERE gTop.nID=" ID

// The distinct investments of the group with the identifier ID and of every group below it; a
// sub-select with the column nInvID. An investment in no group belongs to none, not even to the root.
#define SQL_GROUP_INVESTMENTS(ID)                                                                            \
    "SELECT DISTINCT InvAtGroup.nInvID FROM InvAtGroup WHERE InvAtGroup.nGroupID IN (" SQL_GROUP_AND_BELOW(  \
        ID) ")"
