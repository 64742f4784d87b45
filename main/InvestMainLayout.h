#pragma once
// The main window's layout: the group tree left of a vertical bar; right of it the button row and
// the investment list above a horizontal bar and the containers below it. Also the main window's
// remembered bar positions and list column widths.

class CKestrelGrid;
class CSplitWndLayout;
class CStackWndLayout;
class CWndLayoutMgr;

class CInvestMainLayout
{
public:
    // Leaf identifiers: the windows that the main window places for each leaf.
    static constexpr int kLeafTree = 1;       // the group tree
    static constexpr int kLeafList = 2;       // the button row and the investment list
    static constexpr int kLeafDetail = 3;     // the case container and the group container
    static constexpr int kListMinWidth = 350; // right of the tree's bar
    static constexpr int kTreeMinWidth = 120; // left of it
    static constexpr int kDefaultTreeWidth = 160;
    static constexpr int kDefaultListPercent = 55;
    static constexpr int kMinListPercent = 20;
    static constexpr int kMaxListPercent = 80;

    // Builds the tree of nodes and installs it as the manager's root (the manager owns it); the
    // layout is laid out at once in the owner's client rectangle.
    void Build(CWndLayoutMgr& mgr);

    // Applies the stored column widths of the list (when there is one) and the stored bar positions.
    // The new pane weights take effect when the stack next gets a different rectangle.
    void AppIni(CKestrelGrid* pList);
    // Stores the list's column widths and the bar positions as they are now.
    void WriteParam(CKestrelGrid* pList) const;

    // The nodes belong to the manager; valid while it keeps this root.
    CSplitWndLayout* GetRoot() const { return m_pRoot; }
    CStackWndLayout* GetStack() const { return m_pStack; }

private:
    CSplitWndLayout* m_pRoot = nullptr;
    CStackWndLayout* m_pStack = nullptr;
};
