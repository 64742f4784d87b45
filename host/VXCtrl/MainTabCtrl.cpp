/*
 * Keeps the tab texts in m_texts and mirrors them in a CVXTabBar while one exists. Texts added
 * before the window wait until CreateWidget builds the bar from them; later calls change the texts
 * first and then the bar. The selection lives in the bar alone.
 */
#include "host/VXCtrl/MainTabCtrl.h"

#include "host/VXCtrl/TabBarWidget.h"
#include "platform/ui/UiText.h"

namespace
{
void InsertTab(CVXTabBar* pBar, int nIndex, const CString& text)
{
    // The shown text goes in before insertTab, because the bar measures a tab by it.
    QString shown = VXToQString(text);
    pBar->InsertShownText(nIndex, shown);
    pBar->insertTab(nIndex, shown.replace('&', "&&"));
}
} // namespace

CMainTabCtrl::CMainTabCtrl() = default;

CMainTabCtrl::~CMainTabCtrl()
{
    DestroyWindow();
}

QTabBar* CMainTabCtrl::GetTabBar() const
{
    return qobject_cast<QTabBar*>(GetWidget());
}

QWidget* CMainTabCtrl::CreateWidget(QWidget* pParentWidget)
{
    auto* pBar = new CVXTabBar(pParentWidget);
    for (int i = 0; i < GetItemCount(); ++i)
        InsertTab(pBar, i, m_texts[static_cast<size_t>(i)]);
    return pBar;
}

int CMainTabCtrl::AddItem(const CString& text)
{
    m_texts.push_back(text);
    const int nIndex = GetItemCount() - 1;
    if (auto* pBar = static_cast<CVXTabBar*>(GetTabBar()))
        InsertTab(pBar, nIndex, text);
    return nIndex;
}

void CMainTabCtrl::RemoveAllItems()
{
    m_texts.clear();
    if (auto* pBar = static_cast<CVXTabBar*>(GetTabBar()))
    {
        while (pBar->count() > 0)
        {
            pBar->RemoveShownText(pBar->count() - 1);
            pBar->removeTab(pBar->count() - 1);
        }
    }
}

CString CMainTabCtrl::GetItemText(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return CString();
    return m_texts[static_cast<size_t>(nIndex)];
}

int CMainTabCtrl::GetCurSel() const
{
    if (QTabBar* pBar = GetTabBar())
        return pBar->currentIndex();
    // Without a bar, answer the tab QTabBar makes current by itself, the first one inserted.
    return m_texts.empty() ? -1 : 0;
}
