#pragma once
// CWndLayout: a node of the layout tree. A node has a rectangle in the owner window's client
// coordinates and children that it places inside it; leaves report their rectangles to the manager's
// callback, which moves the real windows. Nodes that own move bars are the bars' callback.

#include "host/VXCtrl/MoveBar.h"
#include "platform/Types.h"

#include <vector>

class CWndLayoutMgr;

class CWndLayout : public IMoveBar
{
public:
    explicit CWndLayout(int nID = 0);
    CWndLayout(const CWndLayout&) = delete;
    CWndLayout& operator=(const CWndLayout&) = delete;

    // A bar of this node was dragged; plain nodes have no bars.
    void OnBarMove(int nBarID, int nStart, int nEnd) override;
    ~CWndLayout() override; // deletes the owned children
    // Remembers the manager and attaches every child.
    virtual void Attach(CWndLayoutMgr* pMgr);
    virtual void SetLayoutRect(const CRect& rect);

    // Adds a child: its parent is set if it has none yet, and it is attached at once when this node
    // already has a manager.
    void AddChild(CWndLayout* pChild, bool bOwned);

    int GetID() const { return m_nID; }
    const CRect& GetLayoutRect() const { return m_rect; }
    CWndLayoutMgr* GetMgr() const { return m_pMgr; }
    CWndLayout* GetParentLayout() const { return m_pParent; }

protected:
    struct ChildEntry
    {
        CWndLayout* pNode;
        bool bOwned;
    };

    int m_nID;
    CRect m_rect;
    CWndLayoutMgr* m_pMgr = nullptr;
    CWndLayout* m_pParent = nullptr;
    std::vector<ChildEntry> m_children;
};
