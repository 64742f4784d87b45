#include "host/PubModule/VXVariant.h"

#include <gtest/gtest.h>

#include <cstdint>

// Taken while static objects are built, as the module does when it loads.
static CVXVariant* const g_pEarly = &VXGetVariant();

TEST(VXVariantTest, OneContextForTheProcessWithItsMembersInOrder)
{
    EXPECT_EQ(g_pEarly, &VXGetVariant());
    CVXVariant& v = VXGetVariant();
    EXPECT_FALSE(v.m_connection.IsOpen());
    EXPECT_FALSE(v.m_recordset.IsOpen());
    EXPECT_EQ(v.m_pImageList, nullptr);
    // The members lie in the order the module expects them.
    auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    EXPECT_LT(at(&v.m_strIniFile), at(&v.m_connection));
    EXPECT_LT(at(&v.m_connection), at(&v.m_recordset));
    EXPECT_LT(at(&v.m_recordset), at(&v.m_pImageList));
}
