#pragma once
// The summary period that the main window remembers for both summary pages: a year and a month
// (0 for none). The pages read it at every refresh and write it after every selection; the host
// reads and sets it through the main window. A page reaches it as its container's parent.

class IInvestSummaryPeriod
{
public:
    virtual ~IInvestSummaryPeriod() = default;
    virtual long GetSummarySelectYear() = 0;
    virtual long GetSummarySelectMonth() = 0;
    // Only stores the pair; a summary page takes it at its next refresh.
    virtual void SetSummarySelectYearMonth(long nYear, long nMonth) = 0;
};
