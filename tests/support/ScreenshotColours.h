#pragma once
// How many colours a part of a window's picture holds: a drawn page has text, lines and bands; an
// empty or unpainted one has one or two.

#include <QImage>
#include <QRect>

#include <set>

inline int DistinctColours(const QImage& image, const QRect& area)
{
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}
