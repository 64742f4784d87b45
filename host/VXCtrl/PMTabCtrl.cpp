/*
 * Keeps the tabs and the selection in m_tabs and m_nCurSel, with a CVXTabBar as their picture once
 * the window exists. Calls from code change the stored state and then the bar, with m_nInternal
 * raised around the bar's part; OnBarCurrentChanged ignores signals while it is above zero, so
 * only the user's choices reach the owner. A click on a close button only asks the owner, who may
 * answer with RemoveItem.
 */
#include "host/VXCtrl/PMTabCtrl.h"

#include "host/VXCtrl/TabBarWidget.h"
#include "platform/ui/UiText.h"

#include <QToolButton>

CPMTabCtrl::CPMTabCtrl() = default;

CPMTabCtrl::~CPMTabCtrl()
{
    // Cleared first, so that no signal during the teardown reaches the owner.
    m_pInterface = nullptr;
    DestroyWindow();
}

QTabBar* CPMTabCtrl::GetTabBar() const
{
    return qobject_cast<QTabBar*>(GetWidget());
}

QWidget* CPMTabCtrl::CreateWidget(QWidget* pParentWidget)
{
    auto* pBar = new CVXTabBar(pParentWidget);
    ++m_nInternal;
    for (int i = 0; i < GetItemCount(); ++i)
        InsertTabWidget(pBar, i);
    if (m_nCurSel >= 0)
        pBar->setCurrentIndex(m_nCurSel);
    --m_nInternal;
    // Connected only after the fill, so that the bar's first selection is not taken for the
    // user's. With the bar as context the connection ends when the bar does.
    QObject::connect(pBar, &QTabBar::currentChanged, pBar,
                     [this](int nIndex) { OnBarCurrentChanged(nIndex); });
    return pBar;
}

void CPMTabCtrl::InsertTabWidget(QTabBar* pBar, int nIndex)
{
    auto* pTabBar = static_cast<CVXTabBar*>(pBar);
    const QString text = VXToQString(m_tabs[static_cast<size_t>(nIndex)].text);
    // Must come before insertTab, which can ask tabSizeHint for the new tab's width.
    pTabBar->InsertShownText(nIndex, text);
    // replace works in place, hence the copy. "A&B" becomes "A&&B", which QTabBar takes as a plain
    // ampersand.
    QString escaped = text;
    pTabBar->insertTab(nIndex, escaped.replace('&', "&&"));
    UpdateCloseButton(pBar, nIndex);
}

void CPMTabCtrl::UpdateCloseButton(QTabBar* pBar, int nIndex)
{
    const bool bShow = m_tabs[static_cast<size_t>(nIndex)].bCloseButton;
    QWidget* pOld = pBar->tabButton(nIndex, QTabBar::RightSide);
    // The button is already as wanted: present and to be shown, or absent and to be hidden.
    if (bShow == (pOld != nullptr))
        return;
    if (!bShow)
    {
        pBar->setTabButton(nIndex, QTabBar::RightSide, nullptr);
        // Possibly the button whose click is being handled: let Qt delete it afterwards.
        pOld->hide();
        pOld->deleteLater();
        return;
    }
    auto* pButton = new QToolButton(pBar);
    pButton->setText(QString::fromUtf8("×"));
    pButton->setAutoRaise(true);
    pButton->setFixedSize(14, 14);
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setToolTip(QString::fromUtf8("关闭"));
    // The button itself is captured, not its index, because indexes shift when tabs before it are
    // removed.
    QObject::connect(pButton, &QToolButton::clicked, pButton, [this, pButton] { OnCloseClicked(pButton); });
    pBar->setTabButton(nIndex, QTabBar::RightSide, pButton);
}

int CPMTabCtrl::AddItem(const CString& text)
{
    CTab tab;
    tab.text = text;
    m_tabs.push_back(tab);
    const int nIndex = GetItemCount() - 1;
    // QTabBar makes the first inserted tab current by itself and signals it, so the counter goes
    // up before the insert.
    ++m_nInternal;
    if (QTabBar* pBar = GetTabBar())
        InsertTabWidget(pBar, nIndex);
    if (m_nCurSel < 0)
    {
        m_nCurSel = nIndex;
        if (QTabBar* pBar = GetTabBar())
            pBar->setCurrentIndex(nIndex);
    }
    --m_nInternal;
    return nIndex;
}

// Takes the tab out of the list, settles the selection, then brings the bar into line. With four
// tabs and 2 selected, removing 0 makes it 1, removing 3 leaves it at 2, and removing 2 leaves it
// at 2, now the former tab 3. With 3 selected, removing 3 gives min(3, 2) = 2.
BOOL CPMTabCtrl::RemoveItem(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return FALSE;
    m_tabs.erase(m_tabs.begin() + nIndex);
    // The tab to the right takes the place of a removed selected tab, the left one at the end.
    if (m_tabs.empty())
        m_nCurSel = -1;
    else if (nIndex < m_nCurSel)
        --m_nCurSel;
    else if (nIndex == m_nCurSel)
        m_nCurSel = std::min(m_nCurSel, GetItemCount() - 1);
    ++m_nInternal;
    if (auto* pBar = static_cast<CVXTabBar*>(GetTabBar()))
    {
        pBar->RemoveShownText(nIndex);
        pBar->removeTab(nIndex);
        // removeTab may choose a current tab by Qt's own rule; this puts the bar on the one
        // settled above.
        pBar->setCurrentIndex(m_nCurSel);
    }
    --m_nInternal;
    return TRUE;
}

CString CPMTabCtrl::GetItemText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return CString();
    return m_tabs[static_cast<size_t>(nIndex)].text;
}

BOOL CPMTabCtrl::SetItemData(int nIndex, DWORD_PTR nData)
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return FALSE;
    m_tabs[static_cast<size_t>(nIndex)].nData = nData;
    return TRUE;
}

DWORD_PTR CPMTabCtrl::GetItemData(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return 0;
    return m_tabs[static_cast<size_t>(nIndex)].nData;
}

int CPMTabCtrl::SetCurSel(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return -1;
    const int nPrevious = m_nCurSel;
    m_nCurSel = nIndex;
    ++m_nInternal;
    if (QTabBar* pBar = GetTabBar())
        pBar->setCurrentIndex(nIndex);
    --m_nInternal;
    return nPrevious;
}

BOOL CPMTabCtrl::ShowItemCloseButton(int nIndex, BOOL bShow)
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return FALSE;
    m_tabs[static_cast<size_t>(nIndex)].bCloseButton = bShow != FALSE;
    if (QTabBar* pBar = GetTabBar())
        UpdateCloseButton(pBar, nIndex);
    return TRUE;
}

bool CPMTabCtrl::IsItemCloseButtonShown(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetItemCount() && m_tabs[static_cast<size_t>(nIndex)].bCloseButton;
}

// The old index is saved and the new one stored before the owner is called, so both are right
// inside the callback, even if it calls SetCurSel.
void CPMTabCtrl::OnBarCurrentChanged(int nIndex)
{
    if (m_nInternal > 0)
        return;
    const int nOld = m_nCurSel;
    m_nCurSel = nIndex;
    if (nIndex != nOld && m_pInterface != nullptr && !IsDestroying())
        m_pInterface->On_PMTabCtrl_OnSelChange(this, nIndex, nOld);
}

void CPMTabCtrl::OnCloseClicked(QWidget* pButton)
{
    QTabBar* pBar = GetTabBar();
    if (pBar == nullptr || m_pInterface == nullptr || IsDestroying())
        return;
    for (int i = 0; i < pBar->count(); ++i)
    {
        if (pBar->tabButton(i, QTabBar::RightSide) == pButton)
        {
            // Return at once: the owner may remove the tab inside this call, and the loop's index
            // would no longer fit.
            m_pInterface->On_PMTabCtrl_OnCloseItem(this, i);
            return;
        }
    }
}
