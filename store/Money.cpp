#include "store/Money.h"

#include "store/Schema.h"

#include <string>

namespace
{
CString Text(std::int64_t n, bool bGrouped)
{
    const std::uint64_t a = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    std::string whole = std::to_string(a / 100);
    if (bGrouped)
        for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
            whole.insert(static_cast<size_t>(at), 1, ',');
    return CString::Formatted("%s%s.%02llu", n < 0 ? "-" : "", whole.c_str(),
                              static_cast<unsigned long long>(a % 100));
}
} // namespace

CMoney CMoney::FromConverted(__int128 n)
{
    const __int128 nUnit = RATE_UNIT;
    const __int128 nHalf = nUnit / 2;
    return CMoney(static_cast<std::int64_t>(n < 0 ? -((-n + nHalf) / nUnit) : (n + nHalf) / nUnit));
}

CString CMoney::PlainText() const
{
    return Text(m_nHundredths, false);
}

CString CMoney::GroupedText() const
{
    return Text(m_nHundredths, true);
}

CString CMoney::MaxText()
{
    return CMoney(MAX_HUNDREDTHS).GroupedText();
}
