#pragma once
// A fresh store (built through the host's tables) that the module's context reads, the clock fixed
// in the middle of 2004, and a stand-in main window holding one container for the case summary page
// and one for the group summary page.

#include "host/PubModule/VXVariant.h"
#include "tests/host/Database/HostFixture.h"
#include "tests/summary/SummaryTestWindow.h"

#include <memory>

class SummaryFixture : public HostFixture
{
protected:
    static constexpr int kPageWidth = 800;
    static constexpr int kPageHeight = 420;

    void SetUp() override
    {
        HostFixture::SetUp();
        COleDateTime::SetCurrentTimeOverride(COleDateTime(2004, 6, 15, 10, 0, 0));
        VXGetVariant().m_connection.Open((m_dir / "store.db").string().c_str(), {});

        m_pTop = std::make_unique<CWnd>();
        ASSERT_TRUE(m_pTop->Create(nullptr, CRect(0, 0, kPageWidth, kPageHeight * 2), 0));
        m_pMain = std::make_unique<CSummaryTestMainWnd>();
        ASSERT_TRUE(m_pMain->Create(IDD_INVEST_MAIN, m_pTop.get()));
        m_pMain->MoveWindow(0, 0, kPageWidth, kPageHeight * 2);
        m_pCaseBox = std::make_unique<CSummaryTestContainer>();
        ASSERT_TRUE(m_pCaseBox->Create(m_pMain.get(), CRect(0, 0, kPageWidth, kPageHeight), 1));
        m_pGroupBox = std::make_unique<CSummaryTestContainer>();
        ASSERT_TRUE(
            m_pGroupBox->Create(m_pMain.get(), CRect(0, kPageHeight, kPageWidth, 2 * kPageHeight), 2));
        m_pCase = std::make_unique<CCaseSummaryDlg_Inv>();
        ASSERT_TRUE(m_pCase->Create(IDD_CASE_SUMMARY, m_pCaseBox.get()));
        m_pCase->MoveWindow(0, 0, kPageWidth, kPageHeight);
        m_pGroup = std::make_unique<CGroupSummaryDlg_Inv>();
        ASSERT_TRUE(m_pGroup->Create(IDD_GROUP_SUMMARY, m_pGroupBox.get()));
        m_pGroup->MoveWindow(0, 0, kPageWidth, kPageHeight);
    }
    void TearDown() override
    {
        m_pCase.reset();
        m_pGroup.reset();
        m_pCaseBox.reset();
        m_pGroupBox.reset();
        m_pMain.reset();
        m_pTop.reset();
        VXGetVariant().m_connection.Close();
        COleDateTime none;
        none.SetStatus(COleDateTime::null);
        COleDateTime::SetCurrentTimeOverride(none);
        HostFixture::TearDown();
    }

    // Shows the investment on the case page (the group on the group page) as a container does.
    void ShowCase(long nInvest)
    {
        m_pCaseBox->m_nID = nInvest;
        m_pCase->UpdateShow(0);
    }
    void ShowGroup(long nGroup)
    {
        m_pGroupBox->m_nID = nGroup;
        m_pGroup->UpdateShow(0);
    }
    void Remember(long nYear, long nMonth)
    {
        m_pMain->m_nYear = nYear;
        m_pMain->m_nMonth = nMonth;
    }
    std::pair<long, long> Remembered() const { return {m_pMain->m_nYear, m_pMain->m_nMonth}; }
    // Selects a node as a person clicking it would; false when there is no such node.
    bool Choose(CWnd& page, long nYear, long nMonth)
    {
        const HTREEITEM h = FindSummaryNode(SummaryTree(page), nYear, nMonth);
        return h != nullptr && SummaryTree(page).SelectItem(h);
    }
    // Every month and year from the first year shown opens at the close of the period before it: a month at
    // the previous month's close (January at December's), a year at the previous year's close, which is its
    // December's.
    void ExpectEveryPeriodOpensAtThePreviousClose(CWnd& page, CKestrelGrid& grid, long nFirstYear,
                                                  long nLastYear)
    {
        auto figures = [&](long nYear, long nMonth)
        {
            EXPECT_TRUE(Choose(page, nYear, nMonth)) << nYear << "-" << nMonth;
            return SummaryFigures(grid);
        };
        // The first year shown opens where its January opens.
        std::string sPreviousClose = figures(nFirstYear, 0).at(0);
        for (long nYear = nFirstYear; nYear <= nLastYear; ++nYear)
        {
            const std::vector<std::string> year = figures(nYear, 0);
            EXPECT_EQ(year.at(0), sPreviousClose) << nYear;
            for (long nMonth = 1; nMonth <= 12; ++nMonth)
            {
                const std::vector<std::string> month = figures(nYear, nMonth);
                EXPECT_EQ(month.at(0), sPreviousClose) << nYear << "-" << nMonth;
                sPreviousClose = month.at(1);
            }
            EXPECT_EQ(year.at(1), sPreviousClose) << nYear;
        }
    }
    CTreeCtrl& CaseTree() { return SummaryTree(*m_pCase); }
    CKestrelGrid& CaseGrid() { return SummaryGrid(*m_pCase); }
    CTreeCtrl& GroupTree() { return SummaryTree(*m_pGroup); }
    CKestrelGrid& GroupGrid() { return SummaryGrid(*m_pGroup); }

    std::unique_ptr<CWnd> m_pTop;
    std::unique_ptr<CSummaryTestMainWnd> m_pMain;
    std::unique_ptr<CSummaryTestContainer> m_pCaseBox;
    std::unique_ptr<CSummaryTestContainer> m_pGroupBox;
    std::unique_ptr<CCaseSummaryDlg_Inv> m_pCase;
    std::unique_ptr<CGroupSummaryDlg_Inv> m_pGroup;
};
