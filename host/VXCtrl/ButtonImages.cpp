/*
 * Paints the button pictures in code with QPainter, so no image files are needed.
 * VXDrawButtonPicture maps a 20 by 20 unit square onto the pixmap, and the drawing functions use
 * coordinates in that square, whatever the final size. VXAddButtonPictures puts the pictures into
 * an image list in index order, which is how a button's picture number finds its drawing. Within a
 * picture, later shapes cover earlier ones, so the order of the calls matters.
 */
#include "host/VXCtrl/ButtonImages.h"

#include "platform/ui/ImageList.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace
{
const QColor kOutline(0x4f, 0x5d, 0x72);

// A sheet of paper with a folded corner, the base of "new" and "change".
void DrawPage(QPainter& p, const QRectF& r)
{
    // The fold is a share of the width: on the 11-unit pages used below it is 4.18 units.
    const qreal fold = r.width() * 0.38;
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    QLinearGradient paper(r.topLeft(), r.bottomRight());
    paper.setColorAt(0.0, Qt::white);
    paper.setColorAt(1.0, QColor(0xe6, 0xeb, 0xf2));
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(paper);
    p.drawPath(page);
    // The path is left open on purpose of the outline: filling closes it anyway, while the pen
    // draws only the two inner edges, the diagonal being part of the page already.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(0xd3, 0xda, 0xe4));
    p.drawPath(corner);
    // Lines of text on the page.
    p.setPen(QPen(QColor(0xa4, 0xae, 0xbc), 1.0));
    // For a page from 1.5 to 16.5 this gives lines at 8.18, 10.68 and 13.18; the next, 15.68,
    // would come too close to the lower edge.
    for (qreal y = r.top() + fold + 2.5; y < r.bottom() - 1.5; y += 2.5)
        p.drawLine(QPointF(r.left() + 2.0, y), QPointF(r.right() - 2.0, y));
}

void DrawNew(QPainter& p)
{
    DrawPage(p, QRectF(3.5, 1.5, 11, 15));
    // A green badge with a plus: something is added.
    const QPointF c(14.5, 14.5);
    // The gradient's centre is shifted up and to the left of the badge, which puts the highlight
    // there.
    QRadialGradient badge(c - QPointF(1.5, 1.5), 6.0);
    badge.setColorAt(0.0, QColor(0x6c, 0xd1, 0x6a));
    badge.setColorAt(1.0, QColor(0x23, 0x8b, 0x2e));
    p.setPen(QPen(QColor(0x1b, 0x6e, 0x24), 1.0));
    p.setBrush(badge);
    // The radius of 4.8 plus half the pen reaches 19.8, just inside the 20-unit square. A larger
    // badge would be cut off.
    p.drawEllipse(c, 4.8, 4.8);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - 2.4, c.y()), QPointF(c.x() + 2.4, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - 2.4), QPointF(c.x(), c.y() + 2.4));
}

void DrawChange(QPainter& p)
{
    DrawPage(p, QRectF(2.5, 1.5, 11, 15));
    // A pencil across the page, writing towards the lower left.
    p.save();
    // From here on the pencil is drawn lying along the x axis around its own origin. The turn of
    // -45 degrees makes negative x point to the lower left, so the tip at (-9.5, 0) lands near
    // (4.8, 17.7). restore() below brings the unturned coordinates back.
    p.translate(11.5, 11.0);
    p.rotate(-45.0);
    const QRectF body(-6.0, -2.0, 10.0, 4.0);
    QLinearGradient wood(body.topLeft(), body.bottomLeft());
    wood.setColorAt(0.0, QColor(0xff, 0xd5, 0x4f));
    wood.setColorAt(1.0, QColor(0xe0, 0x96, 0x12));
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x0a), 0.9));
    p.setBrush(wood);
    p.drawRect(body);
    p.setBrush(QColor(0xe8, 0x8a, 0x9a)); // the rubber
    p.drawRect(QRectF(4.0, -2.0, 2.6, 4.0));
    QPainterPath tip;
    tip.moveTo(-6.0, -2.0);
    tip.lineTo(-9.5, 0.0);
    tip.lineTo(-6.0, 2.0);
    tip.closeSubpath();
    p.setBrush(QColor(0xf5, 0xe1, 0xb8));
    p.drawPath(tip);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x33, 0x33, 0x33));
    p.drawEllipse(QPointF(-9.0, 0.0), 0.8, 0.8);
    p.restore();
}

void DrawDelete(QPainter& p)
{
    // A bold red cross, darker at its edge so it reads on light and grey buttons.
    const QLineF a(5.0, 5.0, 15.0, 15.0);
    const QLineF b(15.0, 5.0, 5.0, 15.0);
    // Both dark strokes come before both red ones; finishing one diagonal first would let the
    // second dark stroke cut across its red. The widths 4.4 and 2.8 leave an edge of 0.8 on each
    // side.
    p.setPen(QPen(QColor(0x8e, 0x1b, 0x1b), 4.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a);
    p.drawLine(b);
    p.setPen(QPen(QColor(0xe0, 0x3c, 0x3c), 2.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a);
    p.drawLine(b);
}

void DrawPrint(QPainter& p)
{
    // The sheet going in at the back.
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(Qt::white);
    // Reaches down to 8.5, while the body drawn next starts at 7.5 and hides the lower edge, so
    // the sheet seems to stand in the printer.
    p.drawRect(QRectF(5.5, 1.5, 9, 7));
    // The printer's body.
    QLinearGradient metal(0, 7, 0, 15);
    metal.setColorAt(0.0, QColor(0xb9, 0xc2, 0xce));
    metal.setColorAt(1.0, QColor(0x6e, 0x7a, 0x8a));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(1.5, 7.5, 17, 7.5), 1.8, 1.8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3c, 0xc2, 0x4a)); // power light
    p.drawEllipse(QPointF(15.5, 10.0), 1.0, 1.0);
    // The printed sheet coming out at the front.
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 12.5, 11, 6));
    p.setPen(QPen(QColor(0x8d, 0x98, 0xa8), 1.0));
    p.drawLine(QPointF(6.5, 14.5), QPointF(13.5, 14.5));
    p.drawLine(QPointF(6.5, 16.5), QPointF(11.5, 16.5));
}

void DrawExport(QPainter& p)
{
    // A small worksheet: a green header band over a grid of cells.
    const QRectF sheet(1.5, 2.5, 12, 14);
    p.setPen(QPen(QColor(0x1d, 0x6b, 0x3a), 1.0));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x21, 0x8c, 0x4b));
    // Lies half a unit inside the sheet's rectangle, so the dark outline stays visible around the
    // band.
    p.drawRect(QRectF(2.0, 3.0, 11, 3));
    p.setPen(QPen(QColor(0x9c, 0xc9, 0xab), 1.0));
    // Gives lines at 8.5, 11 and 13.5; 16 is excluded, which leaves four rows of 2.5 units under
    // the header.
    for (qreal y = 8.5; y < 16.0; y += 2.5)
        p.drawLine(QPointF(2.0, y), QPointF(13.0, y));
    p.drawLine(QPointF(6.0, 6.0), QPointF(6.0, 16.0));
    p.drawLine(QPointF(10.0, 6.0), QPointF(10.0, 16.0));
    // An arrow leaving the sheet to the right.
    QPainterPath arrow;
    // The shaft is 4 units high and the head 10, both centred on y 12.5. It starts inside the
    // sheet and is drawn last, so it covers the cells, and its tip at 19 stays within the square.
    arrow.moveTo(9.0, 10.5);
    arrow.lineTo(14.0, 10.5);
    arrow.lineTo(14.0, 7.5);
    arrow.lineTo(19.0, 12.5);
    arrow.lineTo(14.0, 17.5);
    arrow.lineTo(14.0, 14.5);
    arrow.lineTo(9.0, 14.5);
    arrow.closeSubpath();
    QLinearGradient blue(0, 7.5, 0, 17.5);
    blue.setColorAt(0.0, QColor(0x5c, 0x9d, 0xf0));
    blue.setColorAt(1.0, QColor(0x1f, 0x5f, 0xc4));
    p.setPen(QPen(QColor(0x17, 0x47, 0x94), 1.0));
    p.setBrush(blue);
    p.drawPath(arrow);
}
} // namespace

QPixmap VXDrawButtonPicture(int nIndex, int nSize)
{
    // A bad index or size gives a null pixmap instead of a picture.
    if (nIndex < 0 || nIndex >= BTNIMG_COUNT || nSize <= 0)
        return QPixmap();
    QPixmap picture(nSize, nSize);
    // A new pixmap's contents are undefined; without this fill the background around the shapes
    // would not be clear.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 20-unit square, scaled to the size asked for.
    painter.scale(nSize / 20.0, nSize / 20.0);
    switch (nIndex)
    {
    case BTNIMG_NEW:
        DrawNew(painter);
        break;
    case BTNIMG_CHANGE:
        DrawChange(painter);
        break;
    case BTNIMG_DELETE:
        DrawDelete(painter);
        break;
    case BTNIMG_PRINT:
        DrawPrint(painter);
        break;
    // Takes every index in range without a case of its own, so a new picture shows the export
    // drawing until it gets one.
    default:
        DrawExport(painter);
        break;
    }
    return picture;
}

int VXAddButtonPictures(CImageList& list)
{
    // The indexes match the list positions only if the list was empty before; otherwise they are
    // shifted by what it held.
    for (int i = 0; i < BTNIMG_COUNT; ++i)
        list.Add(VXDrawButtonPicture(i));
    return BTNIMG_COUNT;
}

CImageList* VXCreateButtonImageList()
{
    // The caller owns the list. CBtnRowCtrl::SetImageList only keeps the pointer and does not
    // delete it.
    auto* pList = new CImageList;
    VXAddButtonPictures(*pList);
    return pList;
}
