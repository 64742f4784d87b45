#pragma once
// CStackWndLayout: panes stacked from top to bottom, with a horizontal move bar between neighbours.
// Each pane has a weight; the height left after the bars is shared out in proportion to them.

#include "host/VXCtrl/MoveBar.h"
#include "frame/WndLayout.h"

#include <memory>
#include <vector>

class CStackWndLayout : public CWndLayout
{
public:
    static constexpr int kFirstBarID = 1000;
    static constexpr int kBarHeight = 6;

    explicit CStackWndLayout(int nPanes);
    ~CStackWndLayout() override;

    void OnBarMove(int nBarID, int nStart, int nEnd) override;
    void Attach(CWndLayoutMgr* pMgr) override;
    void SetLayoutRect(const CRect& rect) override;

    // Puts the node into an empty pane; a filled pane keeps its node.
    void SetPane(int nIndex, CWndLayout* pNode, bool bOwned);
    void SetPaneWeight(int nIndex, double dWeight);
    double GetPaneWeight(int nIndex) const;
    // The pane's weight as a share of all weights.
    double GetPaneRatio(int nIndex) const;
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
    CWndLayout* GetPane(int nIndex) const;
    CMoveBar& GetBar(int nIndex) { return *m_bars[static_cast<size_t>(nIndex)]; }
    const CRect& GetBarRect(int nIndex) const { return m_barRects[static_cast<size_t>(nIndex)]; }

private:
    struct Pane
    {
        CWndLayout* pNode = nullptr;
        double dWeight = 1.0;
    };

    bool IsPane(int nIndex) const { return nIndex >= 0 && nIndex < GetPaneCount(); }
    int PaneTop(int nIndex) const;
    int PaneBottom(int nIndex) const;
    void LayoutPanes();

    std::vector<Pane> m_panes;
    std::vector<std::unique_ptr<CMoveBar>> m_bars;
    std::vector<CRect> m_barRects; // where each bar was last put, also before its window exists
};
