#pragma once
// CBtnRowCtrl: the row of command buttons above a list. Buttons appear left to right in the order
// added, each with its picture from the image list beside its text (or text alone), and separators
// between groups. Only enabled buttons can be pressed; a press reaches the owner's IBtnRowCtrl.
//
// Items can be added before the window exists; the window shows whatever was added.

#include "host/VXCtrl/IBtnRowCtrl.h"
#include "platform/String.h"
#include "platform/Types.h"
#include "platform/ui/Wnd.h"

#include <vector>

class CImageList;
class QWidget;
class QAbstractButton;
class QToolButton;

class CBtnRowCtrl : public CWnd
{
public:
    CBtnRowCtrl();
    ~CBtnRowCtrl() override;

    // Not owned; the pictures are taken by index when the buttons are shown.
    void SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const { return m_pImageList; }
    void SetInterface(IBtnRowCtrl* pInterface) { m_pInterface = pInterface; }

    // nPicture: index into the image list, -1 for a button without a picture. nValue is the caller's
    // word, kept with the button (GetItemValue) and not otherwise used.
    void AddItem(const CString& text, long nID, int nPicture, unsigned long nValue);
    void AddSeparator();
    // Greys the buttons with that id out (enable 0) or enables them; the third value is not used.
    // FALSE when no button has that id.
    BOOL EnableItem(int nID, int nEnable, int nReserved = 0);

    bool IsItemEnabled(int nID) const;
    // As a press of the button: the owner hears it when the button is there and enabled. True when
    // it was pressed. A grid's keys and its context menu reach the page's commands this way.
    bool PressItem(int nID);
    // The first button with that text (-1: none), for commands that other windows reach by name.
    int FindItem(const CString& text) const;
    // The buttons as a context menu at a point of the screen, through the user seam: the same
    // entries, separators and enabled states; the entry chosen is pressed. The id pressed, 0: none.
    int TrackPopupMenu(const CPoint& ptScreen);
    bool HasItem(int nID) const;
    unsigned long GetItemValue(int nID) const;
    // Buttons and separators in order; a separator has the text "" and the id -1.
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CString GetItemText(int nIndex) const;
    long GetItemID(int nIndex) const;
    bool IsSeparator(int nIndex) const;
    // The button's widget (null for an unknown id or without a window), for tests and drawing.
    QAbstractButton* GetItemButton(int nID) const;
    // The button row that owns the widget (null when it is none).
    static CBtnRowCtrl* FromRowWidget(const QWidget* pWidget);

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    struct CItem
    {
        CString text;
        long nID = -1;
        int nPicture = -1;
        unsigned long nValue = 0;
        bool bSeparator = false;
        bool bEnabled = true;
        QWidget* pWidget = nullptr; // the button or the separator line, while there is a window
    };
    void AddItemWidget(QWidget* pRow, CItem& item);
    void ApplyPicture(CItem& item);
    void OnButtonClicked(long nID);

    std::vector<CItem> m_items;
    CImageList* m_pImageList = nullptr;
    IBtnRowCtrl* m_pInterface = nullptr;
};
