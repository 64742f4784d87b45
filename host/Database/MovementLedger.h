#pragma once
// CMovementLedger: how the tables write InOut rows. It gives every new movement the next serial of
// its day (serials are unique within a day across the whole store, a later movement of the day
// has a higher one), notes which account and currency each write touches from which date on, and
// recomputes the balances (nSurplus) of those movements afterwards, inside the caller's transaction.

#include "platform/String.h"
#include "platform/data/Connection.h"
#include "platform/data/DbVariant.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>

struct CMovementRow
{
    long nID = -1;
    short nType = 0;
    long nDate = 0;
    long nInOut = 0;
    long nSurplus = 0;
    long nSerial = 0;
    long nAccountID = -1;
    long nCurrID = -1;
    CString sRemark;
};

class CMovementLedger
{
public:
    explicit CMovementLedger(CConnection& connection) : m_conn(connection) {}

    // Movements, by id; false when there is no such row.
    bool Read(long nID, CMovementRow& row) const;
    // Inserts a movement as the latest of its day; answers its id. Balances follow at Recompute (on an
    // account of AppendTo at once).
    long Insert(short nType, long nDate, long nInOut, long nAccountID, long nCurrID, const CString& sRemark);
    // Changes a movement. A movement that moves to another day gets a new serial of that day.
    void Update(long nID, long nDate, long nInOut, long nAccountID, long nCurrID, const CString& sRemark);
    void Remove(long nID);

    // The balance series of this account and currency must be recomputed from this date on.
    void Touch(long nAccountID, long nCurrID, long nFromDate);
    // Recomputes every touched series. False, with strError, when a balance would leave the range
    // of CMoney; the caller then rolls back.
    bool Recompute(CString& strError);

    long NextSerial(long nDate) const;

    // From now on Insert takes serials from a counter per day that this ledger keeps, read from the
    // store once per day: for a run of inserts in which this ledger writes every new movement.
    void CountSerials() { m_bCountSerials = true; }
    // The account was made in this run and has no movement yet: its movements go in in date and serial
    // order (each the latest of its series), so Insert sets each balance itself.
    void AppendTo(long nAccountID) { m_setAppended.insert(nAccountID); }
    // After a Recompute that failed: the movement whose balance would have left the range.
    long GetOutOfRangeID() const { return m_nOutOfRangeID; }

private:
    long TakeSerial(long nDate);
    bool RecomputeSeries(long nAccountID, long nCurrID, long nFromDate, CString& strError);

    CConnection& m_conn;
    std::map<std::pair<long, long>, long> m_mapTouched; // (account, currency) -> earliest date
    bool m_bCountSerials = false;
    std::map<long, long> m_mapLastSerial; // date -> the last serial given on it
    long m_nOutOfRangeID = -1;
    std::set<long> m_setAppended;
    std::map<std::pair<long, long>, std::int64_t> m_mapBalance; // (account, currency) -> latest balance
};

// Checks shared by the writing operations.
namespace ledger
{
// An integer field read exactly, whatever its width (a sum can leave the 32-bit range).
std::int64_t ToInt64(const CDbVariant& value);
} // namespace ledger
