#pragma once
// CMoveBar: a splitter bar the user drags with the mouse (split cursor). A vertical bar (the default)
// moves left and right, a horizontal bar (SetType(true)) up and down. While dragged the bar follows
// the mouse inside its limits: its left (top) edge stays at least the left-top forbid width from the
// parent's left (top) edge, and its right (bottom) edge at least the right-bottom forbid width from
// the parent's right (bottom) edge. When a parent is too small for both, the right-bottom limit wins
// (the part after the bar keeps its room), and the bar never leaves the parent's left or top edge.
// When the drag ends the owner hears the bar's control id and its new start and end.

#include "host/VXCtrl/IMoveBar.h"
#include "platform/Types.h"
#include "platform/ui/Wnd.h"

class CMoveBar : public CWnd
{
public:
    CMoveBar();
    ~CMoveBar() override;

    void SetInterface(IMoveBar* pInterface) { m_pInterface = pInterface; }
    IMoveBar* GetInterface() const { return m_pInterface; }
    // true: the bar lies horizontally and moves up and down.
    void SetType(bool bHorizontal);
    bool IsHorizontalMode() const { return m_bHorizontal; }
    void SetLeftTopForbidWidth(int nWidth) { m_nLeftTopForbid = nWidth; }
    int GetLeftTopForbidWidth() const { return m_nLeftTopForbid; }
    void SetRightBottomForbidWidth(int nWidth) { m_nRightBottomForbid = nWidth; }
    int GetRightBottomForbidWidth() const { return m_nRightBottomForbid; }

    // Where a drag to that left (top) edge would leave the bar, after the limits.
    int ClampPosition(int nPos) const;
    // A whole drag that ends with the bar's left (top) edge at nPos: the bar moves there, kept inside
    // its limits, and the owner is told, exactly as after a drag with the mouse. Answers the new edge.
    int DragTo(int nPos);

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    friend class CMoveBarWidget;
    int CurrentPosition() const;
    void MoveTo(int nPos);
    void EndDrag(int nPos);

    IMoveBar* m_pInterface = nullptr;
    bool m_bHorizontal = false;
    int m_nLeftTopForbid = 0;
    int m_nRightBottomForbid = 0;
};
