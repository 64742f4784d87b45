#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitTime.h"

namespace InvestEngineDetail
{
double YearUnitTime(const COleDateTime& date)
{
    int nDayIndex = date.GetDayOfYear() - 1;
    if (nDayIndex > 364)
        nDayIndex = 364;
    return static_cast<double>(date.GetYear()) + static_cast<double>(nDayIndex) * kDayOfYearFactor;
}
} // namespace InvestEngineDetail

CYearUnitInvestSerial::CYearUnitInvestSerial() : m_nFirstYear(2000) {}

CYearUnitInvestSerial::CYearUnitInvestSerial(const CYearUnitInvestSerial& other)
    : CInvestSerial(other), m_nFirstYear(other.m_nFirstYear)
{
}

CYearUnitInvestSerial& CYearUnitInvestSerial::operator=(const CYearUnitInvestSerial& other)
{
    if (this != &other)
    {
        CInvestSerial::operator=(other);
        m_nFirstYear = other.m_nFirstYear;
    }
    return *this;
}

CYearUnitInvestSerial::~CYearUnitInvestSerial() {}

void CYearUnitInvestSerial::AddItem(CInvestSerial::ItemType nType, COleDateTime date, double dMoney)
{
    // An impossible date has no year: converting it would place the item before year 0 and make the
    // series span two thousand years. It is dropped like a refused item.
    if (date.GetStatus() != COleDateTime::valid)
        return;
    if (CInvestSerial::AddItem(nType, InvestEngineDetail::YearUnitTime(date), dMoney) && nType == FirstInvest)
        m_nFirstYear = date.GetYear();
}
