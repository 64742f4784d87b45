#pragma once
// Helpers shared by the engine's tests.

#include "engine/InvestCompute.h"

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace EngineTest
{
// An owning change array in the form the engine takes: CArray of pointers.
class CChanges
{
public:
    CChanges() = default;
    CChanges(std::initializer_list<InvestCompute::ChangeInfo> changes)
    {
        for (const auto& c : changes)
            Add(c.dMoney, c.dTime);
    }
    void Add(double dMoney, double dTime)
    {
        m_owned.push_back(
            std::make_unique<InvestCompute::ChangeInfo>(InvestCompute::ChangeInfo{dMoney, dTime}));
        m_array.Add(m_owned.back().get());
    }
    CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*>* Get() { return &m_array; }

private:
    std::vector<std::unique_ptr<InvestCompute::ChangeInfo>> m_owned;
    CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*> m_array;
};

inline std::uint64_t Bits(double d)
{
    return std::bit_cast<std::uint64_t>(d);
}

// The distance of two doubles in units in the last place (same sign assumed).
inline std::int64_t Ulps(double a, double b)
{
    const auto ia = static_cast<std::int64_t>(Bits(a));
    const auto ib = static_cast<std::int64_t>(Bits(b));
    return ia > ib ? ia - ib : ib - ia;
}

inline constexpr double kDay = 0.0027397260273972603;
} // namespace EngineTest
