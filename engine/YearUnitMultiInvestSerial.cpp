/*
 * Turns each item's calendar date into a time in years and passes it to the base series, which
 * does the rest; copying and assigning add nothing to the base's own, since no state is kept here.
 */
#include "engine/YearUnitMultiInvestSerial.h"
#include "engine/YearUnitTime.h"

CYearUnitMultiInvestSerial::CYearUnitMultiInvestSerial() {}

CYearUnitMultiInvestSerial::CYearUnitMultiInvestSerial(const CYearUnitMultiInvestSerial& other)
    : CMultiInvestSerial(other)
{
}

CYearUnitMultiInvestSerial& CYearUnitMultiInvestSerial::operator=(const CYearUnitMultiInvestSerial& other)
{
    CMultiInvestSerial::operator=(other);
    return *this;
}

CYearUnitMultiInvestSerial::~CYearUnitMultiInvestSerial() {}

void CYearUnitMultiInvestSerial::AddItem(int nIndex, CInvestSerial::ItemType nType, COleDateTime date,
                                         double dMoney)
{
    // Dropped like a refused item: an impossible date has no time in years.
    if (date.GetStatus() != COleDateTime::valid)
        return;
    // For 1 July 2023, day 182 of 365, the base receives about 2023.4986.
    CMultiInvestSerial::AddItem(nIndex, nType, InvestEngineDetail::YearUnitTime(date), dMoney);
}
