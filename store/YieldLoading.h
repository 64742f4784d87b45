#pragma once
// The movements of an investment, or of every investment of a group, read into the yield engine's
// series exactly as the yield pages show them. The pages and invest-yield call these, so that the
// figures of one subject are the same wherever they are shown.
//
// Every query runs on the recordset given (the module's shared one, or a tool's own), is read to its
// end and closed, also when a read fails. A query that cannot be run or a field that cannot be read
// raises CStoreError; the caller reports it in its own way.

#include "engine/YearUnitInvestSerial.h"
#include "platform/String.h"

#include <memory>
#include <vector>

class CConnection;
class CRecordset;
class CYearUnitInvestSerial;
class CYearUnitMultiInvestSerial;

// The display format of the currency in which the amounts of a yield table are shown
// (Currency.nShowFormat and sSign, for VX::GetCurrencyShowStr).
struct CYieldCurrency
{
    short nShowFormat = 0;
    CString sSign;
};

// One investment in its own currency. Fills serial with the investment's movements in date and
// serial order (not yet computed) and currency with the investment's currency. False, with serial
// untouched, when the investment has no currency: a negative or unknown id, or an investment whose
// opening movement is missing. A table then shows its header only.
bool LoadCaseYieldSerial(CConnection& conn, CRecordset& rs, long nInvID, CYearUnitInvestSerial& serial,
                         CYieldCurrency& currency);

// Every investment of the store, ordered by its nID, as LoadCaseYieldSerial and LoadInvestYieldName read
// each of them, but with two queries in all: the names and currencies, then the movements of every
// investment at once, split by investment.
struct CCaseYieldSerial
{
    long nInvID = -1;
    CString sName;
    bool bHasCurrency = false; // false: no currency, serial empty (a table shows its header only)
    CYieldCurrency currency;
    std::unique_ptr<CYearUnitInvestSerial> pSerial; // filled, not yet computed
    CString sDamage; // not empty: a row of the investment could not be read, and why (serial not to be used)
};
void LoadEveryCaseYieldSerial(CConnection& conn, CRecordset& rs, std::vector<CCaseYieldSerial>& serials);

// A group with every group below it as one portfolio in the main currency: each investment of those
// groups once, as its own member series in the order of first appearance, every movement converted
// at the latest rate of its currency. The root group takes every investment that belongs to a group.
// A negative or unknown id, or a group without investments, leaves the portfolio empty. False, with
// nothing read but the rates, when the store has no main currency to show the amounts in. An
// investment with a movement row that cannot be read (its movement gone, its date, amount or currency
// missing) stays out as a whole; *pDamaged, if given, receives those investments, ascending.
// nJobs: how many threads read and fill (0: every core). A large group is read side by side on that many
// read-only connections beside conn when conn allows it (CConnection::CanReadBeside), otherwise by conn
// alone; the portfolio is the same either way.
bool LoadGroupYieldSerial(CConnection& conn, CRecordset& rs, long nGroupID,
                          CYearUnitMultiInvestSerial& portfolio, CYieldCurrency& currency,
                          std::vector<long>* pDamaged = nullptr, int nJobs = 0);

// The name under which an investment's yields are printed and exported: its own account's name;
// empty for an unknown investment or an empty field.
CString LoadInvestYieldName(CConnection& conn, CRecordset& rs, long nInvID);

// The name under which a group's yields are printed and exported: "所有投资" for the root group (the
// empty grade), the group's name otherwise; empty for an id that names no group.
CString LoadGroupYieldName(CConnection& conn, CRecordset& rs, long nGroupID);
