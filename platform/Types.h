/*
 * Defines integer aliases, packed colour helpers and small point, size and rectangle structs. The
 * structs are plain values that start at zero and compare member by member. A rectangle's right
 * and bottom edges lie just outside it, and its size, emptiness and hit tests all rely on that.
 */
#pragma once
// The few plain types of the window framework that the module's code is written in.

#include <cstdint>

using BOOL = int;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using COLORREF = std::uint32_t; // 0x00BBGGRR
using LPCTSTR = const char*;

// An opaque position in a CList; null means "before the first" or "past the last".
struct __POSITION
{
};
using POSITION = __POSITION*;

constexpr COLORREF RGB(int r, int g, int b)
{
    // Each part is cut to its low 8 bits so that it cannot spill into its neighbour: RGB(1, 2, 3)
    // is 0x030201, and a part of 256 counts as 0.
    return static_cast<COLORREF>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr int GetRValue(COLORREF c)
{
    return static_cast<int>(c & 0xff);
}
constexpr int GetGValue(COLORREF c)
{
    return static_cast<int>((c >> 8) & 0xff);
}
constexpr int GetBValue(COLORREF c)
{
    return static_cast<int>((c >> 16) & 0xff);
}

struct CPoint
{
    int x = 0;
    int y = 0;
    CPoint() = default;
    CPoint(int px, int py) : x(px), y(py) {}
    bool operator==(const CPoint&) const = default;
};

struct CSize
{
    int cx = 0;
    int cy = 0;
    CSize() = default;
    CSize(int w, int h) : cx(w), cy(h) {}
    bool operator==(const CSize&) const = default;
};

struct CRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    CRect() = default;
    CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    // Negative when the edges are swapped; nothing here puts them in order.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // A rectangle from 0 to 10 holds x = 9 but not x = 10, so two adjoining rectangles share no
    // point.
    bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void OffsetRect(int dx, int dy)
    {
        // Opposite edges move by the same amount, so width and height stay the same.
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    bool operator==(const CRect&) const = default;
};
