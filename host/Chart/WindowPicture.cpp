/*
 * Renders a band of a window at a fixed size and sends it to a print preview, a PDF, or a PNG or
 * SVG file. Print wraps the widget in a document object whose Paint serves both the preview and
 * the PDF, while Export settles a path and hands it to Write. Both ways hold a CPictureSize around
 * the drawing, which enlarges the live widget and puts its geometry back at the end of the scope.
 * Rendering therefore has to happen while that object exists, and on the thread that owns the
 * widget.
 */
#include "host/Chart/WindowPicture.h"

#include "host/Export/ExportExcel.h"
#include "host/Print/GridPrintDocument.h"
#include "host/Print/PdfFile.h"
#include "host/Print/PrintDlg_Pr.h"
#include "platform/AtomicFile.h"
#include "platform/Seam.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Wnd.h"

#include <QCoreApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSvgGenerator>
#include <QWidget>

#include <cstdlib>

namespace
{
// The name is lowered before comparing and the suffix is not, so pszSuffix must be given in lower
// case: "Chart.PNG" matches ".png". A name shorter than the suffix fails the length test before
// Right is used.
bool EndsWith(const CString& s, const char* pszSuffix)
{
    const CString lower = CString(VXFromQString(VXToQString(s).toLower()));
    const int n = static_cast<int>(std::char_traits<char>::length(pszSuffix));
    return lower.GetLength() >= n && lower.Right(n) == pszSuffix;
}

// The window at the picture's size while it lives.
class CPictureSize
{
public:
    // The old geometry is taken in the initializer list, before the body resizes the widget; read
    // any later, it would be the picture's size.
    CPictureSize(QWidget& widget, int nSkipTop) : m_widget(widget), m_old(widget.geometry())
    {
        // The skipped band is added to the height so that the part below it keeps the full picture
        // height: with nSkipTop 40 the widget becomes 1400 by 940 and the part runs from y 40 to
        // 940.
        m_widget.resize(CWindowPicture::kPictureWidth, CWindowPicture::kPictureHeight + nSkipTop);
        // Layout requests and other deferred work are posted as events, so they are delivered
        // here; without this the children could still be drawn at their old places.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        m_rcPart =
            CRect(0, nSkipTop, CWindowPicture::kPictureWidth, CWindowPicture::kPictureHeight + nSkipTop);
    }
    // Runs on every way out of the scope, early returns included, so a failed write also gives the
    // window its size back.
    ~CPictureSize()
    {
        m_widget.setGeometry(m_old);
        QCoreApplication::sendPostedEvents();
    }
    CPictureSize(const CPictureSize&) = delete;
    CPictureSize& operator=(const CPictureSize&) = delete;
    const CRect& GetPart() const { return m_rcPart; }

private:
    QWidget& m_widget;
    QRect m_old;
    CRect m_rcPart;
};

// Draws the part of the widget into the rectangle, scaled to fit and centred, keeping its proportions.
void DrawPart(QPainter& painter, QWidget& widget, const CRect& rcPart, const QRectF& target)
{
    // The smaller factor wins so that neither side overflows. A 1400 by 900 part in a 2100 by 900
    // target gives 1.5 and 1.0, so the scale is 1.0 and the left offset (2100 - 1400) / 2 = 350.
    // Spare height is left at the bottom, because only the horizontal offset is centred.
    const double sx = target.width() / rcPart.Width();
    const double sy = target.height() / rcPart.Height();
    const double s = std::min(sx, sy);
    painter.save();
    painter.translate(target.left() + (target.width() - rcPart.Width() * s) / 2, target.top());
    painter.scale(s, s);
    // The region picks the band in widget coordinates and its top left corner lands on the
    // painter's origin, so nSkipTop needs no further offset. The window background is not among
    // the flags, which leaves the paper bare behind the children.
    widget.render(&painter, QPoint(0, 0), QRegion(rcPart.left, rcPart.top, rcPart.Width(), rcPart.Height()),
                  QWidget::DrawChildren);
    painter.restore();
}

// A landscape page: the title centred on top, the picture below it.
class CPicturePrintDocument : public IPrintDocument
{
public:
    CPicturePrintDocument(QWidget& widget, int nSkipTop, const CString& sTitle, QWidget* pParent)
        : m_widget(widget), m_nSkipTop(nSkipTop), m_sTitle(sTitle), m_pParent(pParent)
    {
    }
    CString GetTitle() const override { return m_sTitle; }

    int RunPreview() override
    {
        QPrinter printer(QPrinter::HighResolution);
        Setup(printer);
        QPrintPreviewDialog dialog(&printer, m_pParent);
        dialog.setWindowTitle(QString::fromUtf8("打印预览 - ") + VXToQString(m_sTitle));
        dialog.resize(900, 720);
        // The dialog asks for the pages again whenever its view needs them, for instance after a
        // change of the page setup, so Paint must be repeatable and take its measures from the
        // printer it is given.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [this](QPrinter* pPrinter) { Paint(*pPrinter); });
        return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    }

    bool WritePdf(const CString& path) override
    {
        m_sError.Empty();
        return WritePdfFile(
            path, [this](QPrinter& printer) { Setup(printer); },
            [this](QPrinter& printer) { return Paint(printer); }, m_sError);
    }
    CString GetWriteError() const override { return m_sError; }

private:
    void Setup(QPrinter& printer) const
    {
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        printer.setDocName(VXToQString(m_sTitle));
        printer.setCreator("家庭理财 - 投资");
    }

    bool Paint(QPrinter& printer) const
    {
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        // Only the size of the paint rectangle is used: outside full page mode the painter's
        // origin already lies at the corner inside the margins, and adding the rectangle's offset
        // would apply the margins twice.
        const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
        QFont font(CGridPrintDocument::FontFamily());
        font.setPointSizeF(16);
        font.setBold(true);
        painter.setFont(font);
        // Measured after the font is set on the printer's painter, so the height is in printer
        // pixels; the picture starts two line heights down.
        const double dTitle = painter.fontMetrics().height() * 2.0;
        painter.drawText(QRectF(0, 0, area.width(), dTitle), Qt::AlignHCenter | Qt::AlignVCenter,
                         VXToQString(m_sTitle));
        const CPictureSize size(m_widget, m_nSkipTop);
        DrawPart(painter, m_widget, size.GetPart(), QRectF(0, dTitle, area.width(), area.height() - dTitle));
        return painter.end();
    }

    QWidget& m_widget;
    int m_nSkipTop;
    CString m_sTitle;
    QWidget* m_pParent;
    CString m_sError;
};
} // namespace

CString CWindowPicture::SuggestedFileName(const CString& sTitle)
{
    CString sName = CExportExcel::SuggestedFileName(sTitle);
    // Cuts five characters, so it relies on the Excel name ending in a suffix of exactly that
    // length; a change of that suffix must be followed here.
    return sName.Left(sName.GetLength() - 5) + ".png";
}

BOOL CWindowPicture::Print(CWnd& wnd, int nSkipTop, const char* title, CWnd* pParent)
{
    if (wnd.GetWidget() == nullptr)
        return FALSE;
    CPicturePrintDocument document(*wnd.GetWidget(), nSkipTop, CString(title),
                                   pParent ? pParent->GetWidget() : nullptr);
    const char* pszDirect = std::getenv(CPrintDlg_Pr::DirectPdfVariable());
    // A variable that is set but empty counts as not set and leads to the preview.
    if (pszDirect != nullptr && *pszDirect != '\0')
    {
        if (document.WritePdf(pszDirect))
            return TRUE;
        AfxMessageBox(CString::Formatted("无法写入打印文件“%s”：\n\n%s。", pszDirect,
                                         document.GetWriteError().GetString()),
                      MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    return VXGetUserSeam().PrintPreview(document) == IDOK ? TRUE : FALSE;
}

bool CWindowPicture::Export(CWnd& wnd, int nSkipTop, const char* title)
{
    CString sPath;
    if (!VXGetUserSeam().ChooseSaveFile("导出为图片", SuggestedFileName(CString(title)),
                                        "PNG 图片 (*.png);;SVG 图片 (*.svg)", sPath) ||
        sPath.IsEmpty())
        return false;
    // Write chooses the format by the ending, so a name with neither ending gets one: "chart"
    // becomes "chart.png", and "chart.v2" becomes "chart.v2.png".
    if (!EndsWith(sPath, ".png") && !EndsWith(sPath, ".svg"))
        sPath += ".png";
    CString sError;
    if (Write(wnd, nSkipTop, title, sPath, sError))
        return true;
    AfxMessageBox(CString::Formatted("无法导出图片“%s”：\n\n%s。", sPath.GetString(), sError.GetString()),
                  MB_OK | MB_ICONSTOP);
    return false;
}

bool CWindowPicture::Write(CWnd& wnd, int nSkipTop, const char* title, const CString& path, CString& sError)
{
    sError.Empty();
    QWidget* pWidget = wnd.GetWidget();
    if (pWidget == nullptr)
    {
        sError = "没有可导出的图表";
        return false;
    }
    // Opened before the window is resized, so a refused path returns without disturbing the
    // window.
    CAtomicFile file(path, CAtomicFile::Output);
    if (!file.IsOpen())
    {
        sError = file.GetError();
        return false;
    }
    const QString temp = VXToQString(file.GetTempPath());
    const CPictureSize size(*pWidget, nSkipTop);
    const CRect rcPart = size.GetPart();
    // The ending is taken from the final path, not from the temporary name the data is written to.
    if (EndsWith(path, ".svg"))
    {
        QSvgGenerator svg;
        svg.setFileName(temp);
        // Size and view box agree, so one SVG unit is one widget pixel. These settings have to be
        // made before the painter begins.
        svg.setSize(QSize(rcPart.Width(), rcPart.Height()));
        svg.setViewBox(QRect(0, 0, rcPart.Width(), rcPart.Height()));
        svg.setTitle(VXToQString(CString(title)));
        QPainter painter;
        if (!painter.begin(&svg))
        {
            sError = "无法生成 SVG 文件";
            return false;
        }
        pWidget->render(&painter, QPoint(0, 0),
                        QRegion(rcPart.left, rcPart.top, rcPart.Width(), rcPart.Height()),
                        QWidget::DrawWindowBackground | QWidget::DrawChildren);
        // The generator puts out its document when painting ends, so this must come before Commit.
        painter.end();
    }
    else
    {
        QImage image(rcPart.Width(), rcPart.Height(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels; the fill gives a white ground wherever the widget
        // paints nothing.
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is saved.
            QPainter painter(&image);
            pWidget->render(&painter, QPoint(0, 0),
                            QRegion(rcPart.left, rcPart.top, rcPart.Width(), rcPart.Height()),
                            QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
        // The format is named because the temporary file's ending need not tell it.
        if (!image.save(temp, "PNG"))
        {
            sError = "无法生成 PNG 文件";
            return false;
        }
    }
    // Reached only after the picture has been produced; the failures above return without
    // committing, so the target name is not replaced by them.
    if (!file.Commit())
    {
        sError = file.GetError();
        return false;
    }
    return true;
}
