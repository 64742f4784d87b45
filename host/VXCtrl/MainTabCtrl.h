/*
 * Holds the tab texts in the object itself, so that tabs can be added, counted and read before a
 * widget exists.
 */
#pragma once
// CMainTabCtrl: the host's workspace tabs, one per open module view.

#include "platform/String.h"
#include "platform/ui/Wnd.h"

#include <vector>

class QTabBar;

class CMainTabCtrl : public CWnd
{
public:
    CMainTabCtrl();
    ~CMainTabCtrl() override;

    int AddItem(const CString& text);
    void RemoveAllItems();
    int GetItemCount() const { return static_cast<int>(m_texts.size()); }
    CString GetItemText(int nIndex) const;
    int GetCurSel() const;

    QTabBar* GetTabBar() const;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    // In tab order; a new bar is filled from these.
    std::vector<CString> m_texts;
};
