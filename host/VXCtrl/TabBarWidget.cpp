/*
 * Draws and measures the tabs itself, from texts kept in m_texts beside QTabBar's own. The two
 * lists must stay in step by index: whoever inserts or removes a tab makes the matching
 * InsertShownText or RemoveShownText call first. tabSizeHint gives Qt the widths for its layout,
 * and paintEvent draws into the rectangles that result.
 */
#include "host/VXCtrl/TabBarWidget.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

namespace
{
const QColor kLine(0xa9, 0xb1, 0xbd);
const QColor kAccent(0x33, 0x78, 0xd0);
constexpr int kStripHeight = 21;
} // namespace

CVXTabBar::CVXTabBar(QWidget* pParent) : QTabBar(pParent)
{
    // paintEvent draws its own line along the bottom, so Qt's base is off. Texts are not
    // shortened; tabs that do not fit are reached with the scroll buttons.
    setDrawBase(false);
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
    setFocusPolicy(Qt::TabFocus);
}

void CVXTabBar::SetShownText(int nIndex, const QString& text)
{
    if (nIndex >= 0 && nIndex < static_cast<int>(m_texts.size()))
        m_texts[static_cast<size_t>(nIndex)] = text;
    update();
}

void CVXTabBar::InsertShownText(int nIndex, const QString& text)
{
    // nIndex runs from 0 to the number of texts; that last value appends.
    m_texts.insert(m_texts.begin() + nIndex, text);
}

void CVXTabBar::RemoveShownText(int nIndex)
{
    if (nIndex >= 0 && nIndex < static_cast<int>(m_texts.size()))
        m_texts.erase(m_texts.begin() + nIndex);
}

QSize CVXTabBar::tabSizeHint(int nIndex) const
{
    const QString text =
        nIndex < static_cast<int>(m_texts.size()) ? m_texts[static_cast<size_t>(nIndex)] : QString();
    // A text 50 wide beside a button whose hint is 20 gives 50 + 18 + 20 + 2 = 90; a text 10 wide
    // without a button gives 28, raised to 40.
    int nWidth = fontMetrics().horizontalAdvance(text) + 18;
    if (QWidget* pButton = tabButton(nIndex, QTabBar::RightSide))
        nWidth += pButton->sizeHint().width() + 2;
    return QSize(std::max(nWidth, 40), kStripHeight);
}

void CVXTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xf2, 0xf4, 0xf7));
    const int nBottom = height() - 1;
    painter.setPen(kLine);
    // Drawn before the tabs, whose fills cover it, so it shows beside them and not beneath.
    painter.drawLine(0, nBottom, width(), nBottom);
    for (int i = 0; i < count(); ++i)
    {
        const bool bCurrent = i == currentIndex();
        QRect tab = tabRect(i);
        // The other tabs start 2 pixels lower, so the current one stands out.
        if (!bCurrent)
            tab.setTop(tab.top() + 2);
        tab.setBottom(nBottom);
        if (bCurrent)
        {
            painter.fillRect(tab.adjusted(0, 0, 0, 1), Qt::white);
        }
        else
        {
            QLinearGradient gradient(tab.topLeft(), tab.bottomLeft());
            gradient.setColorAt(0.0, QColor(0xf1, 0xf3, 0xf6));
            gradient.setColorAt(1.0, QColor(0xdc, 0xe1, 0xe8));
            painter.fillRect(tab, gradient);
        }
        painter.setPen(kLine);
        painter.drawLine(tab.topLeft(), tab.bottomLeft());
        painter.drawLine(tab.topRight(), tab.bottomRight());
        painter.drawLine(tab.topLeft(), tab.topRight());
        // Painted after the outline, so that the accent covers its top edge between the two side
        // lines.
        if (bCurrent)
            painter.fillRect(QRect(tab.left() + 1, tab.top(), tab.width() - 2, 2), kAccent);

        QRect textRect = tab.adjusted(1, 0, -1, 0);
        if (QWidget* pButton = tabButton(i, QTabBar::RightSide); pButton && pButton->isVisible())
            textRect.setRight(pButton->geometry().left() - 1);
        painter.setPen(bCurrent ? QColor(0x10, 0x10, 0x10) : QColor(0x44, 0x4a, 0x55));
        const QString text =
            i < static_cast<int>(m_texts.size()) ? m_texts[static_cast<size_t>(i)] : QString();
        // Without a mnemonic flag drawText shows "&" as it is, so the text needs no doubling here.
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);
        // The keyboard is on the tabs: the current one says so with a dotted frame round its text.
        if (bCurrent && hasFocus())
        {
            painter.setPen(QPen(kAccent, 1, Qt::DotLine));
            painter.drawRect(textRect.adjusted(3, 4, -4, -3));
        }
    }
}
