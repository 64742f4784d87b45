/*
 * Describes each set-up dialog as a table of controls and registers them all through one
 * namespace-scope object. Small helpers turn a row position into a control with the shared styles
 * and sizes; each builder fills a template made by Popup, and the entry dialogs finish with
 * AddOkCancel. The control ids are what the dialog classes bind to in DoDataExchange, so an id
 * changed here must still match there.
 */
#include "host/Setup/SetupTemplates.h"

#include "platform/Seam.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

namespace
{
constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;
constexpr DWORD kField = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// The default id 0xFFFF is the Win32 value for a static control that nobody looks up. Text that a
// dialog changes at run time needs an id of its own.
CDlgItemTemplate Text(const char* pszText, int x, int y, int r, UINT nID = 0xFFFF)
{
    return {nID, "STATIC", pszText, kVisible, CRect(x, y, r, y + 10)};
}
// Label and Field take the same y for one row: Label(…, 10) spans 12 to 22 and the field 10 to 23,
// which centres the text on the field. The label ends at 72 and the field starts at 76.
CDlgItemTemplate Label(const char* pszText, int y)
{
    return {0xFFFF, "STATIC", pszText, kVisible | SS_RIGHT, CRect(8, y + 2, 72, y + 12)};
}
// nBottom 0 means a one-line field 13 units high. A combo box passes a larger value, since by the
// Win32 convention its rectangle includes the dropped-down list.
CDlgItemTemplate Field(const char* pszClass, UINT nID, int y, int nRight, int nBottom = 0, DWORD dwExtra = 0)
{
    return {nID, pszClass, "", kField | dwExtra, CRect(76, y, nRight, nBottom ? nBottom : y + 13)};
}
CDlgItemTemplate Button(const char* pszText, UINT nID, int x, int y, int r)
{
    return {nID, "BUTTON", pszText, kButton, CRect(x, y, r, y + 15)};
}
// A host grid: a placeholder that the dialog's grid member takes over.
CDlgItemTemplate Grid(UINT nID, int x, int y, int r, int b)
{
    return {nID, "STATIC", "", kVisible, CRect(x, y, r, b)};
}
// Places the buttons from the right edge, so tmpl.size must be set first: at a width of 240, OK
// spans 122 to 174 and Cancel 180 to 232. Call it after items has been assigned, because that
// assignment replaces whatever the list held.
void AddOkCancel(CDlgTemplate& tmpl, int y, const char* pszOk = "确定")
{
    tmpl.items.push_back({IDOK, "BUTTON", pszOk, kButton | BS_DEFPUSHBUTTON,
                          CRect(tmpl.size.cx - 118, y, tmpl.size.cx - 66, y + 15)});
    tmpl.items.push_back(Button("取消", IDCANCEL, tmpl.size.cx - 60, y, tmpl.size.cx - 8));
}
CDlgTemplate Popup(UINT nID, const char* pszCaption, int cx, int cy)
{
    CDlgTemplate tmpl;
    tmpl.nID = nID;
    tmpl.sCaption = pszCaption;
    tmpl.dwStyle = WS_POPUP | WS_CAPTION;
    tmpl.size = CSize(cx, cy);
    return tmpl;
}

// The closing button carries IDOK and is the default button, so there is no Cancel: changes are
// written by the other buttons, and closing has nothing to undo.
CDlgTemplate GroupSetup()
{
    CDlgTemplate t = Popup(IDD_GROUP_SETUP_OPER, "投资分组", 340, 230);
    t.items = {
        Text("投资分组：", 8, 6, 160),
        {IDC_GROUP_TREE, "SysTreeView32", "",
         kField | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
         CRect(8, 18, 164, 184)},
        Button("新建分组…", IDC_GROUP_NEW, 8, 190, 58),
        Button("改名…", IDC_GROUP_RENAME, 62, 190, 110),
        Button("删除", IDC_GROUP_DELETE, 114, 190, 164),
        Text("直接属于该分组的投资（勾选后保存）：", 174, 6, 332, IDC_GROUP_MEMBERS_LABEL),
        {IDC_GROUP_INVESTS, "LISTBOX", "", kField, CRect(174, 18, 332, 184)},
        Button("保存成员", IDC_GROUP_SAVE_MEMBERS, 174, 190, 230),
        {IDOK, "BUTTON", "关闭", kButton | BS_DEFPUSHBUTTON, CRect(280, 208, 332, 223)},
    };
    return t;
}

// Two list-and-buttons halves, 8 to 208 and 216 to 372. Both grids share the top 18 and the bottom
// 184, so the button row at 190 lies below either one, which is what CSetupDlg_Oper::OnSize looks
// at when it moves controls down.
CDlgTemplate CurrencySetup()
{
    CDlgTemplate t = Popup(IDD_CURRENCY_SETUP_OPER, "币种与汇率", 380, 230);
    t.items = {
        Text("币种：", 8, 6, 200),
        Grid(IDC_CURRENCY_GRID, 8, 18, 208, 184),
        Button("新增币种…", IDC_CURRENCY_NEW, 8, 190, 64),
        Button("修改币种…", IDC_CURRENCY_CHANGE, 68, 190, 124),
        Text("汇率：", 216, 6, 372, IDC_RATE_LABEL),
        Grid(IDC_RATE_GRID, 216, 18, 372, 184),
        Button("新增汇率…", IDC_RATE_NEW, 216, 190, 266),
        Button("修改汇率…", IDC_RATE_CHANGE, 270, 190, 320),
        Button("删除汇率", IDC_RATE_DELETE, 324, 190, 372),
        {IDOK, "BUTTON", "关闭", kButton | BS_DEFPUSHBUTTON, CRect(320, 208, 372, 223)},
    };
    return t;
}

// Rows are 18 units apart (10, 28, 46, 64), and the buttons follow at 82. The combo box's bottom
// of 120 lies beyond the dialog's height of 104 because it only measures the open list.
CDlgTemplate CurrencyEntry()
{
    CDlgTemplate t = Popup(IDD_CURRENCY_AE_OPER, "币种", 240, 104);
    t.items = {
        Label("名称：", 10),
        Field("EDIT", IDC_CURRENCY_NAME, 10, 160),
        Label("符号：", 28),
        Field("EDIT", IDC_CURRENCY_SIGN, 28, 160),
        Label("显示格式：", 46),
        Field("COMBOBOX", IDC_CURRENCY_FORMAT, 46, 232, 120, CBS_DROPDOWNLIST),
        {IDC_CURRENCY_MAIN, "BUTTON", "主币种（其它币种的汇率以它为单位）", kButton | BS_AUTOCHECKBOX,
         CRect(76, 64, 232, 76)},
    };
    AddOkCancel(t, 82);
    return t;
}

// Text adds no offset of its own, so the examples are given at 30 and 48 to line up with the
// labels of the rows at 28 and 46.
CDlgTemplate RateEntry()
{
    CDlgTemplate t = Popup(IDD_RATE_AE_OPER, "汇率", 250, 86);
    t.items = {
        {IDC_RATE_INFO, "STATIC", "", kVisible, CRect(8, 6, 242, 24)},
        Label("起始日期：", 28),
        Field("EDIT", IDC_RATE_DATE, 28, 150),
        Text("例：2005-03-15", 156, 30, 242),
        Label("汇率：", 46),
        Field("EDIT", IDC_RATE_VALUE, 46, 150),
        Text("例：7.1234", 156, 48, 242),
    };
    AddOkCancel(t, 66);
    return t;
}

// The label is spelled out with the same rectangle that Label would give, because CNameDlg_Oper
// needs an id to set its text.
CDlgTemplate NameEntry()
{
    CDlgTemplate t = Popup(IDD_NAME_AE_OPER, "名称", 240, 50);
    t.items = {
        {IDC_NAME_LABEL, "STATIC", "名称：", kVisible | SS_RIGHT, CRect(8, 10, 72, 20)},
        Field("EDIT", IDC_NAME_EDIT, 8, 232),
    };
    AddOkCancel(t, 30);
    return t;
}

CDlgTemplate AccountSetup()
{
    CDlgTemplate t = Popup(IDD_ACCOUNT_SETUP_OPER, "账户", 280, 230);
    t.items = {
        Text("账户：", 8, 6, 200),
        Grid(IDC_ACCOUNT_GRID, 8, 18, 272, 184),
        Button("新增账户…", IDC_ACCOUNT_NEW, 8, 190, 64),
        Button("改名…", IDC_ACCOUNT_RENAME, 68, 190, 116),
        Button("删除", IDC_ACCOUNT_DELETE, 120, 190, 168),
        {IDOK, "BUTTON", "关闭", kButton | BS_DEFPUSHBUTTON, CRect(220, 208, 272, 223)},
    };
    return t;
}

// The text is filled in by CImportDlg_Oper::OnInitDialog. SummaryText can give ten lines when the
// read note is a single one, so a line added there has to fit this height as well.
CDlgTemplate ImportPreview()
{
    CDlgTemplate t = Popup(IDD_IMPORT_OPER, "导入投资记录", 260, 122);
    t.items = {
        {IDC_IMPORT_SUMMARY, "STATIC", "", kVisible, CRect(8, 8, 252, 94)},
    };
    AddOkCancel(t, 100, "导入");
    return t;
}

// Built during static initialisation, so the builders must not depend on globals of other source
// files. A new dialog has to be added to this list as well as given a builder.
const CResourceModule g_setupResources("InvestHostSetup",
                                       {GroupSetup(), CurrencySetup(), CurrencyEntry(), RateEntry(),
                                        NameEntry(), AccountSetup(), ImportPreview()});
} // namespace
