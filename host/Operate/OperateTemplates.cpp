/*
 * Builds the entry dialogs' templates in code and hands them to a resource module object. Label
 * and Field place one row's caption and control in two fixed columns, and AddButtons closes a
 * dialog with its two buttons. InvestTemplate lists its rows at fixed heights, while MoveTemplate
 * lets a running y decide them, so that one function serves the movement dialogs with and without
 * an account row. The control ids used here must be those the dialog classes bind in
 * DoDataExchange.
 */
#include "host/Operate/OperateTemplates.h"

#include "platform/Seam.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

namespace
{
constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;
constexpr DWORD kField = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER;

// The text sits 2 units below the row's y to line up with the text inside the bordered field
// beside it. The default id 0xFFFF is for labels no code needs to address; the amount label gets a
// real id because its text depends on the kind of movement.
CDlgItemTemplate Label(const char* pszText, int y, UINT nID = 0xFFFF)
{
    return {nID, "STATIC", pszText, kVisible | SS_RIGHT, CRect(8, y + 2, 72, y + 12)};
}

CDlgItemTemplate Field(const char* pszClass, UINT nID, int y, int nRight, int nBottom = 0, DWORD dwExtra = 0)
{
    return {nID, pszClass, "", kField | dwExtra, CRect(76, y, nRight, nBottom ? nBottom : y + 13)};
}

// Places the buttons from the right edge, so tmpl.size must be set before the call. At a width of
// 260, OK spans 142 to 194 and Cancel 200 to 252.
void AddButtons(CDlgTemplate& tmpl, int y)
{
    tmpl.items.push_back({IDOK, "BUTTON", "确定", kField | BS_DEFPUSHBUTTON,
                          CRect(tmpl.size.cx - 118, y, tmpl.size.cx - 66, y + 15)});
    tmpl.items.push_back(
        {IDCANCEL, "BUTTON", "取消", kField, CRect(tmpl.size.cx - 60, y, tmpl.size.cx - 8, y + 15)});
}

CDlgTemplate InvestTemplate()
{
    CDlgTemplate tmpl;
    tmpl.nID = IDD_INVEST_AE_OPER;
    tmpl.sCaption = "新投资";
    tmpl.dwStyle = WS_POPUP | WS_CAPTION;
    tmpl.size = CSize(260, 222);
    tmpl.items = {
        Label("投资名称：", 10),
        Field("EDIT", IDC_INVEST_NAME, 10, 250),
        Label("币种：", 28),
        Field("COMBOBOX", IDC_INVEST_CURRENCY, 28, 250, 120, CBS_DROPDOWNLIST),
        Label("首次投资日期：", 46),
        Field("EDIT", IDC_INVEST_DATE, 46, 160),
        {0xFFFF, "STATIC", "例：2005-03-15", kVisible, CRect(166, 48, 250, 58)},
        Label("首次投资金额：", 64),
        Field("EDIT", IDC_INVEST_MONEY, 64, 160),
        Label("备注：", 82),
        Field("EDIT", IDC_INVEST_REMARK, 82, 250),
        Label("所属分组：", 100),
        Field("LISTBOX", IDC_INVEST_GROUPS, 100, 250, 190),
    };
    AddButtons(tmpl, 200);
    return tmpl;
}

// With an account the rows fall at y 32, 50, 68 and 86, the buttons at 112, and the height is 134.
// Without it the remark moves up to 68, the buttons to 94, and the height is 116.
CDlgTemplate MoveTemplate(UINT nID, bool bAccount)
{
    CDlgTemplate tmpl;
    tmpl.nID = nID;
    tmpl.sCaption = bAccount ? "取现" : "投资明细";
    tmpl.dwStyle = WS_POPUP | WS_CAPTION;
    int y = 32;
    tmpl.items = {
        {IDC_MOVE_INFO, "STATIC", "", kVisible, CRect(8, 8, 252, 26)},
        Label("日期：", y),
        Field("EDIT", IDC_MOVE_DATE, y, 160),
        {0xFFFF, "STATIC", "例：2005-03-15", kVisible, CRect(166, y + 2, 252, y + 12)},
    };
    y += 18;
    tmpl.items.push_back(Label("金额：", y, IDC_MOVE_MONEY_LABEL));
    tmpl.items.push_back(Field("EDIT", IDC_MOVE_MONEY, y, 160));
    y += 18;
    if (bAccount)
    {
        tmpl.items.push_back(Label("转入账户：", y));
        tmpl.items.push_back(Field("COMBOBOX", IDC_MOVE_ACCOUNT, y, 252, y + 90, CBS_DROPDOWNLIST));
        y += 18;
    }
    tmpl.items.push_back(Label("备注：", y));
    tmpl.items.push_back(Field("EDIT", IDC_MOVE_REMARK, y, 252));
    y += 26;
    tmpl.size = CSize(260, y + 22);
    AddButtons(tmpl, y);
    return tmpl;
}

const CResourceModule g_operateResources("InvestHostOperate", {
                                                                  InvestTemplate(),
                                                                  MoveTemplate(IDD_INVMOVE_AE_OPER, false),
                                                                  MoveTemplate(IDD_INVDEC_AE_OPER, true),
                                                              });
} // namespace
