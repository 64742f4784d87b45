#pragma once
// A generated movements file for invest-yield: nInvestments investments over nYears years from 2005, as a
// household's books might hold them. Each starts in its first two years, is valued at the end of every
// month (a profit or a loss of up to a few per cent), gets money added or taken out now and then (some
// of it on the day of a valuation, before or after it), and about one in eight is sold in full in a later
// year. The same arguments give the same file, byte for byte.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace YieldHistory
{
// A small generator of its own, so that the file does not depend on the standard library's engines.
class CRandom
{
public:
    explicit CRandom(std::uint64_t nSeed) : m_n(nSeed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    std::uint32_t Next()
    {
        m_n = m_n * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(m_n >> 33);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint64_t m_n;
};

inline int DaysIn(int y, int m)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bLeap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && bLeap ? 29 : kDays[m - 1];
}

inline void AppendLine(std::string& s, int nInvestment, const char* pszKind, int y, int m, int d,
                       long long nCents)
{
    char line[96];
    std::snprintf(line, sizeof line, "投资%03d,%s,%04d-%02d-%02d,%lld.%02lld\n", nInvestment, pszKind, y, m,
                  d, nCents / 100, nCents % 100);
    s += line;
}

inline std::string Generate(int nInvestments, int nYears, std::uint64_t nSeed = 20240601)
{
    struct CState
    {
        int nStartMonth;  // months from January 2005
        int nSoldMonth;   // -1: never
        long long nValue; // cents
        bool bOpen;
    };
    CRandom rnd(nSeed);
    std::string s = "investment,kind,date,amount\n";
    std::vector<CState> states;
    for (int i = 0; i < nInvestments; ++i)
    {
        CState st{rnd.Below(24), -1, 0, false};
        if (rnd.Below(8) == 0)
            st.nSoldMonth = st.nStartMonth + 12 + rnd.Below(nYears * 12 - st.nStartMonth - 12 + 1);
        states.push_back(st);
    }
    const long long kCap = 2000000000LL; // far below the store's 32-bit hundredths
    for (int nMonth = 0; nMonth < nYears * 12; ++nMonth)
    {
        const int y = 2005 + nMonth / 12;
        const int m = 1 + nMonth % 12;
        const int nLast = DaysIn(y, m);
        for (int i = 0; i < nInvestments; ++i)
        {
            CState& st = states[static_cast<size_t>(i)];
            if (nMonth < st.nStartMonth || (st.nSoldMonth >= 0 && nMonth > st.nSoldMonth))
                continue;
            if (!st.bOpen)
            {
                st.nValue = 1000000 + rnd.Below(9000000);
                AppendLine(s, i, "first", y, m, 1 + rnd.Below(nLast - 1), st.nValue);
                st.bOpen = true;
                continue;
            }
            if (nMonth == st.nSoldMonth)
            {
                AppendLine(s, i, "decrease", y, m, 1 + rnd.Below(nLast), st.nValue);
                continue;
            }
            // A movement in two months of three; one in six of them on the valuation day, before or after it.
            const int nKind = rnd.Below(3);
            const bool bOnValuationDay = rnd.Below(6) == 0;
            const bool bBefore = rnd.Below(2) == 0;
            const int nDay = bOnValuationDay ? nLast : 1 + rnd.Below(nLast - 1);
            long long nMove = 0;
            const char* pszMove = nullptr;
            if (nKind == 0 && st.nValue < kCap)
            {
                nMove = 10000 + rnd.Below(2000000);
                pszMove = "increase";
            }
            else if (nKind == 1 && st.nValue > 200000)
            {
                nMove = 1 + rnd.Below(static_cast<int>(st.nValue / 4));
                pszMove = "decrease";
            }
            auto move = [&]
            {
                if (!pszMove)
                    return;
                AppendLine(s, i, pszMove, y, m, nDay, nMove);
                st.nValue += pszMove[0] == 'i' ? nMove : -nMove;
            };
            if (!bOnValuationDay || bBefore)
                move();
            // The month's result: −3 % to +4 %, in whole cents.
            const long long nResult = st.nValue * (rnd.Below(701) - 300) / 10000;
            if (nResult >= 0)
                AppendLine(s, i, "profit", y, m, nLast, nResult);
            else
                AppendLine(s, i, "loss", y, m, nLast, -nResult);
            st.nValue += nResult;
            if (bOnValuationDay && !bBefore)
                move();
        }
    }
    return s;
}
} // namespace YieldHistory
