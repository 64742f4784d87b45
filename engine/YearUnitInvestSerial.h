#pragma once
// CYearUnitInvestSerial: a CInvestSerial fed with calendar dates. Each date becomes the moment its day
// ends, year + (day of the year) / (days of the year), so every rate is an annual rate.

#include "engine/InvestSerial.h"
#include "platform/OleDateTime.h"

class CYearUnitInvestSerial : public CInvestSerial
{
public:
    CYearUnitInvestSerial();
    CYearUnitInvestSerial(const CYearUnitInvestSerial& other);
    CYearUnitInvestSerial& operator=(const CYearUnitInvestSerial& other);
    virtual ~CYearUnitInvestSerial();

    // Converts the date and adds the item; a refused item, or one with an invalid date, is dropped
    // silently. An accepted first investment sets m_nFirstYear to its calendar year.
    void AddItem(CInvestSerial::ItemType nType, COleDateTime date, double dMoney);

    int m_nFirstYear;
};
