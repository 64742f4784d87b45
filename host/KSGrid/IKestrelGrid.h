#pragma once
// The grid's callbacks to the window that owns it. Every callback has a default that does nothing,
// so an owner answers only what it reacts to.

class IKestrelGrid
{
public:
    virtual ~IKestrelGrid() = default;

    // The focus row moved (by mouse, keyboard or code). nOldRow is the row that had the focus before
    // (-1: none), nNewRow the row that has it now (-1: none), which GetFocusRow also answers by then.
    virtual void OnGridChangeSel(int nCtrlID, int nOldRow, int nNewRow)
    {
        (void)nCtrlID;
        (void)nOldRow;
        (void)nNewRow;
    }
    // A data cell was double-clicked.
    virtual void OnGridDblClick(int nCtrlID, int nRow, int nCol)
    {
        (void)nCtrlID;
        (void)nRow;
        (void)nCol;
    }
    // The user dragged a column to a new width (the grid already holds it).
    virtual void OnGridColWidthChanged(int nCtrlID, int nCol, int nWidth)
    {
        (void)nCtrlID;
        (void)nCol;
        (void)nWidth;
    }
};
