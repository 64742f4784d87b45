#pragma once
// CYearUnitMultiInvestSerial: a CMultiInvestSerial fed with calendar dates; its member series
// are plain CInvestSerial objects, the dates being converted here.

#include "engine/MultiInvestSerial.h"
#include "platform/OleDateTime.h"

class CYearUnitMultiInvestSerial : public CMultiInvestSerial
{
public:
    CYearUnitMultiInvestSerial();
    CYearUnitMultiInvestSerial(const CYearUnitMultiInvestSerial& other);
    CYearUnitMultiInvestSerial& operator=(const CYearUnitMultiInvestSerial& other);
    virtual ~CYearUnitMultiInvestSerial();

    // Converts the date and adds the item to the series at nIndex; a refused item, or one with an
    // invalid date, is dropped.
    void AddItem(int nIndex, CInvestSerial::ItemType nType, COleDateTime date, double dMoney);
};
