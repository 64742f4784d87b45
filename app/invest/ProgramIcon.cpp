/*
 * Paints a tile with three bars and a gold line above them, once for each of six pixel sizes, and
 * gathers the pictures in one QIcon. Each size is drawn afresh, not scaled from a bigger picture,
 * so edges stay sharp. QPixmap needs the Qt GUI application to exist, so call VXProgramIcon after
 * that.
 */
#include "app/invest/ProgramIcon.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace
{
QPixmap Draw(int nSize)
{
    QPixmap picture(nSize, nSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shapes below use a 64 by 64 grid: at nSize 16 the factor is 0.25 and the pen of 4 becomes 1
    // pixel wide.
    painter.scale(nSize / 64.0, nSize / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x6f, 0xb5));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.setBrush(QColor(255, 255, 255, 217));
    painter.drawRoundedRect(QRectF(12, 38, 9, 14), 1.5, 1.5);
    painter.drawRoundedRect(QRectF(27.5, 30, 9, 22), 1.5, 1.5);
    painter.drawRoundedRect(QRectF(43, 20, 9, 32), 1.5, 1.5);
    const QColor gold(0xff, 0xc8, 0x3d);
    QPen pen(gold, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF line[] = {{10, 34}, {24, 24}, {34, 27}, {52, 11}};
    painter.drawPolyline(line, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gold);
    painter.drawEllipse(QPointF(52, 11), 3.5, 3.5);
    return picture;
}
} // namespace

QIcon VXProgramIcon()
{
    QIcon icon;
    for (int nSize : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(Draw(nSize));
    return icon;
}
