#pragma once
// The main window on a fresh store of the test's own: the store is the application context's
// connection (where the module finds it), filled through the host's tables as a person's program
// fills it; the settings file is the test's own; the clock stands still; a scripted seam answers
// every message box and dialog.

#include "host/Database/AccountTable.h"
#include "host/Database/CurrencyTable.h"
#include "host/Database/InvGroupTable.h"
#include "host/Database/InvMoveTable.h"
#include "host/Database/InvestTable.h"
#include "host/Database/StoreSetup.h"
#include "host/PubModule/VXVariant.h"
#include "main/InvestDlg_Inv.h"
#include "platform/OleDateTime.h"
#include "platform/data/Recordset.h"
#include "tests/host/Print/OutputTestUtil.h"
#include "tests/support/ScriptedSeam.h"
#include "tests/support/StoreBuilder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

class MainWndTest : public ::testing::Test, protected CStoreBuilder
{
protected:
    void SetUp() override
    {
        COleDateTime::SetCurrentTimeOverride(COleDateTime(2006, 6, 15, 10, 0, 0));
        VXGetVariant().m_strIniFile = (m_dir / "invest.ini").string();
        Conn().Create((m_dir / "store.db").string().c_str());
        InitStore(Conn());
        ASSERT_TRUE(m_top.Create(nullptr, CRect(0, 0, 1000, 640), 0));
    }
    void TearDown() override
    {
        m_pDlg.reset();
        m_top.DestroyWindow();
        Conn().Close();
        VXGetVariant().m_strIniFile = CString();
        COleDateTime invalid;
        invalid.SetStatus(COleDateTime::invalid);
        COleDateTime::SetCurrentTimeOverride(invalid);
    }

    static CConnection& Conn() { return VXGetVariant().m_connection; }

    // The window as the host makes it: constructed, created in the workspace, shown, sized.
    CInvestDlg_Inv& Open()
    {
        m_top.ShowWindow(SW_SHOW);
        m_pDlg = std::make_unique<CInvestDlg_Inv>();
        EXPECT_TRUE(m_pDlg->Create(&m_top));
        m_pDlg->ShowWindow(SW_SHOW);
        m_pDlg->MoveWindow(0, 0, 1000, 640);
        return *m_pDlg;
    }
    CInvestDlg_Inv& Dlg() { return *m_pDlg; }
    CKestrelGrid& List() { return m_pDlg->m_list; }

    long Count(const char* sql)
    {
        CRecordset rs;
        rs.Open(sql, Conn(), CDbParams{});
        return rs.GetLong(rs.GetFieldName(0));
    }

    // Columns 1 to 4 of a list row.
    std::vector<std::string> Cells(int nRow)
    {
        std::vector<std::string> cells;
        for (int c = 1; c <= 4; ++c)
            cells.push_back(List().GetCellValue(nRow, c).str());
        return cells;
    }
    // The first data row whose name column reads the text, or -1.
    int RowNamed(const char* pszName)
    {
        for (int r = List().GetFixRows(); r < List().GetRows(); ++r)
            if (List().GetCellValue(r, 1) == pszName)
                return r;
        return -1;
    }
    // The row as the list's record describes it: "g7" for group 7, "i3" for investment 3, "-" for none.
    std::string Record(int nRow)
    {
        const InvestRowInfo* p = Dlg().GetRowInfo(nRow);
        return p ? (p->bIsGroup ? "g" : "i") + std::to_string(p->nID) : "-";
    }
    // What the area below the list shows: "case 3" or "group 2", read from the containers themselves;
    // exactly one of them is visible.
    std::string Shown()
    {
        const bool bCase = Dlg().m_dlgCase.IsWindowVisible() != 0;
        EXPECT_NE(bCase, Dlg().m_dlgGroup.IsWindowVisible() != 0);
        const long nID = bCase ? Dlg().m_dlgCase.GetCurrentID() : Dlg().m_dlgGroup.GetCurrentID();
        EXPECT_EQ(bCase, Dlg().IsCaseShown());
        EXPECT_EQ(nID, Dlg().GetShownID());
        return (bCase ? "case " : "group ") + std::to_string(nID);
    }
    // A person's click on a list row, through the grid's own view.
    void ClickRow(int nRow)
    {
        m_top.ShowWindow(SW_SHOW);
        List().VisibleRow(nRow);
        QApplication::processEvents();
        QTableView* pView = List().GetTableView();
        const QRect cell = pView->visualRect(pView->model()->index(nRow - 1, 0));
        ASSERT_TRUE(cell.isValid()) << nRow;
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    void SelectTreeGroup(long nGroupID)
    {
        HTREEITEM hItem =
            nGroupID == m_nRoot ? Dlg().m_tree.GetRootItem() : Dlg().m_tree.FindItemByID(nGroupID);
        ASSERT_NE(hItem, nullptr) << nGroupID;
        Dlg().m_tree.SelectItem(hItem);
    }

    outtest::CTempFolder m_dir{"mainwnd-" +
                               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
    CScriptedSeam m_seam;
    CWnd m_top;
    std::unique_ptr<CInvestDlg_Inv> m_pDlg;
};
