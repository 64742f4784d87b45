#include "main/InvestMainLayout.h"

#include "host/KSGrid/KestrelGrid.h"
#include "frame/InvestSettings.h"
#include "frame/OutputWndLayout.h"
#include "frame/SplitWndLayout.h"
#include "frame/StackWndLayout.h"
#include "frame/WndLayoutMgr.h"

#include <algorithm>
#include <cmath>

namespace
{

struct ListColumn
{
    const char* pszKey;
    int nCol;
    int nDefault;
};

// In the order in which they are applied and stored. The two amount columns start wider than the
// name's neighbours: at 100 pixels the screen's font cut a seven-figure amount with a three-letter sign
// ("HK$ 1,500,000.00") short; the keys stay, so a width a person dragged is kept.
constexpr ListColumn kListColumns[] = {
    {"Invest_GCW_Date", 3, 90},
    {"Invest_GCW_StartMoney", 4, 115},
    {"Invest_GCW_Name", 1, 200},
    {"Invest_GCW_Worth", 2, 115},
};

constexpr char kKeyGroupBar[] = "Invest_MoveBar_Group";
constexpr char kKeyDetailBar[] = "Invest_MoveBar_Detail";

// The upper pane's share in whole per cent, truncated. A share read back from a stored whole number
// (57 of 100) comes out a hair below it in binary (56.999...); without the tolerance the bar would
// creep up by a per cent every time the window is opened and closed.
int PercentTruncated(double dRatio)
{
    return static_cast<int>(std::trunc(dRatio * 100.0 + 1e-9));
}

} // namespace

void CInvestMainLayout::Build(CWndLayoutMgr& mgr)
{
    m_pStack = new CStackWndLayout(2);
    m_pStack->SetPane(0, new COutputWndLayout(kLeafList), true);
    m_pStack->SetPane(1, new COutputWndLayout(kLeafDetail), true);
    m_pStack->SetPaneWeight(0, 55.0);
    m_pStack->SetPaneWeight(1, 45.0);

    m_pRoot = new CSplitWndLayout(1, m_pStack, new COutputWndLayout(kLeafTree), true);
    mgr.SetRoot(m_pRoot, true);
    m_pRoot->SetFirstMinSize(kListMinWidth);
    m_pRoot->SetSecondMinSize(kTreeMinWidth);
}

void CInvestMainLayout::AppIni(CKestrelGrid* pList)
{
    if (pList)
        for (const ListColumn& col : kListColumns)
            InvestApplyGridColWidth(*pList, col.nCol, col.pszKey, col.nDefault);
    if (!m_pRoot || !m_pStack)
        return;

    int nTreeWidth = InvestReadSetting(kKeyGroupBar, kDefaultTreeWidth);
    nTreeWidth = std::max(nTreeWidth, m_pRoot->GetSecondMinSize());
    m_pRoot->SetBarPos(nTreeWidth);

    const int nPercent =
        std::clamp(InvestReadSetting(kKeyDetailBar, kDefaultListPercent), kMinListPercent, kMaxListPercent);
    m_pStack->SetPaneWeight(0, nPercent);
    m_pStack->SetPaneWeight(1, 100 - nPercent);
}

void CInvestMainLayout::WriteParam(CKestrelGrid* pList) const
{
    if (pList)
        for (const ListColumn& col : kListColumns)
            InvestWriteGridColWidth(*pList, col.nCol, col.pszKey);
    if (!m_pRoot || !m_pStack)
        return;
    InvestWriteSetting(kKeyGroupBar, m_pRoot->GetBarPos());
    InvestWriteSetting(kKeyDetailBar, PercentTruncated(m_pStack->GetPaneRatio(0)));
}
