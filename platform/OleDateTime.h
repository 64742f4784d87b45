#pragma once
// COleDateTime: a calendar date and time of day, held as the number of days since 30 December 1899
// (the fraction being the time of day), with a status that marks impossible dates.

class COleDateTime
{
public:
    enum DateTimeStatus
    {
        error = -1,
        valid = 0,
        invalid = 1, // an impossible date or time, or one outside the years 100 to 9999
        null = 2,
    };

    COleDateTime() = default; // 30 December 1899, 00:00, valid
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    explicit COleDateTime(double dtSrc);

    // 0 on success; otherwise the object becomes invalid and 1 is returned.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // Each returns -1 when the object is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday ... 7 = Saturday
    int GetDayOfYear() const; // 1 = 1 January

    // The local clock, to the second; or the moment set with SetCurrentTimeOverride.
    static COleDateTime GetCurrentTime();
    // Makes GetCurrentTime answer a fixed moment (tests, and tools that take "today" as an
    // argument); an invalid or null date goes back to the real clock.
    static void SetCurrentTimeOverride(const COleDateTime& moment);

    // Days since 30 December 1899.
    double m_dt = 0.0;
    DateTimeStatus m_status = valid;

    bool operator==(const COleDateTime& o) const { return m_status == o.m_status && m_dt == o.m_dt; }
    bool operator!=(const COleDateTime& o) const { return !(*this == o); }
    bool operator<(const COleDateTime& o) const { return m_dt < o.m_dt; }
    bool operator>(const COleDateTime& o) const { return m_dt > o.m_dt; }
    bool operator<=(const COleDateTime& o) const { return m_dt <= o.m_dt; }
    bool operator>=(const COleDateTime& o) const { return m_dt >= o.m_dt; }

    // Calendar helpers shared with the rest of the platform layer.
    static bool IsLeapYear(int nYear);
    static int DaysInMonth(int nYear, int nMonth); // 0 for a month outside 1..12
    static bool IsValidDate(int nYear, int nMonth, int nDay);

private:
    struct Parts
    {
        int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
    };
    bool Split(Parts& parts) const;
};
