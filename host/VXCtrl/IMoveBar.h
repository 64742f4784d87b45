#pragma once
// The move bar's callback: the user has dragged the bar to a new place.

class IMoveBar
{
public:
    virtual ~IMoveBar() = default;
    // nID is the bar's control id; nStart and nEnd its new left and right edges (a vertical bar) or
    // top and bottom edges (a horizontal bar), in the parent window's client coordinates.
    virtual void OnBarMove(int nID, int nStart, int nEnd)
    {
        (void)nID;
        (void)nStart;
        (void)nEnd;
    }
};
