#pragma once
// CSplitWndLayout: two children side by side with a vertical move bar between them. The bar position
// counts from the left edge; the first child lies right of the bar, the second left of it.

#include "host/VXCtrl/MoveBar.h"
#include "frame/WndLayout.h"

class CSplitWndLayout : public CWndLayout
{
public:
    static constexpr int kBarID = 1001;
    static constexpr int kBarWidth = 6;

    // nOrientation 1: the bar position counts from the left edge (the only orientation in use).
    CSplitWndLayout(int nOrientation, CWndLayout* pFirst, CWndLayout* pSecond, bool bOwned);

    void OnBarMove(int nBarID, int nStart, int nEnd) override;
    void Attach(CWndLayoutMgr* pMgr) override;
    void SetLayoutRect(const CRect& rect) override;

    void SetBarPos(int nPos);
    // The width left of the bar as the bar stands now (less than the stored position while the
    // window is too narrow for it).
    int GetBarPos() const;
    // Least width right of the bar; kept on every resize by moving the bar left.
    void SetFirstMinSize(int nMin);
    // Least width left of the bar; moves the bar right when it stands closer to the edge.
    void SetSecondMinSize(int nMin);
    int GetSecondMinSize() const;
    CWndLayout* GetFirst() const { return m_pFirst; }
    CWndLayout* GetSecond() const { return m_pSecond; }
    CMoveBar& GetBar() { return m_bar; }
    int GetOrientation() const { return m_nOrientation; }

private:
    void PlaceBar(int nLeft);
    void LayoutChildren();

    CWndLayout* m_pFirst;
    CWndLayout* m_pSecond;
    CMoveBar m_bar;
    int m_nOrientation;
    int m_nBarPos = 0;
    CRect m_rcBar; // where the bar was last put, also before its window exists
};
