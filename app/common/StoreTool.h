#pragma once
// CStoreTool: the store files that invest-store makes and checks.

#include "platform/String.h"
#include "platform/data/Connection.h"
#include "store/DateNumber.h"

#include <functional>
#include <vector>

class CStoreTool
{
public:
    // Household movement kinds of the generated stores (any code outside 520..524 is the household's).
    enum : short
    {
        TypeIncome = 1,
        TypeExpense = 2,
    };

    // A new store file: the schema, the main currency 人民币 "¥" and the root group. Raises
    // CStoreError when the file exists already or cannot be written; an existing file is never touched.
    static void CreateEmpty(const CString& sPath, CConnection& connection);
    // A new store at path, filled by fill (null: empty), whole or not at all: built in a temporary
    // file beside it and put in place when complete, only while nothing is under the name (a file
    // that appeared meanwhile is kept). False with the message when it cannot be made; nothing is
    // left behind then.
    static bool MakeStore(const CString& sPath, const std::function<void(CConnection&)>& fill,
                          CString& sError);
    // A realistic household's books, the same for the same today: four currencies with rate
    // histories, a two-level tree of groups, a dozen investments from 2013 on with monthly or quarterly
    // profits and losses, increases, withdrawals to a bank account, foreign-currency investments,
    // one investment that ended, and the household's own movements, up to DemoHistoryEnd(nToday).
    // Written through the host's tables, as a person entering them would, in one transaction.
    static void FillDemo(CConnection& connection, long nToday = TodayDateNumber());
    // The last month end before today (the history of a demo made today ends there), at the earliest
    // 2020-12-31.
    static long DemoHistoryEnd(long nToday);
    // A large store for benchmarks: nInvestments investments over nYears years ending 2025 plus the
    // movements of many household accounts (about a million movements for 500 over 20). Written in
    // bulk in one transaction, with serials and balances computed as the tables compute them.
    static void FillLarge(CConnection& connection, int nInvestments, int nYears);
    // Every inconsistency of the store, one line each; answers their number.
    static int Check(CConnection& connection, std::vector<CString>& problems);
};
