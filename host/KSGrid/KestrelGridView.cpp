/*
 * Draws the grid in its own look and turns mouse, keyboard and focus input into callbacks for the
 * owner. Headers, the corner button and further fixed cells share one painting function, so they
 * look alike; data cells are painted by the delegate from the model's roles. Presses and keys are
 * passed to Qt between a user-action callback with true and one with false, so selection signals
 * raised meanwhile can be told from changes made by code. Rows handed to the callbacks are view
 * rows, which do not count the header row.
 */
#include "host/KSGrid/KestrelGridView.h"

#include "host/KSGrid/IKestrelGrid.h"
#include "host/KSGrid/KestrelGridModel.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// Paints one header cell: gradient, right and bottom line, then either the marker or the text,
// never both. Painter state is saved and restored, so callers get their pen and hints back.
void VXPaintGridHeaderSection(QPainter* pPainter, const QRect& rect, const QString& text, bool bMarker)
{
    pPainter->save();
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, KsGridLook::HeaderTop);
    gradient.setColorAt(1.0, KsGridLook::HeaderBottom);
    pPainter->fillRect(rect, gradient);
    pPainter->setPen(KsGridLook::HeaderLine);
    pPainter->drawLine(rect.topRight(), rect.bottomRight());
    pPainter->drawLine(rect.bottomLeft(), rect.bottomRight());
    // Below 7 pixels there is no room for the triangle, and the text is tried instead. At height 7
    // the half height is 2, at 22 it reaches the cap of 5.
    if (bMarker && rect.height() >= 7)
    {
        // The focus row's marker in the row-header column, as ledgers show the current line.
        const int nSize = std::min(5, rect.height() / 2 - 1);
        const QPointF centre(rect.center().x() + 0.5, rect.center().y() + 0.5);
        QPainterPath triangle;
        triangle.moveTo(centre.x() - nSize / 2.0, centre.y() - nSize);
        triangle.lineTo(centre.x() + nSize / 2.0 + 1, centre.y());
        triangle.lineTo(centre.x() - nSize / 2.0, centre.y() + nSize);
        triangle.closeSubpath();
        pPainter->setRenderHint(QPainter::Antialiasing);
        pPainter->fillPath(triangle, KsGridLook::Marker);
    }
    else if (!text.isEmpty())
    {
        pPainter->setPen(KsGridLook::HeaderText);
        // Leaves 3 pixels on the left and 4 on the right, so a section 80 wide has 73 for text;
        // the last pixel row belongs to the bottom line.
        const QRect textRect = rect.adjusted(3, 0, -4, -1);
        const QString shown = pPainter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
        pPainter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
    pPainter->restore();
}

CKestrelGridHeader::CKestrelGridHeader(Qt::Orientation orientation, QWidget* pParent)
    : QHeaderView(orientation, pParent)
{
    // Keeps Qt from emphasising the sections of selected cells; the focus row is shown by the
    // marker instead.
    setHighlightSections(false);
    setMinimumSectionSize(1);
}

void CKestrelGridHeader::mousePressEvent(QMouseEvent* pEvent)
{
    // The base call changes the selection, so its signals arrive between the two callbacks. The
    // callback is optional and may be unset.
    if (m_fnUserAction)
        m_fnUserAction(true);
    QHeaderView::mousePressEvent(pEvent);
    if (m_fnUserAction)
        m_fnUserAction(false);
}

void CKestrelGridHeader::paintSection(QPainter* pPainter, const QRect& rect, int nLogicalIndex) const
{
    if (!rect.isValid())
        return;
    const QString text = model() ? model()->headerData(nLogicalIndex, orientation()).toString() : QString();
    bool bMarker = false;
    // A row header with text keeps its text; only an empty one can show the marker. Section and
    // current index are both model rows, so they compare directly.
    if (orientation() == Qt::Vertical && selectionModel() != nullptr && text.isEmpty())
        bMarker = selectionModel()->currentIndex().isValid() &&
                  selectionModel()->currentIndex().row() == nLogicalIndex;
    VXPaintGridHeaderSection(pPainter, rect, text, bMarker);
}

void CKestrelGridDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const QRect rect = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    // Fixed cells inside the model are drawn as headers and leave early, so their row colour and
    // selection state are never used.
    if (index.data(KsFixedRole).toBool())
    {
        VXPaintGridHeaderSection(pPainter, rect, text, false);
        return;
    }
    pPainter->save();
    const bool bSelected = (option.state & QStyle::State_Selected) != 0;
    const auto* pView = qobject_cast<const QAbstractItemView*>(option.widget);
    // Without a view there is no focus to ask about, and the cell is painted as inactive.
    const bool bActive = pView != nullptr && pView->hasFocus();
    QColor back = index.data(Qt::BackgroundRole).value<QColor>();
    QColor fore(0x10, 0x10, 0x10);
    if (bSelected)
    {
        // Selection replaces the row's own colour. White text goes only with the active colour; an
        // inactive selection keeps the dark text.
        back = bActive ? KsGridLook::SelectActive : KsGridLook::SelectInactive;
        if (bActive)
            fore = Qt::white;
    }
    pPainter->fillRect(rect, back);
    pPainter->setPen(KsGridLook::GridLine);
    pPainter->drawLine(rect.topRight(), rect.bottomRight());
    pPainter->drawLine(rect.bottomLeft(), rect.bottomRight());

    // In cell selection the focus cell is framed; in row selection the whole row already shows it.
    if (pView != nullptr && pView->selectionBehavior() == QAbstractItemView::SelectItems &&
        pView->currentIndex() == index && rect.height() > 4)
    {
        pPainter->setPen(QPen(KsGridLook::FocusFrame, 1));
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so it is shrunk
        // by one to keep the frame inside the cell.
        pPainter->drawRect(rect.adjusted(0, 0, -1, -1));
    }

    // Rows of 4 pixels or less get background and lines only, as text would not fit.
    if (!text.isEmpty() && rect.height() > 4)
    {
        const Qt::Alignment align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        const QRect textRect = rect.adjusted(KsGridLook::CellTextLeft, 0, -KsGridLook::CellTextRight, -1);
        pPainter->setPen(fore);
        pPainter->setFont(option.font);
        // Text is shortened with the metrics of the option's font, the same font it is drawn with,
        // so the result fits the rectangle.
        const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width());
        pPainter->drawText(textRect, int(align) | Qt::TextSingleLine, shown);
    }
    pPainter->restore();
}

CKestrelGridView::CKestrelGridView(QWidget* pParent) : QTableView(pParent)
{
    setHorizontalHeader(new CKestrelGridHeader(Qt::Horizontal, this));
    setVerticalHeader(new CKestrelGridHeader(Qt::Vertical, this));
    setItemDelegate(new CKestrelGridDelegate(this));
    setShowGrid(false); // the delegate draws the lines, so cells keep their full width
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next widget instead of walking the cells; focusInEvent handles
    // arriving that way.
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The corner would otherwise select the whole table when clicked.
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(false);
    // Replaces the minimum of 1 set by the header's constructor, so a column cannot be dragged
    // narrower than 4 pixels.
    horizontalHeader()->setMinimumSectionSize(4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setSectionsClickable(true);
    // The user cannot drag row heights, but code can still set them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);

    QPalette pal = viewport()->palette();
    // This colour shows where the viewport has no cells, beyond the last row and column.
    pal.setColor(QPalette::Base, KsGridLook::Empty);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);

    // The corner above the row headers is a header section too.
    if (auto* pCorner = findChild<QAbstractButton*>())
    {
        m_pCorner = pCorner;
        pCorner->installEventFilter(this);
    }
}

bool CKestrelGridView::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject == m_pCorner && pEvent->type() == QEvent::Paint)
    {
        QPainter painter(m_pCorner);
        VXPaintGridHeaderSection(&painter, m_pCorner->rect(), QString(), false);
        // Returning true stops the button's own painting, which would otherwise cover the header
        // look.
        return true;
    }
    return QTableView::eventFilter(pObject, pEvent);
}

void CKestrelGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The row marker follows the focus row; in row selection the old and new rows repaint whole.
    verticalHeader()->viewport()->update();
    viewport()->update();
}

void CKestrelGridView::mousePressEvent(QMouseEvent* pEvent)
{
    if (m_fnUserAction)
        m_fnUserAction(true);
    QTableView::mousePressEvent(pEvent);
    if (m_fnUserAction)
        m_fnUserAction(false);
}

void CKestrelGridView::contextMenuEvent(QContextMenuEvent* pEvent)
{
    // Without a handler the event keeps Qt's normal treatment.
    if (!m_fnContextMenu)
    {
        QTableView::contextMenuEvent(pEvent);
        return;
    }
    int nViewRow = -1;
    QPoint ptGlobal = pEvent->globalPos();
    // A click below the last row gives -1. So does the keyboard when there is no current index,
    // and then the event's own position is kept.
    if (pEvent->reason() == QContextMenuEvent::Mouse)
        nViewRow = rowAt(pEvent->pos().y());
    else if (currentIndex().isValid())
    {
        // From the keyboard the menu opens at the focus row, not wherever the mouse happens to be.
        nViewRow = currentIndex().row();
        // visualRect answers in viewport coordinates, so the point is mapped from the viewport,
        // not from the view with its headers.
        const QRect cell = visualRect(currentIndex());
        ptGlobal = viewport()->mapToGlobal(QPoint(cell.left() + 8, cell.bottom()));
    }
    pEvent->accept();
    m_fnContextMenu(nViewRow, ptGlobal);
}

void CKestrelGridView::focusInEvent(QFocusEvent* pEvent)
{
    // Tabbed into without a focus row: the first row takes it, selected as a click would select it,
    // so that the owner shows what the row stands for and the first key moves on from there. (Qt's
    // own choice would be an unselected row the owner never hears of as the person's.)
    const bool bByKey = pEvent->reason() == Qt::TabFocusReason || pEvent->reason() == Qt::BacktabFocusReason;
    if (bByKey && !currentIndex().isValid() && model() != nullptr && model()->rowCount() > 0 &&
        model()->columnCount() > 0)
    {
        int nRow = 0;
        // Skips rows too low to show text, stopping at the last row even if it is low too. Heights
        // 0, 3 and 22 lead to row 2.
        while (nRow + 1 < model()->rowCount() && rowHeight(nRow) <= 4)
            ++nRow;
        int nCol = 0;
        while (nCol + 1 < model()->columnCount() && isColumnHidden(nCol))
            ++nCol;
        if (m_fnUserAction)
            m_fnUserAction(true);
        const QModelIndex first = model()->index(nRow, nCol);
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        // In row selection the flag widens the selection from the one cell to its whole row.
        if (selectionBehavior() == QAbstractItemView::SelectRows)
            flags |= QItemSelectionModel::Rows;
        selectionModel()->setCurrentIndex(first, flags);
        if (m_fnUserAction)
            m_fnUserAction(false);
    }
    // Comes last so that the base class finds a current index already set and does not choose one
    // itself.
    QTableView::focusInEvent(pEvent);
}

void CKestrelGridView::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    // Command keys count only without modifiers, so Ctrl+Delete goes on to the table like any
    // other key.
    if (m_fnCommandKey && pEvent->modifiers() == Qt::NoModifier)
    {
        const int nCommand = nKey == Qt::Key_Return || nKey == Qt::Key_Enter ? KSGRID_KEY_RETURN
                             : nKey == Qt::Key_Delete                        ? KSGRID_KEY_DELETE
                                                                             : 0;
        // The handler decides: true consumes the key before any user-action callback, false lets
        // the table handle it as usual.
        if (nCommand != 0 && m_fnCommandKey(nCommand))
        {
            pEvent->accept();
            return;
        }
    }
    // Arrow keys and the like move the focus inside the base call, so they are bracketed just as a
    // mouse press is.
    if (m_fnUserAction)
        m_fnUserAction(true);
    QTableView::keyPressEvent(pEvent);
    if (m_fnUserAction)
        m_fnUserAction(false);
}
