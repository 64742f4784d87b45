#pragma once
// CGridPrintDocument: a grid snapshot laid out on paper under a title. The same painting serves
// the interactive preview (from which the person prints or saves a PDF) and the direct PDF file.
//
// Layout: A4 portrait, the title (and the second text) centred above the table on the first page;
// the fixed rows of the grid repeat at the top of every page; column widths keep the grid's
// proportions, scaled to the width of the page; rows keep their relative heights, so the thin
// separator line of a list stays thin; a row never splits across pages; a line below the table, when
// there is one, follows its last row on the last page; every page ends with its number. Fixed columns that
// hold no text (the row handles of a list) are left out.

#include "host/Print/GridSnapshot.h"
#include "platform/Seam.h"

#include <vector>

class QPrinter;
class QPainter;
class QPrintPreviewDialog;
class QWidget;

class CGridPrintDocument : public IPrintDocument
{
public:
    CGridPrintDocument(CGridSnapshot snapshot, const CString& sTitle, const CString& sSecond,
                       QWidget* pParentWidget = nullptr);

    CString GetTitle() const override { return m_sTitle; }
    const CString& GetSecondText() const { return m_sSecond; }
    const CGridSnapshot& GetSnapshot() const { return m_snapshot; }
    // The line printed under the table, as a page shows one under its grid; empty for none.
    void SetBelowText(const CString& sBelow) { m_sBelow = sBelow; }
    const CString& GetBelowText() const { return m_sBelow; }

    int RunPreview() override;
    // Written whole or not at all (CAtomicFile as an output): a failure leaves no partial file, and a
    // folder, a device or a store under the name is refused.
    bool WritePdf(const CString& path) override;
    // Why the last WritePdf failed, for the person.
    CString GetWriteError() const override { return m_sError; }
    // Where the last print went: the PDF file, or the printer's name; empty before one.
    const CString& GetPrintedTo() const { return m_sPrintedTo; }

    // The preview dialog, not yet shown (for the interactive run and for screenshots). The printer
    // must outlive the dialog.
    QPrintPreviewDialog* CreatePreviewDialog(QPrinter& printer, QWidget* pParent) const;
    // Paints every page onto the printer (which has begun no painting yet); false when the
    // printer cannot be painted on.
    bool Paint(QPrinter& printer) const;

    // Which table rows go on which page, in device units: the fixed rows are repeated on every
    // page, so each page lists only its own body rows [first, last).
    struct CPageRows
    {
        int nFirst;
        int nLast;
    };
    // rowHeights: printed height of every snapshot row (0 for rows not printed). Every page
    // receives at least one body row, however tall. The last page keeps dTail free under its rows
    // (for the line below the table), its last row moving to a page of its own where it would not.
    static std::vector<CPageRows> Paginate(const std::vector<double>& rowHeights, int nFixRows,
                                           double dFirstPageSpace, double dPageSpace, double dTail = 0.0);

    // The font all text is set in: one that has Chinese glyphs.
    static const char* FontFamily() { return "WenQuanYi Zen Hei"; }

private:
    CGridSnapshot m_snapshot;
    CString m_sTitle;
    CString m_sSecond;
    CString m_sBelow;
    QWidget* m_pParentWidget;
    CString m_sError;
    CString m_sPrintedTo;
};
