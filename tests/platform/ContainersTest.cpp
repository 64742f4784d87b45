/*
 * Pins down what callers may rely on in the array and the linked list: growth, insertion, removal,
 * copying and walking by position. Helpers flatten a container into a std::vector, so one
 * comparison checks length, order and values together. The list is often read from both ends,
 * because a broken back link would go unnoticed in a forward walk. The tests build their own
 * containers and share no state, so they can run in any order.
 */
#include "platform/Array.h"
#include "platform/List.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
template <class T> std::vector<int> Values(const CArray<int, T>& a)
{
    std::vector<int> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(a.GetAt(i));
    return v;
}

// The loop has no step of its own because GetNext moves pos. An empty list starts at a null
// position and gives an empty vector.
std::vector<int> Forward(const CList<int, int>& l)
{
    std::vector<int> v;
    POSITION pos = l.GetHeadPosition();
    while (pos)
        v.push_back(l.GetNext(pos));
    return v;
}

// Follows the links from the tail, so a node unlinked on one side only makes this differ from
// Forward reversed.
std::vector<int> Backward(const CList<int, int>& l)
{
    std::vector<int> v;
    POSITION pos = l.GetTailPosition();
    while (pos)
        v.push_back(l.GetPrev(pos));
    return v;
}

using V = std::vector<int>;
} // namespace

TEST(CArrayTest, AddAndAccess)
{
    CArray<int, int> a;
    EXPECT_TRUE(a.IsEmpty());
    // The upper bound is the size minus one, so a loop up to it runs zero times on an empty array.
    EXPECT_EQ(a.GetUpperBound(), -1);
    // Add returns the index of the new element, not the new size.
    EXPECT_EQ(a.Add(10), 0);
    EXPECT_EQ(a.Add(20), 1);
    EXPECT_EQ(a.Add(30), 2);
    EXPECT_FALSE(a.IsEmpty());
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.GetUpperBound(), 2);
    a.SetAt(1, 21);
    a[2] = 31;
    a.ElementAt(0) += 1;
    EXPECT_EQ(Values(a), (V{11, 21, 31}));
    const CArray<int, int>& c = a;
    EXPECT_EQ(c[1], 21);
}

TEST(CArrayTest, SetSizeGrowsWithZerosAndShrinks)
{
    CArray<int, int> a;
    a.Add(5);
    a.SetSize(3);
    EXPECT_EQ(Values(a), (V{5, 0, 0}));
    a.SetSize(1);
    EXPECT_EQ(Values(a), (V{5}));
    // Pointer elements must come up null as well, so that a grown slot can be tested before use.
    CArray<double*, double*> p;
    p.SetSize(2);
    EXPECT_EQ(p[0], nullptr);
    EXPECT_EQ(p[1], nullptr);
}

// Inserts nCount copies of nValue at nIndex into an array that starts as 1, 2, 3; expected is the
// whole array afterwards.
struct InsertCase
{
    INT_PTR nIndex;
    int nValue;
    INT_PTR nCount;
    V expected;
};

TEST(CArrayTest, InsertAt)
{
    // In the last case index 5 lies beyond size 3: slots 3 and 4 are filled with zero, 9 lands at
    // 5 and the size becomes 6.
    const InsertCase cases[] = {
        {0, 9, 1, {9, 1, 2, 3}},    {1, 9, 1, {1, 9, 2, 3}},       {3, 9, 1, {1, 2, 3, 9}},
        {1, 9, 2, {1, 9, 9, 2, 3}}, {5, 9, 1, {1, 2, 3, 0, 0, 9}}, // past the end: the array grows first
    };
    for (const InsertCase& c : cases)
    {
        CArray<int, int> a;
        for (int v : {1, 2, 3})
            a.Add(v);
        a.InsertAt(c.nIndex, c.nValue, c.nCount);
        EXPECT_EQ(Values(a), c.expected) << c.nIndex << "," << c.nCount;
    }
}

TEST(CArrayTest, RemoveAtAndRemoveAll)
{
    CArray<int, int> a;
    for (int v : {1, 2, 3, 4, 5})
        a.Add(v);
    a.RemoveAt(0);
    EXPECT_EQ(Values(a), (V{2, 3, 4, 5}));
    a.RemoveAt(1, 2);
    EXPECT_EQ(Values(a), (V{2, 5}));
    a.RemoveAt(1);
    EXPECT_EQ(Values(a), (V{2}));
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetUpperBound(), -1);
}

// Both sides are changed after the copy, so shared storage would show up in one of the two
// comparisons.
TEST(CArrayTest, CopiesAreIndependent)
{
    CArray<int, int> a;
    a.Add(1);
    CArray<int, int> b(a);
    b.Add(2);
    a.SetAt(0, 7);
    EXPECT_EQ(Values(a), (V{7}));
    EXPECT_EQ(Values(b), (V{1, 2}));
}

TEST(CListTest, PositionIterationBothWays)
{
    CList<int, int> l;
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
    EXPECT_EQ(l.GetTailPosition(), nullptr);
    l.AddTail(2);
    l.AddTail(3);
    l.AddHead(1);
    EXPECT_EQ(l.GetCount(), 3);
    EXPECT_EQ(l.GetHead(), 1);
    EXPECT_EQ(l.GetTail(), 3);
    EXPECT_EQ(Forward(l), (V{1, 2, 3}));
    EXPECT_EQ(Backward(l), (V{3, 2, 1}));

    // GetNext returns the element at the position and moves on, to null past the last.
    POSITION pos = l.GetHeadPosition();
    EXPECT_EQ(l.GetNext(pos), 1);
    EXPECT_EQ(l.GetAt(pos), 2);
    // pos stands on 2 here; the two steps pass 2 and 3 and run off the end.
    l.GetNext(pos);
    l.GetNext(pos);
    EXPECT_EQ(pos, nullptr);
}

TEST(CListTest, RemoveAtWhileIterating)
{
    CList<int, int> l;
    for (int v : {1, 2, 3, 4, 5, 6})
        l.AddTail(v);
    POSITION pos = l.GetHeadPosition();
    while (pos)
    {
        // Keep the position before GetNext moves pos on. The removal then hits a node the walk has
        // already left; removing at pos itself would leave the loop standing on a node that is
        // gone.
        POSITION at = pos;
        if (l.GetNext(pos) % 2 == 0)
            l.RemoveAt(at);
    }
    EXPECT_EQ(Forward(l), (V{1, 3, 5}));
    EXPECT_EQ(Backward(l), (V{5, 3, 1}));
    l.RemoveAt(l.GetHeadPosition());
    l.RemoveAt(l.GetTailPosition());
    EXPECT_EQ(Forward(l), (V{3}));
    EXPECT_EQ(l.GetHead(), 3);
    EXPECT_EQ(l.GetTail(), 3);
    l.RemoveAt(l.GetHeadPosition());
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
    // Adding to an emptied list shows that both ends were reset; a stale tail would hang 8 on a
    // removed node.
    l.AddTail(8);
    EXPECT_EQ(Forward(l), (V{8}));
}

TEST(CListTest, InsertBeforeAndAfter)
{
    CList<int, int> l;
    POSITION two = l.AddTail(2);
    l.InsertBefore(two, 1);
    l.InsertAfter(two, 3);
    // Inserting beyond either end must also move the tail or the head, which the backward walk
    // confirms.
    l.InsertAfter(l.GetTailPosition(), 4);
    l.InsertBefore(l.GetHeadPosition(), 0);
    EXPECT_EQ(Forward(l), (V{0, 1, 2, 3, 4}));
    EXPECT_EQ(Backward(l), (V{4, 3, 2, 1, 0}));
    EXPECT_EQ(l.GetAt(l.FindIndex(3)), 3);
    // Indexes count from zero, so with five elements 5 is the first one out of range.
    EXPECT_EQ(l.FindIndex(5), nullptr);
    EXPECT_EQ(l.Find(4), l.GetTailPosition());
    EXPECT_EQ(l.Find(7), nullptr);
}

TEST(CListTest, RemoveAllAndCopies)
{
    CList<int, int> l;
    for (int v : {1, 2, 3})
        l.AddTail(v);
    CList<int, int> copy(l);
    CList<int, int> assigned;
    // The 9 shows that assignment replaces the old content and does not append to it.
    assigned.AddTail(9);
    assigned = l;
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.GetCount(), 0);
    EXPECT_EQ(Forward(copy), (V{1, 2, 3}));
    EXPECT_EQ(Forward(assigned), (V{1, 2, 3}));
    EXPECT_EQ(copy.RemoveHead(), 1);
    EXPECT_EQ(copy.RemoveTail(), 3);
    EXPECT_EQ(Forward(copy), (V{2}));
}
