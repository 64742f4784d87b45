/*
 * Prints a grid snapshot through Qt, either by way of a preview dialog or straight into a PDF.
 * Both routes prepare the printer with SetupPrinter and draw with Paint, so they share one layout.
 * Paint first measures everything in the printer's own pixels, then has Paginate distribute the
 * body rows, and finally draws page by page. The heights reserved while measuring and the steps y
 * takes while drawing must agree, or rows would run into the footer. m_sPrintedTo and the
 * remembered folder change only after a print or write has succeeded.
 */
#include "host/Print/GridPrintDocument.h"

#include "host/PubModule/VX.h"
#include "host/Print/PdfFile.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include <algorithm>

namespace
{
// fromUtf8 wants the size in bytes, not characters: "名称" is 2 characters but 6 bytes.
QString Q(const CString& s)
{
    return QString::fromUtf8(s.GetString(), s.GetLength());
}

QColor FromColorRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

const QColor kFixedBack(0xE4, 0xE4, 0xE4);
const QColor kLine(0x90, 0x90, 0x90);

// The 15 mm margins leave 180 by 267 mm of an A4 sheet for Paint to fill.
void SetupPrinter(QPrinter& printer, const CString& sTitle)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer.setDocName(Q(sTitle));
    printer.setCreator("家庭理财 - 投资");
}

QFont MakeFont(double dPoints, bool bBold)
{
    QFont font(CGridPrintDocument::FontFamily());
    font.setPointSizeF(dPoints);
    font.setBold(bBold);
    // Blanks inside a text ("名    称") are part of the text and must keep their width.
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

Qt::Alignment ToQt(CGridSnapshot::Align nAlign)
{
    switch (nAlign)
    {
    case CGridSnapshot::AlignCenter:
        return Qt::AlignHCenter;
    case CGridSnapshot::AlignRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}
} // namespace

CGridPrintDocument::CGridPrintDocument(CGridSnapshot snapshot, const CString& sTitle, const CString& sSecond,
                                       QWidget* pParentWidget)
    : m_snapshot(std::move(snapshot)), m_sTitle(sTitle), m_sSecond(sSecond), m_pParentWidget(pParentWidget)
{
}

// Fills pages greedily in row order. With heights {10, 10, 10, 10}, one fixed row, a first page of
// 20 and later pages of 30, rows 1 and 2 fill the first page and row 3 opens the second: [1, 3)
// and [3, 4).
std::vector<CGridPrintDocument::CPageRows> CGridPrintDocument::Paginate(const std::vector<double>& rowHeights,
                                                                        int nFixRows, double dFirstPageSpace,
                                                                        double dPageSpace, double dTail)
{
    std::vector<CPageRows> pages;
    const int nRows = static_cast<int>(rowHeights.size());
    // Clamped so that a fixed row count larger than the table, or a negative one, cannot lead to
    // an index outside rowHeights.
    int nRow = std::clamp(nFixRows, 0, nRows);
    if (nRow >= nRows)
    {
        pages.push_back({nRow, nRow}); // a header alone still makes one page
        return pages;
    }
    double dSpace = dFirstPageSpace;
    double dUsed = 0.0;
    while (nRow < nRows)
    {
        const int nFirst = nRow;
        dUsed = 0.0;
        // The first row of a page is taken without looking at the space. This is what guarantees
        // progress: a row taller than the page, or a space that is zero or negative, would
        // otherwise loop forever.
        while (nRow < nRows && (nRow == nFirst || dUsed + rowHeights[static_cast<size_t>(nRow)] <= dSpace))
        {
            dUsed += rowHeights[static_cast<size_t>(nRow)];
            ++nRow;
        }
        pages.push_back({nFirst, nRow});
        // Changed only while rows remain, so that after the loop dSpace and dUsed both still
        // describe the last page, as the test for dTail needs.
        if (nRow < nRows)
            dSpace = dPageSpace;
    }
    CPageRows& last = pages.back();
    // Three rows of 10 on a page of 30 with a tail of 5 need 35, so the third row moves to a new
    // page and takes the line below with it. A page holding one row stays as it is, since moving
    // that row would leave an empty page behind.
    if (dUsed + dTail > dSpace && last.nLast - last.nFirst > 1)
    {
        --last.nLast;
        // The new entry is built from last before push_back may reallocate the vector; last must
        // not be used after this call.
        pages.push_back({last.nLast, last.nLast + 1});
    }
    return pages;
}

bool CGridPrintDocument::Paint(QPrinter& printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;

    const double dpi = printer.resolution();
    auto mm = [dpi](double v) { return v * dpi / 25.4; };
    // Only the size of the printable area is taken. The painter's origin already lies at that
    // area's top left corner, inside the margins, so adding its offset would apply the margins
    // twice.
    const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());

    const QFont fontCell = MakeFont(9.5, false);
    const QFont fontTitle = MakeFont(16, true);
    const QFont fontSecond = MakeFont(11, false);
    const QFont fontFooter = MakeFont(8, false);
    // Measured against the printer, since metrics for the screen's resolution would not match the
    // printer pixels used here.
    const QFontMetricsF fmCell(fontCell, &printer);
    const QFontMetricsF fmTitle(fontTitle, &printer);
    const QFontMetricsF fmSecond(fontSecond, &printer);
    const QFontMetricsF fmFooter(fontFooter, &printer);

    const CGridSnapshot& snap = m_snapshot;
    const int nFixRows = snap.GetFixRows();
    const int nFixCols = snap.GetFixCols();

    // Columns on paper: hidden ones and empty row-handle columns stay off.
    std::vector<int> cols;
    for (int c = 0; c < snap.GetCols(); ++c)
        if (snap.ColWidth(c) > 0 && !(c < nFixCols && snap.IsColumnEmpty(c)))
            cols.push_back(c);
    double dGridWidth = 0;
    for (int c : cols)
        dGridWidth += snap.ColWidth(c);
    std::vector<double> colX{0.0};
    // colX holds one entry more than cols: column i spans colX[i] to colX[i + 1]. Grid widths of
    // 100 and 300 on 180 mm of paper become 45 and 135 mm.
    for (int c : cols)
        colX.push_back(colX.back() + area.width() * snap.ColWidth(c) / dGridWidth);

    // Rows keep their heights relative to the grid's ordinary row.
    const double dTypical = snap.GetTypicalRowHeight();
    const double dRowHeight = fmCell.height() * 1.7;
    std::vector<double> rowHeights;
    for (int r = 0; r < snap.GetRows(); ++r)
    {
        const int nHeight = snap.RowHeight(r);
        // Hidden rows get 0, which drawRow skips, and stay in the vector so that its index remains
        // the snapshot's row number. The 0.4 mm minimum keeps a thin separator visible after
        // scaling.
        rowHeights.push_back(nHeight <= 0 ? 0.0 : std::max(dRowHeight * nHeight / dTypical, mm(0.4)));
    }
    double dHeader = 0;
    for (int r = 0; r < nFixRows; ++r)
        dHeader += rowHeights[static_cast<size_t>(r)];

    // This sum has to match what y advances by when the first page draws its title: 1.5 title
    // lines, 1.4 lines of the second text if there is one, and 3 mm.
    double dTitleBlock = fmTitle.height() * 1.5;
    if (!m_sSecond.IsEmpty())
        dTitleBlock += fmSecond.height() * 1.4;
    dTitleBlock += mm(3);
    const double dFooter = fmFooter.height() * 2.0;
    const double dBelowGap = mm(2);
    const double dBelow = m_sBelow.IsEmpty() ? 0.0 : dBelowGap + dRowHeight;

    // Title, footer and repeated header are deducted here, because Paginate counts body rows only.
    // Later pages have no title and so offer more room.
    const std::vector<CPageRows> pages =
        Paginate(rowHeights, nFixRows, area.height() - dTitleBlock - dFooter - dHeader,
                 area.height() - dFooter - dHeader, dBelow);

    // At least one device pixel wide, however low the resolution.
    const QPen penLine(kLine, std::max(mm(0.15), 1.0));

    // Set smaller rather than cut off where the text is wider than the room.
    auto fitFont = [&](const QString& text, double dRoom)
    {
        QFont font = fontCell;
        const double dWidth = fmCell.horizontalAdvance(text);
        // Text 200 wide in a room of 150 shrinks from 9.5 to 7.125 points. It never goes below 60
        // percent, 5.7 points, to stay readable; in table cells the clipping cuts what still does
        // not fit.
        if (dWidth > dRoom && dRoom > 0)
            font.setPointSizeF(std::max(fontCell.pointSizeF() * dRoom / dWidth, fontCell.pointSizeF() * 0.6));
        return font;
    };

    auto drawRow = [&](int r, double y)
    {
        const double h = rowHeights[static_cast<size_t>(r)];
        if (h <= 0)
            return;
        const bool bFixedRow = r < nFixRows;
        // An ordinary row is 1.7 text heights tall, so text is dropped from rows under about 47
        // percent of that. With an ordinary grid row of 20, a row of 10 still shows its text and
        // one of 9 does not, though both keep their background and border.
        const bool bTextFits = h >= fmCell.height() * 0.8;
        for (size_t i = 0; i < cols.size(); ++i)
        {
            const int c = cols[i];
            const QRectF rc(colX[i], y, colX[i + 1] - colX[i], h);
            const CGridSnapshot::CCell& cell = snap.Cell(r, c);
            if (bFixedRow || c < nFixCols)
                painter.fillRect(rc, kFixedBack);
            else if (snap.RowColour(r))
                painter.fillRect(rc, FromColorRef(*snap.RowColour(r)));
            painter.setPen(penLine);
            painter.drawRect(rc);
            if (cell.sText.IsEmpty() || !bTextFits)
                continue;
            const QString text = Q(cell.sText);
            const QRectF rcText = rc.adjusted(mm(1.2), 0, -mm(1.2), 0);
            painter.setFont(fitFont(text, rcText.width()));
            painter.setPen(Qt::black);
            // Saved and restored around the clip, which would otherwise stay in force and cut off
            // whatever is drawn next.
            painter.save();
            painter.setClipRect(rc);
            painter.drawText(
                rcText, static_cast<int>(ToQt(cell.nAlign) | Qt::AlignVCenter | Qt::TextSingleLine), text);
            painter.restore();
        }
    };

    for (size_t nPage = 0; nPage < pages.size(); ++nPage)
    {
        // The printer starts with its first page open, so newPage is called only from the second
        // page on; calling it for the first would put out a blank sheet.
        if (nPage > 0 && !printer.newPage())
            return false;
        double y = 0;
        if (nPage == 0)
        {
            painter.setPen(Qt::black);
            painter.setFont(fontTitle);
            painter.drawText(QRectF(0, y, area.width(), fmTitle.height() * 1.5),
                             static_cast<int>(Qt::AlignCenter | Qt::TextSingleLine), Q(m_sTitle));
            y += fmTitle.height() * 1.5;
            if (!m_sSecond.IsEmpty())
            {
                painter.setFont(fontSecond);
                painter.drawText(QRectF(0, y, area.width(), fmSecond.height() * 1.4),
                                 static_cast<int>(Qt::AlignCenter | Qt::TextSingleLine), Q(m_sSecond));
                y += fmSecond.height() * 1.4;
            }
            y += mm(3);
        }
        for (int r = 0; r < nFixRows; ++r)
        {
            drawRow(r, y);
            y += rowHeights[static_cast<size_t>(r)];
        }
        for (int r = pages[nPage].nFirst; r < pages[nPage].nLast; ++r)
        {
            drawRow(r, y);
            y += rowHeights[static_cast<size_t>(r)];
        }
        // The space for this line was set aside through dBelow, which is the gap plus one ordinary
        // row. Changing the rectangle here means changing dBelow as well.
        if (nPage + 1 == pages.size() && !m_sBelow.IsEmpty())
        {
            const QString text = Q(m_sBelow);
            const QRectF rc(mm(1.2), y + dBelowGap, area.width() - mm(1.2), dRowHeight);
            painter.setPen(Qt::black);
            painter.setFont(fitFont(text, rc.width()));
            painter.drawText(rc, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                             text);
        }
        painter.setPen(Qt::black);
        painter.setFont(fontFooter);
        painter.drawText(QRectF(0, area.height() - dFooter, area.width(), dFooter),
                         static_cast<int>(Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine),
                         QString::fromUtf8("第 %1 页，共 %2 页").arg(nPage + 1).arg(pages.size()));
    }
    // Ending explicitly rather than in the destructor lets a failure to finish the output reach
    // the caller.
    return painter.end();
}

QPrintPreviewDialog* CGridPrintDocument::CreatePreviewDialog(QPrinter& printer, QWidget* pParent) const
{
    SetupPrinter(printer, m_sTitle);
    auto* pDialog = new QPrintPreviewDialog(&printer, pParent);
    pDialog->setWindowTitle(QString::fromUtf8("打印预览 - ") + Q(m_sTitle));
    pDialog->resize(900, 720);
    // The dialog may ask for painting repeatedly, and each request lays the pages out afresh for
    // the printer's current settings. The lambda holds this, so the document, like the printer,
    // must outlive the dialog.
    QObject::connect(pDialog, &QPrintPreviewDialog::paintRequested, pDialog,
                     [this](QPrinter* pPrinter) { Paint(*pPrinter); });
    return pDialog;
}

int CGridPrintDocument::RunPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog* pDialog = CreatePreviewDialog(printer, m_pParentWidget);
    // Without a printer the print goes to a PDF file: it starts in the folder used last.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        printer.setOutputFileName(Q(VX::OutputPathFor(VX::FileNameFor(m_sTitle, ".pdf"))));
    const int nResult = pDialog->exec();
    // Deleted by hand while printer still exists: the dialog refers to that local, and a parent
    // widget would otherwise keep the dialog alive beyond this function.
    delete pDialog;
    if (nResult != QDialog::Accepted)
        return IDCANCEL;
    const QString sFile = printer.outputFileName();
    // An output file name means the print went to a file; an empty one means it went to a real
    // printer, whose name is recorded instead and whose run leaves the remembered folder alone.
    m_sPrintedTo = sFile.isEmpty() ? CString(printer.printerName().toUtf8().constData())
                                   : CString(sFile.toUtf8().constData());
    if (!sFile.isEmpty())
        VX::RememberOutputFolder(m_sPrintedTo);
    return IDOK;
}

bool CGridPrintDocument::WritePdf(const CString& path)
{
    // Emptied first so that GetWriteError does not report an earlier attempt's failure after a
    // successful one.
    m_sError.Empty();
    if (!WritePdfFile(
            path, [this](QPrinter& printer) { SetupPrinter(printer, m_sTitle); },
            [this](QPrinter& printer) { return Paint(printer); }, m_sError))
        return false;
    m_sPrintedTo = path;
    VX::RememberOutputFolder(path);
    return true;
}
