/*
 * Keeps the row's buttons and separators as a list of items and mirrors them in Qt widgets while a
 * window exists. Items added earlier are turned into widgets by CreateWidget, later ones at once,
 * both through AddItemWidget. The item holds the enabled state, and the widget only follows it.
 * Clicks, PressItem and the context menu all end in OnButtonClicked, which checks that state
 * before it calls the owner.
 */
#include "host/VXCtrl/BtnRowCtrl.h"

#include "platform/Seam.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/UiText.h"

#include <QBoxLayout>
#include <QFrame>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace
{
// The band behind the buttons: a light gradient with a line at the bottom that separates it from the
// list below.
class CBtnRowWidget : public QWidget
{
public:
    explicit CBtnRowWidget(QWidget* pParent) : QWidget(pParent)
    {
        auto* pLayout = new QHBoxLayout(this);
        pLayout->setContentsMargins(4, 3, 4, 4);
        pLayout->setSpacing(2);
        // This stretch must stay the last entry of the layout; Append relies on it.
        pLayout->addStretch(1);
    }
    // Before the closing stretch, so that the buttons stay on the left.
    void Append(QWidget* pWidget)
    {
        // The cast is valid because the constructor installs a QHBoxLayout. With only the stretch
        // present, count() is 1 and the first widget goes to index 0, the next to index 1.
        auto* pLayout = static_cast<QHBoxLayout*>(layout());
        pLayout->insertWidget(pLayout->count() - 1, pWidget, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0.0, QColor(0xfa, 0xfb, 0xfd));
        gradient.setColorAt(1.0, QColor(0xe6, 0xea, 0xf0));
        painter.fillRect(rect(), gradient);
        painter.setPen(QColor(0xc3, 0xc9, 0xd3));
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }
};

constexpr int kButtonHeight = 32;
} // namespace

CBtnRowCtrl::CBtnRowCtrl() = default;

CBtnRowCtrl::~CBtnRowCtrl()
{
    // Cleared first so that nothing during the teardown can call the owner. The window is
    // destroyed here, while m_items still exists, because the buttons' destroyed handlers write to
    // it.
    m_pInterface = nullptr;
    DestroyWindow();
}

QWidget* CBtnRowCtrl::CreateWidget(QWidget* pParentWidget)
{
    auto* pRow = new CBtnRowWidget(pParentWidget);
    for (CItem& item : m_items)
        AddItemWidget(pRow, item);
    return pRow;
}

void CBtnRowCtrl::AddItemWidget(QWidget* pRow, CItem& item)
{
    // pRow must be the widget made by CreateWidget; the cast is not checked.
    auto* pBand = static_cast<CBtnRowWidget*>(pRow);
    if (item.bSeparator)
    {
        auto* pLine = new QFrame(pBand);
        pLine->setFrameShape(QFrame::VLine);
        pLine->setFrameShadow(QFrame::Sunken);
        pLine->setFixedHeight(kButtonHeight - 8);
        pBand->Append(pLine);
        item.pWidget = pLine;
        return;
    }
    auto* pButton = new QToolButton(pBand);
    pButton->setText(VXToQString(item.text));
    pButton->setAutoRaise(true);
    // Like a toolbar: pressing a button leaves the keyboard focus (and the list's selection) alone.
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setMinimumHeight(kButtonHeight);
    pButton->setMinimumWidth(48);
    pButton->setEnabled(item.bEnabled);
    // The id is copied for the click handler: a later AddItem can reallocate m_items, and a
    // captured item reference would then dangle. The destroyed handler searches by button address
    // for the same reason.
    const long nID = item.nID;
    QObject::connect(pButton, &QToolButton::clicked, pButton, [this, nID] { OnButtonClicked(nID); });
    // When the button goes with its window, forget it.
    QObject::connect(pButton, &QObject::destroyed, pBand,
                     [this, pButton]
                     {
                         for (CItem& other : m_items)
                             if (other.pWidget == pButton)
                                 other.pWidget = nullptr;
                     });
    pBand->Append(pButton);
    item.pWidget = pButton;
    // Comes after pWidget is set, since ApplyPicture finds the button through it.
    ApplyPicture(item);
}

void CBtnRowCtrl::ApplyPicture(CItem& item)
{
    // A separator's line and an item without a widget both give null, so callers can pass any
    // item.
    auto* pButton = qobject_cast<QToolButton*>(item.pWidget);
    if (pButton == nullptr)
        return;
    const QPixmap* pPicture = m_pImageList ? m_pImageList->GetImage(item.nPicture) : nullptr;
    if (pPicture == nullptr)
    {
        // The icon and the style are reset here because the button may have had a picture from an
        // earlier image list.
        pButton->setIcon(QIcon());
        pButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    pButton->setIcon(QIcon(*pPicture));
    pButton->setIconSize(pPicture->size());
    pButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void CBtnRowCtrl::SetImageList(CImageList* pImageList)
{
    // The pointer is used again for each button added later, so the list has to outlive that use.
    m_pImageList = pImageList;
    for (CItem& item : m_items)
        ApplyPicture(item);
}

void CBtnRowCtrl::AddItem(const CString& text, long nID, int nPicture, unsigned long nValue)
{
    CItem item;
    item.text = text;
    item.nID = nID;
    item.nPicture = nPicture;
    item.nValue = nValue;
    m_items.push_back(item);
    // The widget is made for the stored copy, not for the local item, so that pWidget is kept in
    // m_items.
    if (GetWidget() != nullptr)
        AddItemWidget(GetWidget(), m_items.back());
}

void CBtnRowCtrl::AddSeparator()
{
    CItem item;
    item.bSeparator = true;
    m_items.push_back(item);
    if (GetWidget() != nullptr)
        AddItemWidget(GetWidget(), m_items.back());
}

BOOL CBtnRowCtrl::EnableItem(int nID, int nEnable, int)
{
    BOOL bFound = FALSE;
    // Goes through the whole list, so buttons that share an id change together. Without a window
    // the state is only stored, and AddItemWidget applies it later.
    for (CItem& item : m_items)
    {
        if (item.bSeparator || item.nID != nID)
            continue;
        bFound = TRUE;
        item.bEnabled = nEnable != 0;
        if (item.pWidget != nullptr)
            item.pWidget->setEnabled(item.bEnabled);
    }
    return bFound;
}

bool CBtnRowCtrl::IsItemEnabled(int nID) const
{
    // The first button with the id decides, and an unknown id counts as disabled.
    for (const CItem& item : m_items)
        if (!item.bSeparator && item.nID == nID)
            return item.bEnabled;
    return false;
}

bool CBtnRowCtrl::HasItem(int nID) const
{
    for (const CItem& item : m_items)
        if (!item.bSeparator && item.nID == nID)
            return true;
    return false;
}

unsigned long CBtnRowCtrl::GetItemValue(int nID) const
{
    for (const CItem& item : m_items)
        if (!item.bSeparator && item.nID == nID)
            return item.nValue;
    // An unknown id and a stored value of 0 look the same; HasItem tells them apart.
    return 0;
}

CString CBtnRowCtrl::GetItemText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return CString();
    return m_items[static_cast<size_t>(nIndex)].text;
}

long CBtnRowCtrl::GetItemID(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return -1;
    return m_items[static_cast<size_t>(nIndex)].nID;
}

bool CBtnRowCtrl::IsSeparator(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetItemCount() && m_items[static_cast<size_t>(nIndex)].bSeparator;
}

QAbstractButton* CBtnRowCtrl::GetItemButton(int nID) const
{
    for (const CItem& item : m_items)
        if (!item.bSeparator && item.nID == nID)
            return qobject_cast<QAbstractButton*>(item.pWidget);
    return nullptr;
}

bool CBtnRowCtrl::PressItem(int nID)
{
    if (!HasItem(nID) || !IsItemEnabled(nID))
        return false;
    // Calls the handler directly instead of clicking the widget, so it works without a window too.
    OnButtonClicked(nID);
    return true;
}

int CBtnRowCtrl::FindItem(const CString& text) const
{
    for (const CItem& item : m_items)
        if (!item.bSeparator && item.text == text)
            return static_cast<int>(item.nID);
    return -1;
}

int CBtnRowCtrl::TrackPopupMenu(const CPoint& ptScreen)
{
    std::vector<CMenuItem> menu;
    for (const CItem& item : m_items)
    {
        // No separator first, last or twice in a row.
        if (item.bSeparator)
        {
            // Id 0 marks a separator in the menu. For separator, New, separator, separator,
            // Delete, separator, the first is dropped because the menu is still empty, the second
            // of the pair because one was just added, and the last is removed after the loop. A
            // button with id 0 would be mistaken for a separator.
            if (!menu.empty() && menu.back().nID != 0)
                menu.push_back(CMenuItem{});
            continue;
        }
        menu.push_back(CMenuItem{static_cast<int>(item.nID), item.text, item.bEnabled});
    }
    if (!menu.empty() && menu.back().nID == 0)
        menu.pop_back();
    if (menu.empty())
        return 0;
    const int nChosen = VXGetUserSeam().PopupMenu(menu, ptScreen);
    // PressItem checks the state once more, so an entry it refuses is reported as 0.
    return nChosen != 0 && PressItem(nChosen) ? nChosen : 0;
}

CBtnRowCtrl* CBtnRowCtrl::FromRowWidget(const QWidget* pWidget)
{
    return dynamic_cast<CBtnRowCtrl*>(CWnd::FromWidget(pWidget));
}

void CBtnRowCtrl::OnButtonClicked(long nID)
{
    // A button disabled meanwhile (by the owner, from an earlier press) does not fire.
    if (!IsItemEnabled(static_cast<int>(nID)) || IsDestroying())
        return;
    if (m_pInterface != nullptr)
        m_pInterface->On_BtnRowCtrl_OnButtonDown(this, static_cast<int>(nID));
}
