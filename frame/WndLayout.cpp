/*
 * Places the parts of a window as a tree of rectangles. A rectangle comes in through
 * SetLayoutRect, split and stack nodes cut it up around their bars and pass the pieces on, and an
 * output leaf hands its piece to the manager's callback. Dragging goes the other way: a bar calls
 * OnBarMove on its node, which stores the new position or weights and places its children again.
 * Attach has to come before layout, since it brings the manager a leaf reports to and the owner
 * window the bars are created in.
 */
#include "frame/WndLayout.h"

#include "frame/OutputWndLayout.h"
#include "frame/SplitWndLayout.h"
#include "frame/StackWndLayout.h"
#include "frame/WndLayoutMgr.h"
#include "platform/ui/Wnd.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// CWndLayout

CWndLayout::CWndLayout(int nID) : m_nID(nID) {}

void CWndLayout::OnBarMove(int, int, int) {}

CWndLayout::~CWndLayout()
{
    for (const ChildEntry& child : m_children)
        if (child.bOwned)
            delete child.pNode;
}

void CWndLayout::Attach(CWndLayoutMgr* pMgr)
{
    // Stored before the children are visited, and kept so that AddChild can attach later children
    // at once.
    m_pMgr = pMgr;
    for (const ChildEntry& child : m_children)
        child.pNode->Attach(pMgr);
}

void CWndLayout::SetLayoutRect(const CRect& rect)
{
    m_rect = rect;
}

void CWndLayout::AddChild(CWndLayout* pChild, bool bOwned)
{
    if (!pChild)
        return;
    // The first parent stays, even if the node is later added elsewhere.
    if (!pChild->m_pParent)
        pChild->m_pParent = this;
    m_children.push_back({pChild, bOwned});
    if (m_pMgr)
        pChild->Attach(m_pMgr);
}

// ---------------------------------------------------------------------------------------------------
// COutputWndLayout

void COutputWndLayout::SetLayoutRect(const CRect& rect)
{
    // An unchanged rectangle is not reported again, so the callback runs on real changes only.
    if (rect == m_rect)
        return;
    m_rect = rect;
    if (m_pMgr && m_pMgr->GetCallback())
        m_pMgr->GetCallback()->OnUpdateLayout(this, m_rect);
}

// ---------------------------------------------------------------------------------------------------
// CSplitWndLayout

CSplitWndLayout::CSplitWndLayout(int nOrientation, CWndLayout* pFirst, CWndLayout* pSecond, bool bOwned)
    : m_pFirst(pFirst), m_pSecond(pSecond), m_nOrientation(nOrientation), m_rcBar(0, 0, kBarWidth, 0)
{
    // No manager is set yet at this point, so the children are only recorded; Attach reaches them
    // later.
    AddChild(pFirst, bOwned);
    AddChild(pSecond, bOwned);
}

void CSplitWndLayout::Attach(CWndLayoutMgr* pMgr)
{
    CWndLayout::Attach(pMgr);
    // Attach may run more than once; the bar's window is created only the first time and only when
    // there is an owner to hold it.
    if (!m_bar.IsWindow() && pMgr && pMgr->GetOwnerWnd())
    {
        m_bar.Create(pMgr->GetOwnerWnd(), CRect(0, 0, kBarWidth, 0), kBarID, WS_CHILD | WS_VISIBLE);
        m_bar.SetInterface(this);
    }
}

void CSplitWndLayout::PlaceBar(int nLeft)
{
    // The rectangle is kept even without a window, because LayoutChildren and GetBarPos work from
    // it and not from the bar.
    m_rcBar = CRect(nLeft, m_rect.top, nLeft + kBarWidth, m_rect.bottom);
    if (m_bar.IsWindow())
        m_bar.MoveWindow(m_rcBar);
}

void CSplitWndLayout::LayoutChildren()
{
    // The first child is the part right of the bar, the second the part left of it. The bar must
    // be placed before this runs.
    if (m_pFirst)
        m_pFirst->SetLayoutRect(CRect(m_rcBar.right, m_rect.top, m_rect.right, m_rect.bottom));
    if (m_pSecond)
        m_pSecond->SetLayoutRect(CRect(m_rect.left, m_rect.top, m_rcBar.left, m_rect.bottom));
}

void CSplitWndLayout::SetLayoutRect(const CRect& rect)
{
    if (rect == m_rect)
        return;
    m_rect = rect;
    const int nWidth = m_rcBar.Width();
    // Example: in a rectangle from 0 to 500 with a bar 5 wide, a stored position of 400 leaves 95
    // on the right. If the first part needs 150, the bar goes to 500 - 150 - 5 = 345, while the
    // stored 400 stays.
    int nLeft = m_rect.left + m_nBarPos;
    // Keep the least width right of the bar by moving the bar only, not its stored position, so that
    // it goes back there once the window is wide enough again.
    const int nFirstMin = m_bar.GetRightBottomForbidWidth();
    if (m_rect.right - (nLeft + nWidth) < nFirstMin)
        nLeft = m_rect.right - nFirstMin - nWidth;
    // In a window narrower than the right part's least width alone the bar stops at the left edge:
    // the left part can shrink to nothing, never to a negative width.
    nLeft = std::max(nLeft, m_rect.left);
    PlaceBar(nLeft);
    LayoutChildren();
}

void CSplitWndLayout::SetBarPos(int nPos)
{
    m_nBarPos = nPos;
    PlaceBar(m_rect.left + nPos);
    LayoutChildren();
}

void CSplitWndLayout::OnBarMove(int, int nStart, int)
{
    // The bar reports where it now stands in the owner's coordinates; the position counts from the
    // rectangle's left edge, like GetBarPos.
    m_nBarPos = nStart - m_rect.left;
    PlaceBar(nStart);
    LayoutChildren();
}

int CSplitWndLayout::GetBarPos() const
{
    // Where the bar stands now, which can differ from the stored position after SetLayoutRect has
    // shifted it.
    return m_rcBar.left - m_rect.left;
}

void CSplitWndLayout::SetFirstMinSize(int nMin)
{
    m_bar.SetRightBottomForbidWidth(nMin);
}

void CSplitWndLayout::SetSecondMinSize(int nMin)
{
    m_bar.SetLeftTopForbidWidth(nMin);
    // A bar standing too far left is moved at once, and the minimum becomes its stored position.
    if (GetBarPos() < nMin)
        SetBarPos(nMin);
}

int CSplitWndLayout::GetSecondMinSize() const
{
    return m_bar.GetLeftTopForbidWidth();
}

// ---------------------------------------------------------------------------------------------------
// CStackWndLayout

CStackWndLayout::CStackWndLayout(int nPanes)
{
    // At least one pane, and one bar fewer than panes: bar i lies between pane i and pane i + 1.
    const int n = std::max(nPanes, 1);
    m_panes.resize(static_cast<size_t>(n));
    for (int i = 0; i < n - 1; ++i)
    {
        m_bars.push_back(std::make_unique<CMoveBar>());
        m_barRects.emplace_back(0, 0, 0, kBarHeight);
    }
}

CStackWndLayout::~CStackWndLayout() = default;

void CStackWndLayout::SetPane(int nIndex, CWndLayout* pNode, bool bOwned)
{
    if (!IsPane(nIndex) || !pNode || m_panes[static_cast<size_t>(nIndex)].pNode)
    {
        // A node handed over and refused has no other owner.
        if (bOwned)
            delete pNode;
        return;
    }
    AddChild(pNode, bOwned);
    m_panes[static_cast<size_t>(nIndex)].pNode = pNode;
}

void CStackWndLayout::SetPaneWeight(int nIndex, double dWeight)
{
    // Only stores the weight; heights follow at the next SetLayoutRect with a different rectangle.
    if (IsPane(nIndex))
        m_panes[static_cast<size_t>(nIndex)].dWeight = dWeight;
}

double CStackWndLayout::GetPaneWeight(int nIndex) const
{
    return IsPane(nIndex) ? m_panes[static_cast<size_t>(nIndex)].dWeight : 0.0;
}

double CStackWndLayout::GetPaneRatio(int nIndex) const
{
    double dTotal = 0.0;
    for (const Pane& pane : m_panes)
        dTotal += pane.dWeight;
    // Weights 1, 1 and 2 give 0.25, 0.25 and 0.5. A total of zero gives 0 instead of a division by
    // zero.
    if (!IsPane(nIndex) || dTotal == 0.0)
        return 0.0;
    return m_panes[static_cast<size_t>(nIndex)].dWeight / dTotal;
}

CWndLayout* CStackWndLayout::GetPane(int nIndex) const
{
    return IsPane(nIndex) ? m_panes[static_cast<size_t>(nIndex)].pNode : nullptr;
}

void CStackWndLayout::Attach(CWndLayoutMgr* pMgr)
{
    CWndLayout::Attach(pMgr);
    if (!pMgr || !pMgr->GetOwnerWnd())
        return;
    for (size_t i = 0; i < m_bars.size(); ++i)
    {
        CMoveBar& bar = *m_bars[i];
        if (bar.IsWindow())
            continue;
        // The ID carries the bar's index, which OnBarMove gets back by subtracting kFirstBarID.
        bar.Create(pMgr->GetOwnerWnd(), CRect(0, 0, 0, kBarHeight), kFirstBarID + static_cast<UINT>(i),
                   WS_CHILD | WS_VISIBLE);
        bar.SetType(true);
        bar.SetInterface(this);
    }
}

int CStackWndLayout::PaneTop(int nIndex) const
{
    // Pane edges are read from the bar rectangles, so those must be up to date before LayoutPanes.
    return nIndex == 0 ? m_rect.top : m_barRects[static_cast<size_t>(nIndex - 1)].bottom;
}

int CStackWndLayout::PaneBottom(int nIndex) const
{
    return nIndex == GetPaneCount() - 1 ? m_rect.bottom : m_barRects[static_cast<size_t>(nIndex)].top;
}

void CStackWndLayout::LayoutPanes()
{
    for (int i = 0; i < GetPaneCount(); ++i)
    {
        CWndLayout* pNode = m_panes[static_cast<size_t>(i)].pNode;
        if (pNode)
            pNode->SetLayoutRect(CRect(m_rect.left, PaneTop(i), m_rect.right, PaneBottom(i)));
    }
}

void CStackWndLayout::SetLayoutRect(const CRect& rect)
{
    if (rect == m_rect)
        return;
    m_rect = rect;
    const int n = GetPaneCount();
    // Example: height 312 with three panes leaves 312 - 2 * 6 = 300. Weights 1, 1 and 2 put the
    // bars at 75 and 156 below the top, and the last pane gets the remaining 150.
    const int nAvail = std::max(m_rect.Height() - (n - 1) * kBarHeight, 0);
    double dTotal = 0.0;
    for (const Pane& pane : m_panes)
        dTotal += pane.dWeight;
    // Kept as a double so that cut-off fractions do not add up from bar to bar; the last pane
    // takes up the remainder.
    double y = m_rect.top;
    for (int i = 0; i < n - 1; ++i)
    {
        if (dTotal != 0.0)
            y += m_panes[static_cast<size_t>(i)].dWeight / dTotal * nAvail;
        const int nTop = static_cast<int>(y);
        CRect& rcBar = m_barRects[static_cast<size_t>(i)];
        rcBar = CRect(m_rect.left, nTop, m_rect.right, nTop + kBarHeight);
        if (m_bars[static_cast<size_t>(i)]->IsWindow())
            m_bars[static_cast<size_t>(i)]->MoveWindow(rcBar);
        y += kBarHeight;
    }
    LayoutPanes();
}

void CStackWndLayout::OnBarMove(int nBarID, int nStart, int nEnd)
{
    const int i = nBarID - kFirstBarID;
    if (i < 0 || i >= static_cast<int>(m_bars.size()))
        return;
    CRect& rcBar = m_barRects[static_cast<size_t>(i)];
    rcBar = CRect(rcBar.left, nStart, rcBar.right, nEnd);
    m_bars[static_cast<size_t>(i)]->MoveWindow(rcBar);

    Pane& upper = m_panes[static_cast<size_t>(i)];
    Pane& lower = m_panes[static_cast<size_t>(i + 1)];
    // Only the two neighbours share out their weights anew. Their sum stays the same, so the other
    // panes keep their proportions.
    const double s = upper.dWeight + lower.dWeight;
    // A bar dragged over its neighbour leaves an empty pane, never a negative one.
    const int hUpper = std::max(PaneBottom(i) - PaneTop(i), 0);
    const int hLower = std::max(PaneBottom(i + 1) - PaneTop(i + 1), 0);
    if (hUpper + hLower > 0)
    {
        // Example: two panes of weight 1 and height 75 have their bar dragged down by 30. Heights
        // 105 and 45 give the weights 1.4 and 0.6.
        upper.dWeight = static_cast<double>(hUpper) / (hUpper + hLower) * s;
        lower.dWeight = s - upper.dWeight;
    }
    // SetLayoutRect would return early here, as the node's own rectangle has not changed.
    LayoutPanes();
}
