#pragma once
// The grid's callbacks to the window that owns it. Every callback has a default that does nothing,
// so an owner answers only what it reacts to.

#include "platform/Types.h"

// The keys a grid hands its owner before it handles them itself (the framework's key codes).
enum : int
{
    KSGRID_KEY_RETURN = 0x0D,
    KSGRID_KEY_DELETE = 0x2E,
};

class IKestrelGrid
{
public:
    virtual ~IKestrelGrid() = default;

    // The focus row moved (by mouse, keyboard or code); GetFocusRow answers the new row by then (-1:
    // none). nRow is the focus row the owner already knows of: the row before the move when the user
    // moved the focus, the new row when the owner's own call (SetFocusRow, SetRows, RemoveRow, ...)
    // moved it. So "GetFocusRow() != nRow" tells a move by the user. nPrevRow is always the row that
    // had the focus before the move (-1: none).
    virtual void OnGridChangeSel(int nCtrlID, int nRow, int nPrevRow)
    {
        (void)nCtrlID;
        (void)nRow;
        (void)nPrevRow;
    }
    // A data cell was double-clicked.
    virtual void OnGridDblClick(int nCtrlID, int nRow, int nCol)
    {
        (void)nCtrlID;
        (void)nRow;
        (void)nCol;
    }
    // Return (or Enter) or Delete was pressed in the grid. True when the owner acted on it; otherwise
    // the grid handles the key as it would.
    virtual bool OnGridKeyDown(int nCtrlID, int nKey)
    {
        (void)nCtrlID;
        (void)nKey;
        return false;
    }
    // The context menu was asked for (right mouse button, the menu key, Shift+F10) over the data row
    // nRow (-1: outside the data rows). A right click has moved the focus to that row first.
    // ptScreen is where the menu goes, in screen pixels.
    virtual void OnGridContextMenu(int nCtrlID, int nRow, CPoint ptScreen)
    {
        (void)nCtrlID;
        (void)nRow;
        (void)ptScreen;
    }
    // The user dragged a column to a new width (the grid already holds it).
    virtual void OnGridColWidthChanged(int nCtrlID, int nCol, int nWidth)
    {
        (void)nCtrlID;
        (void)nCol;
        (void)nWidth;
    }
};
