#include "host/KSGrid/KestrelGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <vector>

void PrintTo(const CPoint& pt, std::ostream* pOut)
{
    *pOut << "(" << pt.x << "," << pt.y << ")";
}

namespace
{
struct CChangeRecord
{
    int nCtrlID;
    int nRow;       // the row the owner already knows of
    int nPrevRow;   // the row focused before the move
    int nFocusSeen; // GetFocusRow() inside the callback
    bool operator==(const CChangeRecord&) const = default;
    friend void PrintTo(const CChangeRecord& r, std::ostream* pOut)
    {
        *pOut << "{" << r.nCtrlID << ", known " << r.nRow << ", before " << r.nPrevRow << ", focus "
              << r.nFocusSeen << "}";
    }
};

class CRecordingOwner : public IKestrelGrid
{
public:
    explicit CRecordingOwner(CKestrelGrid& grid) : m_grid(grid) {}
    void OnGridChangeSel(int nCtrlID, int nRow, int nPrevRow) override
    {
        m_changes.push_back({nCtrlID, nRow, nPrevRow, m_grid.GetFocusRow()});
    }
    CKestrelGrid& m_grid;
    std::vector<CChangeRecord> m_changes;
};

constexpr UINT GRID_ID = 28001;

// A list like the module's: a header row, a narrow marker column, four data columns.
class KestrelGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.Create(nullptr, CRect(0, 0, 640, 400), 0, WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(m_grid.Create(&m_parent, CRect(0, 0, 640, 400), GRID_ID));
        m_grid.CreateData();
        m_grid.SetRows(1);
        m_grid.SetCols(5);
        m_grid.SetFixRows(1);
        m_grid.SetFixCols(1);
        m_grid.SetColWidth(0, 20);
        m_grid.SetCellValue(0, 1, "名    称");
        m_grid.SetCellValue(0, 2, "当前市值");
        m_grid.SetInterface(&m_owner);
    }

    // Data rows 1..n, each cell "r:c", row data 100 + r.
    void Fill(int nDataRows)
    {
        m_grid.SetRows(1 + nDataRows);
        for (int r = 1; r <= nDataRows; ++r)
        {
            for (int c = 1; c < m_grid.GetCols(); ++c)
                m_grid.SetCellValue(r, c, CString::Formatted("%d:%d", r, c));
            m_grid.SetRowData(r, 100 + r);
        }
    }

    QTableView* View() { return m_grid.GetTableView(); }
    void ShowAndSettle()
    {
        m_parent.GetWidget()->show();
        QApplication::processEvents();
    }
    QPoint CellCentre(int nRow, int nCol)
    {
        // Fixed row 0 and column 0 are the view's headers.
        return View()->visualRect(View()->model()->index(nRow - 1, nCol - 1)).center();
    }

    CWnd m_parent;
    CKestrelGrid m_grid;
    CRecordingOwner m_owner{m_grid};
};

TEST_F(KestrelGridTest, ShrinkDropsEverythingOfTheRowsAndGrowKeepsWhatExists)
{
    Fill(4);
    m_grid.SetRowNoFixBackColor(3, RGB(205, 255, 255));
    m_grid.SetRowHeight(4, 2);
    m_grid.SetCellHorAlignment(4, 1, KSGRID_ALIGN_RIGHT);

    m_grid.SetRows(3);
    EXPECT_EQ(m_grid.GetRows(), 3);
    EXPECT_EQ(m_grid.GetCellValue(2, 2), "2:2");
    EXPECT_EQ(m_grid.GetRowData(2), 102u);

    m_grid.SetRows(6);
    // Kept rows keep their content; the regrown rows come back empty and plain.
    EXPECT_EQ(m_grid.GetCellValue(1, 1), "1:1");
    EXPECT_EQ(m_grid.GetCellValue(0, 2), "当前市值");
    for (int r = 3; r <= 5; ++r)
    {
        SCOPED_TRACE(r);
        EXPECT_EQ(m_grid.GetCellValue(r, 1), "");
        EXPECT_EQ(m_grid.GetRowData(r), 0u);
        EXPECT_FALSE(m_grid.HasRowNoFixBackColor(r));
        EXPECT_EQ(m_grid.GetRowNoFixBackColor(r), CKestrelGrid::DEFAULT_BACK_COLOR);
        EXPECT_EQ(m_grid.GetRowHeight(r), CKestrelGrid::DEFAULT_ROW_HEIGHT);
        EXPECT_EQ(m_grid.GetCellHorAlignment(r, 1), KSGRID_ALIGN_LEFT);
        EXPECT_EQ(View()->rowHeight(r - 1), CKestrelGrid::DEFAULT_ROW_HEIGHT);
    }

    // Columns behave the same way.
    m_grid.SetCols(3);
    m_grid.SetCols(5);
    EXPECT_EQ(m_grid.GetCellValue(1, 2), "1:2");
    EXPECT_EQ(m_grid.GetCellValue(1, 3), "");
    EXPECT_EQ(m_grid.GetColWidth(3), CKestrelGrid::DEFAULT_COL_WIDTH);
}

TEST_F(KestrelGridTest, RemoveRowMovesEverythingBelowUp)
{
    Fill(4);
    m_grid.SetRowNoFixBackColor(3, RGB(253, 224, 237));
    m_grid.SetRowHeight(4, 2);
    m_grid.SetCellHorAlignment(3, 2, KSGRID_ALIGN_CENTER);

    m_grid.RemoveRow(2);
    ASSERT_EQ(m_grid.GetRows(), 4);
    EXPECT_EQ(m_grid.GetCellValue(1, 1), "1:1");
    EXPECT_EQ(m_grid.GetCellValue(2, 1), "3:1");
    EXPECT_EQ(m_grid.GetCellValue(3, 1), "4:1");
    EXPECT_EQ(m_grid.GetRowData(2), 103u);
    EXPECT_EQ(m_grid.GetRowData(3), 104u);
    EXPECT_EQ(m_grid.GetRowNoFixBackColor(2), RGB(253, 224, 237));
    EXPECT_FALSE(m_grid.HasRowNoFixBackColor(3));
    EXPECT_EQ(m_grid.GetCellHorAlignment(2, 2), KSGRID_ALIGN_CENTER);
    EXPECT_EQ(m_grid.GetRowHeight(3), 2);
    EXPECT_EQ(View()->rowHeight(2), 2);
    EXPECT_EQ(View()->rowHeight(1), CKestrelGrid::DEFAULT_ROW_HEIGHT);

    // The header row is not a data row and stays.
    m_grid.RemoveRow(0);
    EXPECT_EQ(m_grid.GetRows(), 4);
    EXPECT_EQ(m_grid.GetCellValue(0, 1), "名    称");
}

TEST_F(KestrelGridTest, FocusAfterRemoveRow)
{
    // focus before, row removed, focus after (data rows 1..4)
    const std::vector<std::tuple<int, int, int>> cases = {
        {2, 2, 2}, // the row below takes the removed row's place
        {4, 4, 3}, // the last row: the one above
        {3, 1, 2}, // a row above goes: the focused row moves up with its content
        {1, 3, 1}, // a row below goes: nothing changes
        {-1, 2, -1},
    };
    for (auto [nFocus, nRemoved, nAfter] : cases)
    {
        SCOPED_TRACE(testing::Message() << nFocus << " " << nRemoved);
        Fill(4);
        m_grid.SetFocusRow(nFocus);
        m_grid.RemoveRow(nRemoved);
        EXPECT_EQ(m_grid.GetFocusRow(), nAfter);
        m_grid.SetRows(1);
    }
    Fill(1);
    m_grid.SetFocusRow(1);
    m_grid.RemoveRow(1);
    EXPECT_EQ(m_grid.GetFocusRow(), -1);
}

TEST_F(KestrelGridTest, OwnerHearsEveryFocusMoveByCodeWithTheRowItMovedTo)
{
    Fill(5);
    EXPECT_EQ(m_grid.GetFocusRow(), -1);
    m_grid.SetFocusRow(3);
    m_grid.SetFocusRow(3); // no move, no call
    m_grid.SetFocusRow(5);
    m_grid.SetRows(4);     // the focused row is dropped
    m_grid.SetFocusRow(0); // the header cannot take the focus
    m_grid.SetFocusRow(2);
    m_grid.RemoveRow(1); // the focused row moves up
    m_grid.SetFocusRow(0);
    // A move by the owner's own call reports the row it moved to: an owner that reacts only when the
    // focus differs from the reported row ignores its own refills.
    const std::vector<CChangeRecord> expected = {
        {GRID_ID, 3, -1, 3}, {GRID_ID, 5, 3, 5}, {GRID_ID, -1, 5, -1},
        {GRID_ID, 2, -1, 2}, {GRID_ID, 1, 2, 1}, {GRID_ID, -1, 1, -1},
    };
    EXPECT_EQ(m_owner.m_changes, expected);
}

TEST_F(KestrelGridTest, OwnerHearsFocusMovesByKeyboardAndMouse)
{
    Fill(5);
    ShowAndSettle();
    m_grid.SetFocusRow(2);
    m_owner.m_changes.clear();

    QTest::keyClick(View(), Qt::Key_Down);
    ASSERT_EQ(m_owner.m_changes.size(), 1u);
    // A move by the user reports the row the owner knew, the one before the move.
    EXPECT_EQ(m_owner.m_changes[0], (CChangeRecord{GRID_ID, 2, 2, 3}));

    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(5, 2));
    ASSERT_EQ(m_owner.m_changes.size(), 2u);
    EXPECT_EQ(m_owner.m_changes[1], (CChangeRecord{GRID_ID, 3, 3, 5}));
    EXPECT_TRUE(m_grid.IsCellSelected(5, 2));

    // A click in the same row moves no row: no call.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(5, 4));
    EXPECT_EQ(m_owner.m_changes.size(), 2u);
}

TEST_F(KestrelGridTest, CellSelectionIsReportedRowMajorWhateverTheClickOrder)
{
    Fill(4);
    ShowAndSettle();
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(4, 3));
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(2, 4));
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(2, 1));
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(4, 1));

    CList<CPoint, CPoint> list;
    list.AddTail(CPoint(9, 9)); // emptied first
    m_grid.GetCellSelect(list);
    std::vector<CPoint> got;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        got.push_back(list.GetNext(pos));
    const std::vector<CPoint> expected = {{1, 2}, {4, 2}, {1, 4}, {3, 4}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(m_grid.GetFocusRow(), 4);

    CArray<CPoint, CPoint> array;
    m_grid.GetCellSelect(array);
    EXPECT_EQ(array.GetSize(), 4);

    // A click on a row header selects that row's data cells only, never the fixed marker cell.
    QTest::mouseClick(View()->verticalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, CellCentre(3, 1).y()));
    const std::vector<CPoint> row3 = {{1, 3}, {2, 3}, {3, 3}, {4, 3}};
    EXPECT_EQ(m_grid.GetSelectedCells(), row3);
    EXPECT_EQ(m_grid.GetFocusRow(), 3);
}

TEST_F(KestrelGridTest, SingleSelectionKeepsOneRowAndItIsTheFocusRow)
{
    Fill(4);
    m_grid.SetSingleSelect(true);
    ShowAndSettle();
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 2));
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(3, 2));
    const std::vector<CPoint> row3 = {{1, 3}, {2, 3}, {3, 3}, {4, 3}};
    EXPECT_EQ(m_grid.GetSelectedCells(), row3);

    m_grid.SetFocusRow(1);
    const std::vector<CPoint> row1 = {{1, 1}, {2, 1}, {3, 1}, {4, 1}};
    EXPECT_EQ(m_grid.GetSelectedCells(), row1);

    // Removing the focused row hands focus and selection to the row that takes its place.
    m_grid.RemoveRow(1);
    EXPECT_EQ(m_grid.GetFocusRow(), 1);
    EXPECT_EQ(m_grid.GetCellValue(1, 1), "2:1");
    EXPECT_EQ(m_grid.GetSelectedCells(), row1);

    // Emptied down to the header: nothing focused, nothing selected.
    m_grid.SetRows(1);
    EXPECT_EQ(m_grid.GetFocusRow(), -1);
    EXPECT_TRUE(m_grid.GetSelectedCells().empty());
}

TEST_F(KestrelGridTest, SetRowSelectReplacesTheSelectionAndLeavesTheFocus)
{
    Fill(3);
    m_grid.SetFocusRow(1);
    m_grid.AddCellSelect(1, 1);
    m_grid.SetRowSelect(2);
    const std::vector<CPoint> row2 = {{1, 2}, {2, 2}, {3, 2}, {4, 2}};
    EXPECT_EQ(m_grid.GetSelectedCells(), row2);
    EXPECT_EQ(m_grid.GetFocusRow(), 1);
    m_grid.AddCellSelect(0, 1); // header cells are not selectable
    m_grid.AddCellSelect(1, 0);
    EXPECT_EQ(m_grid.GetSelectedCells(), row2);
}

TEST_F(KestrelGridTest, CellAlignmentWinsOverColumnAlignment)
{
    Fill(1);
    // column code, cell code, alignment drawn
    const std::vector<std::tuple<int, int, int, Qt::Alignment>> cases = {
        {-1, -1, KSGRID_ALIGN_LEFT, Qt::AlignLeft},     {2, -1, KSGRID_ALIGN_RIGHT, Qt::AlignRight},
        {1, -1, KSGRID_ALIGN_CENTER, Qt::AlignHCenter}, {2, 0, KSGRID_ALIGN_LEFT, Qt::AlignLeft},
        {0, 2, KSGRID_ALIGN_RIGHT, Qt::AlignRight},     {2, 7, KSGRID_ALIGN_RIGHT, Qt::AlignRight},
        {9, -1, KSGRID_ALIGN_LEFT, Qt::AlignLeft},
    };
    for (auto [nColCode, nCellCode, nExpected, qtAlign] : cases)
    {
        SCOPED_TRACE(testing::Message() << nColCode << " " << nCellCode);
        m_grid.SetCols(1); // a fresh column 1
        m_grid.SetCols(5);
        if (nColCode >= 0)
            m_grid.SetColAlignment(1, nColCode);
        if (nCellCode >= 0)
            m_grid.SetCellHorAlignment(1, 1, nCellCode);
        EXPECT_EQ(m_grid.GetCellHorAlignment(1, 1), nExpected);
        const int nDrawn = View()->model()->index(0, 0).data(Qt::TextAlignmentRole).toInt();
        EXPECT_EQ(Qt::Alignment(nDrawn) & Qt::AlignHorizontal_Mask, qtAlign);
    }
}

TEST_F(KestrelGridTest, SizesReachTheView)
{
    Fill(3);
    m_grid.SetColWidth(2, 137);
    m_grid.SetRowHeight(2, 2);
    EXPECT_EQ(m_grid.GetColWidth(2), 137);
    EXPECT_EQ(View()->columnWidth(1), 137);
    EXPECT_EQ(View()->verticalHeader()->width(), 20);
    EXPECT_EQ(View()->rowHeight(1), 2);
    EXPECT_EQ(m_grid.GetRowHeight(0), CKestrelGrid::DEFAULT_FIXED_ROW_HEIGHT);
    m_grid.SetRowHeight(0, 30);
    EXPECT_EQ(View()->horizontalHeader()->height(), 30);

    // A refill that cuts back to the header and grows again gives default rows.
    m_grid.SetRows(1);
    Fill(3);
    EXPECT_EQ(View()->rowHeight(1), CKestrelGrid::DEFAULT_ROW_HEIGHT);
    EXPECT_EQ(View()->columnWidth(1), 137);
}

TEST_F(KestrelGridTest, UserDraggedWidthIsKeptOnlyWhenAllowed)
{
    Fill(2);
    ShowAndSettle();
    QHeaderView* pHeader = View()->horizontalHeader();
    auto drag = [&](int nDx)
    {
        // Grab the right edge of column 1 (the first data column, section 0).
        const int nEdge = pHeader->sectionViewportPosition(0) + pHeader->sectionSize(0) - 1;
        const QPoint from(nEdge, pHeader->height() / 2);
        const QPoint to = from + QPoint(nDx, 0);
        QWidget* pViewport = pHeader->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, from, pViewport->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pViewport, &press);
        QMouseEvent move(QEvent::MouseMove, to, pViewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(pViewport, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, pViewport->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pViewport, &release);
    };
    drag(40);
    EXPECT_EQ(m_grid.GetColWidth(1), CKestrelGrid::DEFAULT_COL_WIDTH);
    m_grid.SetAllowAdjustColWidth(true);
    drag(40);
    EXPECT_EQ(m_grid.GetColWidth(1), CKestrelGrid::DEFAULT_COL_WIDTH + 40);
}

TEST_F(KestrelGridTest, RowColourIsPaintedOnDataCellsOnly)
{
    Fill(3);
    m_grid.SetRowNoFixBackColor(2, RGB(253, 224, 237));
    ShowAndSettle();
    const QImage image = View()->grab().toImage();
    auto pixelAt = [&](QPoint ptInViewport)
    {
        const QPoint pt = View()->viewport()->mapTo(View(), ptInViewport);
        return image.pixelColor(pt).rgb() & 0xffffff;
    };
    // Away from the text, in the middle of the cell's left padding.
    QPoint inRow2 = CellCentre(2, 3);
    inRow2.setX(View()->visualRect(View()->model()->index(1, 2)).left() + 2);
    QPoint inRow1 = inRow2 - QPoint(0, CKestrelGrid::DEFAULT_ROW_HEIGHT);
    EXPECT_EQ(pixelAt(inRow2), 0xfde0edu);
    EXPECT_EQ(pixelAt(inRow1), 0xffffffu);
    // The row's marker cell is drawn as a header, not in the row colour.
    const QHeaderView* pVert = View()->verticalHeader();
    const QPoint marker = pVert->mapTo(View(), QPoint(2, pVert->sectionViewportPosition(1) + 3));
    EXPECT_NE(image.pixelColor(marker).rgb() & 0xffffff, 0xfde0edu);
}

TEST_F(KestrelGridTest, VisibleRowScrollsTheRowIntoView)
{
    Fill(200);
    ShowAndSettle();
    auto isShown = [&](int nRow)
    {
        const QRect cell = View()->visualRect(View()->model()->index(nRow - 1, 0));
        return View()->viewport()->rect().contains(cell);
    };
    ASSERT_FALSE(isShown(180));
    m_grid.VisibleRow(180);
    EXPECT_TRUE(isShown(180));
    m_grid.VisibleRow(1);
    EXPECT_TRUE(isShown(1));
}

TEST_F(KestrelGridTest, DataOutsideTheGridIsIgnored)
{
    Fill(2);
    m_grid.SetCellValue(5, 1, "x");
    m_grid.SetCellValue(1, 9, "x");
    m_grid.SetRowData(7, 5);
    m_grid.SetColWidth(-1, 40);
    EXPECT_EQ(m_grid.GetCellValue(5, 1), "");
    EXPECT_EQ(m_grid.GetRowData(7), 0u);
    EXPECT_EQ(m_grid.GetRowData(-1), 0u);
    EXPECT_EQ(m_grid.GetColWidth(9), 0);
    EXPECT_EQ(m_grid.GetRows(), 3);
}

TEST(KestrelGridWithoutWindow, HoldsItsDataBeforeAndAfterTheWindow)
{
    CKestrelGrid grid;
    grid.CreateData();
    grid.SetRows(3);
    grid.SetCols(3);
    grid.SetFixRows(1);
    grid.SetFixCols(1);
    grid.SetCellValue(1, 1, "一");
    grid.SetColWidth(2, 90);
    grid.SetFocusRow(2);
    EXPECT_EQ(grid.GetFocusRow(), 2);

    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, CRect(0, 0, 300, 200), 0, WS_POPUP));
    ASSERT_TRUE(grid.Create(&parent, CRect(0, 0, 300, 200), 7));
    EXPECT_EQ(grid.GetTableView()->columnWidth(1), 90);
    EXPECT_EQ(grid.GetTableView()->currentIndex().row(), 1);
    parent.DestroyWindow();
    EXPECT_FALSE(grid.IsWindow());
    EXPECT_EQ(grid.GetCellValue(1, 1), "一");
    EXPECT_EQ(grid.GetColWidth(2), 90);
}
} // namespace
