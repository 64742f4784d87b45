#pragma once
// CWndLayoutMgr: holds the root of a layout tree for one owner window. Move bars of the tree are
// created as children of the owner; leaves report their rectangles to the callback.

#include "platform/Types.h"

class CWnd;
class CWndLayout;
class COutputWndLayout;

class IVXWndLayoutMgr
{
public:
    virtual ~IVXWndLayoutMgr() = default;
    // A leaf has a new rectangle: place the windows it stands for.
    virtual void OnUpdateLayout(COutputWndLayout* pLayout, const CRect& rect) = 0;
};

class CWndLayoutMgr
{
public:
    CWndLayoutMgr(CWnd* pOwnerWnd, IVXWndLayoutMgr* pCallback);
    ~CWndLayoutMgr();
    CWndLayoutMgr(const CWndLayoutMgr&) = delete;
    CWndLayoutMgr& operator=(const CWndLayoutMgr&) = delete;

    // Replaces the root (deleting the previous one if owned), attaches the new one and lays it out in
    // the owner's client rectangle.
    void SetRoot(CWndLayout* pRoot, bool bOwned);
    // Lays the tree out in (0, 0, cx, cy); nothing happens while there is no root.
    void Resize(int cx, int cy);

    CWnd* GetOwnerWnd() const { return m_pOwnerWnd; }
    IVXWndLayoutMgr* GetCallback() const { return m_pCallback; }
    CWndLayout* GetRoot() const { return m_pRoot; }

private:
    CWnd* m_pOwnerWnd;
    IVXWndLayoutMgr* m_pCallback;
    CWndLayout* m_pRoot = nullptr;
    bool m_bOwnsRoot = false;
};
