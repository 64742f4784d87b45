#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitTime.h"

namespace InvestEngineDetail
{
int DaysInYear(int nYear)
{
    const bool bLeap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
    return bLeap ? 366 : 365;
}

double YearUnitTime(const COleDateTime& date)
{
    // A quotient, not a product with 1/N: N / N is then exactly 1, so that 31 December is the year end.
    const int nYear = date.GetYear();
    return static_cast<double>(nYear) +
           static_cast<double>(date.GetDayOfYear()) / static_cast<double>(DaysInYear(nYear));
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
