#pragma once
// InvestCompute: the arithmetic of the yield engine. Grows money at a constant rate and
// finds, by bisection, the rate under which a begin sum plus dated changes becomes an end sum.
// Times are plain numbers in any unit; the rate is a fraction per unit of time.

#include "platform/Array.h"

class InvestCompute
{
public:
    // One cash change: positive for money put in, negative for money taken out.
    struct ChangeInfo
    {
        double dMoney;
        double dTime;
    };

    InvestCompute() {}
    InvestCompute(const InvestCompute&) {}
    InvestCompute& operator=(const InvestCompute&) { return *this; }
    virtual ~InvestCompute();

    // money × (1 + rate) ^ time span.
    static double ComputeEndMoney(double dMoney, double dTime, double dRate);

    // The value at dEndTime of dBeginMoney (from dBeginTime) and of every change with
    // dBeginTime <= dTime < dEndTime, all grown at dRate. pChanges may be null.
    static double ComputeTimeMoney(double dBeginMoney, double dBeginTime, double dEndTime, double dRate,
                                   CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*>* pChanges);

    // The rate in [-1, 99] under which dBeginMoney and the changes in the window grow into dEndMoney at
    // dEndTime: a bisection without tolerance that ends on an exact zero difference or on two equal
    // successive differences.
    static double ComputeYield(double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime,
                               CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*>* pChanges);

    // The five-argument form with begin time 0.0.
    static double ComputeYield(double dBeginMoney, double dEndMoney, double dEndTime,
                               CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*>* pChanges);
};
