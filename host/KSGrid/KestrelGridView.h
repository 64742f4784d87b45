#pragma once
// The grid's widgets: a table view whose headers are the fixed row and column, and a delegate that
// draws cells the way a ledger looks (white or row-coloured cells, thin grid lines, a clear selection).
// Inside the grid library only.

#include <QColor>
#include <QHeaderView>
#include <functional>
#include <QStyledItemDelegate>
#include <QTableView>

namespace KsGridLook
{
inline const QColor HeaderTop{0xfb, 0xfc, 0xfd};
inline const QColor HeaderBottom{0xe4, 0xe8, 0xee};
inline const QColor HeaderLine{0xa9, 0xb1, 0xbd};
inline const QColor HeaderText{0x1e, 0x2a, 0x3a};
inline const QColor GridLine{0xd9, 0xdd, 0xe3};
inline const QColor SelectActive{0x33, 0x78, 0xd0};
inline const QColor SelectInactive{0xc8, 0xdc, 0xf5};
inline const QColor FocusFrame{0x1d, 0x4f, 0x9c};
inline const QColor Marker{0x2f, 0x5e, 0xa8};
inline const QColor Empty{0xf4, 0xf5, 0xf7};
// A data cell's text keeps this far from the cell's left and right lines.
constexpr int CellTextLeft = 4;
constexpr int CellTextRight = 5;
} // namespace KsGridLook

class CKestrelGridHeader : public QHeaderView
{
public:
    CKestrelGridHeader(Qt::Orientation orientation, QWidget* pParent);

    // As the view's: a press on a row header selects the row and moves the focus in one action.
    std::function<void(bool)> m_fnUserAction;

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void paintSection(QPainter* pPainter, const QRect& rect, int nLogicalIndex) const override;
};

class CKestrelGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class CKestrelGridView : public QTableView
{
public:
    explicit CKestrelGridView(QWidget* pParent);

    // Called with true before and false after the view handles a mouse press or a key: the grid
    // tells its owner of a focus move once the whole action (focus and selection) is done.
    std::function<void(bool)> m_fnUserAction;
    // Return and Delete go to the owner first: true when it acted on the key.
    std::function<bool(int nKey)> m_fnCommandKey;
    // The context menu at a point of the screen, over the view's row (-1: none).
    std::function<void(int nViewRow, const QPoint& ptGlobal)> m_fnContextMenu;

protected:
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    QWidget* m_pCorner = nullptr;
};

// Draws a header section: the ledger's header band look, shared by the headers and the corner.
void VXPaintGridHeaderSection(QPainter* pPainter, const QRect& rect, const QString& text, bool bMarker);
