#pragma once
// One way for tests to fill a store, through the host's own write operations as a person's program
// fills it: a new store's main currency and root group, then currencies, rates, groups, accounts,
// investments and their movements. Every write is expected to succeed; its refusal fails the test
// with the table's reason.

#include "host/Database/AccountTable.h"
#include "host/Database/CurrencyTable.h"
#include "host/Database/InvGroupTable.h"
#include "host/Database/InvMoveTable.h"
#include "host/Database/InvestTable.h"
#include "host/Database/StoreSetup.h"
#include "platform/data/Connection.h"

#include <gtest/gtest.h>

#include <vector>

class CStoreBuilder
{
protected:
    // Makes the new, empty store at the connection a store of the host, and builds on it from now on.
    void InitStore(CConnection& conn)
    {
        m_pBuildConn = &conn;
        CStoreSetup::InitNewStore(conn);
        m_nCny = CCurrencyTable(conn).GetMainCurrencyID();
        m_nRoot = CInvGroupTable(conn).GetRootID();
        ASSERT_GE(m_nCny, 0);
        ASSERT_GE(m_nRoot, 0);
    }

    long AddCurrency(const char* name, const char* sign)
    {
        long id = -1;
        CCurrencyTable t(Built());
        EXPECT_TRUE(t.Add(name, sign, 0, FALSE, id)) << t.GetError().GetString();
        return id;
    }
    void SetRate(long curr, long date, long rate)
    {
        CCurrencyTable t(Built());
        EXPECT_TRUE(t.SetRate(curr, date, rate)) << t.GetError().GetString();
    }
    long AddGroup(long parent, const char* name)
    {
        long id = -1;
        CInvGroupTable t(Built());
        EXPECT_TRUE(t.Add(parent, name, id)) << t.GetError().GetString();
        return id;
    }
    long AddAccount(const char* name)
    {
        long id = -1;
        CAccountTable t(Built());
        EXPECT_TRUE(t.Add(name, id)) << t.GetError().GetString();
        return id;
    }
    // In the main currency unless another is named.
    long AddInvest(const char* name, long date, long money, long curr = -1, std::vector<long> groups = {})
    {
        CInvestRecord r;
        r.sName = name;
        r.nCurrID = curr < 0 ? m_nCny : curr;
        r.nDate = date;
        r.nMoney = money;
        for (long g : groups)
            r.listGroupID.AddTail(g);
        long id = -1;
        CInvestTable t(Built());
        EXPECT_TRUE(t.Add(r, id)) << t.GetError().GetString();
        return id;
    }
    template <class Table> long AddMove(long inv, long date, long money)
    {
        long id = -1;
        Table t(Built());
        EXPECT_TRUE(t.Add(inv, date, money, "", id)) << t.GetError().GetString();
        return id;
    }
    long AddWithdrawal(long inv, long date, long money, long toAccount)
    {
        long id = -1;
        CInvDecTable t(Built());
        EXPECT_TRUE(t.Add(inv, date, money, toAccount, "", id)) << t.GetError().GetString();
        return id;
    }
    long AccountOf(long inv) { return CInvestTable(Built()).GetAccountID(inv); }

    long m_nCny = -1;  // the main currency
    long m_nRoot = -1; // the root group

private:
    CConnection& Built() { return *m_pBuildConn; }
    CConnection* m_pBuildConn = nullptr;
};
