#pragma once
// CPMTabCtrl: the tabs on top of a container's pages. Each tab has a text (shown exactly as given,
// blanks included), a word of item data and a close button that can be hidden. When the user chooses
// another tab the owner hears the new and the old index; changes made by code (AddItem, SetCurSel,
// RemoveItem) are not reported, the caller knows of them.
//
// The first tab added becomes the selected one. Tabs can be added before the window exists.

#include "host/VXCtrl/IPMTabCtrl.h"
#include "platform/String.h"
#include "platform/Types.h"
#include "platform/ui/Wnd.h"

#include <vector>

class QTabBar;

class CPMTabCtrl : public CWnd
{
public:
    CPMTabCtrl();
    ~CPMTabCtrl() override;

    void SetInterface(IPMTabCtrl* pInterface) { m_pInterface = pInterface; }
    // The index of the new tab, added at the end.
    int AddItem(const CString& text);
    BOOL RemoveItem(int nIndex);
    int GetItemCount() const { return static_cast<int>(m_tabs.size()); }
    CString GetItemText(int nIndex) const;
    BOOL SetItemData(int nIndex, DWORD_PTR nData);
    // 0 for an index without a tab.
    DWORD_PTR GetItemData(int nIndex) const;
    // -1 when no tab is selected.
    int GetCurSel() const { return m_nCurSel; }
    // Answers the previous selection; an index without a tab changes nothing and answers -1.
    int SetCurSel(int nIndex);
    // New tabs show their close button.
    BOOL ShowItemCloseButton(int nIndex, BOOL bShow);
    bool IsItemCloseButtonShown(int nIndex) const;

    QTabBar* GetTabBar() const;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    struct CTab
    {
        CString text;
        DWORD_PTR nData = 0;
        bool bCloseButton = true;
    };
    void InsertTabWidget(QTabBar* pBar, int nIndex);
    void UpdateCloseButton(QTabBar* pBar, int nIndex);
    void OnBarCurrentChanged(int nIndex);
    void OnCloseClicked(QWidget* pButton);

    std::vector<CTab> m_tabs;
    int m_nCurSel = -1;
    IPMTabCtrl* m_pInterface = nullptr;
    int m_nInternal = 0;
};
