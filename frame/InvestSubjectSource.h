#pragma once
// What a container tells its pages: the identifier of the investment or group it shows.

class IInvestSubjectSource
{
public:
    virtual ~IInvestSubjectSource() = default;
    // -1 when the container shows nothing.
    virtual long GetCurrentID() const = 0;
};
