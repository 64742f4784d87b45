/*
 * Draws one of three charts, or just a title with a text, in a Qt chart view. Each Show method
 * stores its data, drops that of the other kinds and calls Rebuild, which picks the label form for
 * the current width, has a Build method fill a new chart and swaps it for the old one. A resize
 * builds again only when the label form changes. Rebuild does nothing without a view, so the
 * window must exist before a Show call can draw. The GetDrawn methods read back what the current
 * chart holds.
 */
#include "host/Chart/ChartCtrl.h"

#include "platform/ui/UiText.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDate>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace
{
// Gains red and losses green, as Chinese quotes show them; a projection hatched.
const QColor kGainColor(0xD6, 0x45, 0x3D);
const QColor kLossColor(0x2E, 0x8B, 0x57);
const QColor kProjectedColor(0xE0, 0x8A, 0x3C);
const QColor kValueColor(0x1F, 0x5F, 0xAF);
const QColor kInputColor(0x80, 0x80, 0x80);
const QColor kSecondColor(0x20, 0x30, 0x80);

// Noon of the day on a clock without time zones: the axis places the days evenly, and no point asks the
// system's zone rules (a time-zone lookup per point was most of a redraw's time).
qint64 DateMs(long nDate)
{
    constexpr qint64 kJulianDayOf1970 = 2440588;
    constexpr qint64 kDayMs = 86400000;
    // The day is packed as year * 10000 + month * 100 + day: 20240315 splits into 2024, 3 and 15.
    const QDate date(static_cast<int>(nDate / 10000), static_cast<int>(nDate / 100 % 100),
                     static_cast<int>(nDate % 100));
    // Whole days since 1970 plus half a day: 19700102 gives 86400000 + 43200000 = 129600000.
    return (date.toJulianDay() - kJulianDayOf1970) * kDayMs + kDayMs / 2;
}

QString DateText(long nDate)
{
    return QString("%1年%2月%3日").arg(nDate / 10000).arg(nDate / 100 % 100).arg(nDate % 100);
}

// A step of 1, 2 or 5 times a power of ten that cuts the range into about nParts.
double NiceStep(double dRange, int nParts)
{
    // Written as a negation so that NaN is caught too; the logarithm below needs a positive
    // number.
    if (!(dRange > 0.0))
        return 1.0;
    // Example: a range of 1300 in 5 parts gives 260, whose power of ten is 100; 1 and 2 times 100
    // are too small, so the step is 500. Rounding up means the range never holds more than nParts
    // steps.
    const double dRaw = dRange / nParts;
    const double dPower = std::pow(10.0, std::floor(std::log10(dRaw)));
    for (double dMul : {1.0, 2.0, 5.0, 10.0})
        if (dRaw <= dMul * dPower)
            return dMul * dPower;
    return 10.0 * dPower;
}

// Plain decimals without trailing zeros, thousands grouped.
QString Grouped(double dValue, int nDecimals)
{
    // The fixed English locale makes the decimal sign a point on every system, which the trimming
    // below relies on.
    QString s = QLocale(QLocale::English).toString(dValue, 'f', nDecimals);
    // Zeros are cut only behind a decimal point: 1,234.50 becomes 1,234.5 and 3.00 becomes 3, but
    // 1,200 keeps its zeros.
    if (s.contains('.'))
    {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s;
}

void SetFonts(QChart& chart)
{
    QFont title = chart.titleFont();
    title.setBold(true);
    title.setPointSizeF(10.5);
    chart.setTitleFont(title);
    chart.setMargins(QMargins(4, 4, 4, 4));
    chart.setBackgroundRoundness(0);
}

void ShowTip(const QString& text)
{
    QToolTip::showText(QCursor::pos(), text);
}
// How the year bars' labels are set (CChartCtrl::LabelsAt).
enum LabelForm
{
    kNoLabels,       // no room for any
    kTwoDigitLabels, // the years in two digits on one line
    kUprightLabels,  // many years, each label whole and upright
    kWholeLabels,
};
} // namespace

CChartCtrl::CChartCtrl() = default;

CChartCtrl::~CChartCtrl()
{
    // Called while the members still exist, because the view's context menu handler holds a
    // pointer to this object.
    DestroyWindow();
}

QWidget* CChartCtrl::CreateWidget(QWidget* pParentWidget)
{
    // The view owns the chart it is given. Starting with an empty one means chart() can be used
    // before the first Rebuild.
    auto* pView = new QChartView(new QChart(), pParentWidget);
    pView->setRenderHint(QPainter::Antialiasing);
    return pView;
}

void CChartCtrl::OnWidgetCreated()
{
    QWidget* pView = GetWidget();
    pView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view is also the connection's context, so the handler goes when the view does. The
    // callback is tested on each request and may therefore be set later; it gets screen
    // coordinates.
    QObject::connect(pView, &QWidget::customContextMenuRequested, pView,
                     [this, pView](const QPoint& at)
                     {
                         const QPoint global = pView->mapToGlobal(at);
                         if (m_onContextMenu)
                             m_onContextMenu(CPoint(global.x(), global.y()));
                     });
}

BOOL CChartCtrl::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QChartView*>(pWidget) != nullptr;
}

QChartView* CChartCtrl::GetView() const
{
    return qobject_cast<QChartView*>(GetWidget());
}

void CChartCtrl::ShowValueLines(const CString& sTitle, const std::vector<CChartLinePoint>& points,
                                const CString& sSign, const CString& sValueName, const CString& sInputName)
{
    // Without points the kind becomes Empty, so BuildValueLines can rely on a first and a last
    // point.
    m_kind = points.empty() ? Kind::Empty : Kind::ValueLines;
    m_sTitle = sTitle;
    m_sSign = sSign;
    m_sFirstName = sValueName;
    m_sSecondName = sInputName;
    m_points = points;
    m_bars.clear();
    m_shares.clear();
    Rebuild();
}

void CChartCtrl::ShowYearBars(const CString& sTitle, const std::vector<CChartBar>& bars,
                              const CString& sFirstName, const CString& sSecondName)
{
    m_kind = bars.empty() ? Kind::Empty : Kind::YearBars;
    m_sTitle = sTitle;
    m_sFirstName = sFirstName;
    m_sSecondName = sSecondName;
    m_bars = bars;
    m_points.clear();
    m_shares.clear();
    Rebuild();
}

void CChartCtrl::ShowShares(const CString& sTitle, const std::vector<CChartShare>& shares)
{
    m_kind = shares.empty() ? Kind::Empty : Kind::Shares;
    m_sTitle = sTitle;
    m_shares = shares;
    m_points.clear();
    m_bars.clear();
    Rebuild();
}

void CChartCtrl::ShowEmpty(const CString& sTitle, const CString& sText)
{
    m_kind = Kind::Empty;
    m_sTitle = sTitle;
    m_sEmptyText = sText;
    m_points.clear();
    m_bars.clear();
    m_shares.clear();
    Rebuild();
}

// Returns a value whose meaning depends on the kind: the number of years from one label to the
// next for value lines, a LabelForm for year bars, and -1 where the width does not matter.
int CChartCtrl::LabelsAt(int nWidth) const
{
    switch (m_kind)
    {
    case Kind::ValueLines:
    {
        if (m_points.empty())
            return -1;
        const int nYears = static_cast<int>(m_points.back().nDate / 10000 - m_points.front().nDate / 10000);
        // About 70 pixels per label, so that none is cut short.
        const int nRoom = std::max(1, (std::max(nWidth, 100) - 80) / 70);
        // Example: 2005 to 2024 spans 19 years, and a width of 500 has room for (500 - 80) / 70 =
        // 6 labels. 19 / 1 and 19 / 2 are too many, 19 / 5 = 3 fits, so every fifth year is
        // labelled.
        for (int nEvery : {1, 2, 5, 10, 20})
            if (nYears / nEvery <= nRoom)
                return nEvery;
        return 50;
    }
    case Kind::YearBars:
    {
        // Narrow bars: the years in two digits on one line, the reasons left to the tooltip and the
        // table; many years on a wide chart stand upright, so that each label stays whole.
        const int nCount = static_cast<int>(m_bars.size());
        const int nPerBar = nCount > 0 ? (nWidth - 80) / nCount : 100;
        // Examples: 12 bars at width 600 have 43 pixels each and keep whole labels, 20 bars have
        // 26 and get two digits, 30 bars have 17 and get none. At width 700, 14 bars have 44 each
        // but stand upright, being more than 12.
        return nPerBar < 24   ? kNoLabels
               : nPerBar < 40 ? kTwoDigitLabels
               : nCount > 12  ? kUprightLabels
                              : kWholeLabels;
    }
    default:
        return -1;
    }
}

void CChartCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The chart view fits the chart to a new size by itself; only another label form needs new
    // axes.
    if (m_nLabels != -1 && LabelsAt(cx) != m_nLabels)
        Rebuild();
}

void CChartCtrl::Rebuild()
{
    QChartView* pView = GetView();
    if (pView == nullptr)
        return;
    // Set before building, because BuildValueLines and BuildYearBars read it.
    m_nLabels = LabelsAt(pView->width());
    // A new chart each time leaves no series, axis or hover handler of the previous data behind.
    auto* pChart = new QChart();
    SetFonts(*pChart);
    QString title = VXToQString(m_sTitle);
    switch (m_kind)
    {
    case Kind::ValueLines:
        BuildValueLines(*pChart);
        break;
    case Kind::YearBars:
        BuildYearBars(*pChart);
        break;
    case Kind::Shares:
        BuildShares(*pChart);
        break;
    case Kind::Empty:
        if (!m_sEmptyText.IsEmpty())
            title += "\n" + VXToQString(m_sEmptyText);
        pChart->legend()->hide();
        break;
    }
    pChart->setTitle(title);
    QChart* pOld = pView->chart();
    // setChart takes over the new chart and releases the old one to the caller, so the old one is
    // deleted here, and only after it has left the view.
    pView->setChart(pChart);
    delete pOld;
}

CString CChartCtrl::MoneyAxisText(double dValue, double dStep, const CString& sSign)
{
    // The unit follows the step and not the value, so the labels of one axis share it: with a step
    // of 5,000,000 the value 15,000,000 reads 1,500万. Below 10,000 there is no unit, and decimals
    // appear only for steps under 1.
    const double dAbsStep = std::fabs(dStep);
    QString number;
    if (dValue == 0.0)
        number = "0";
    else if (dAbsStep >= 1e8)
        number = Grouped(dValue / 1e8, 2) + "亿";
    else if (dAbsStep >= 1e4)
        number = Grouped(dValue / 1e4, 2) + "万";
    else
        number = Grouped(dValue, dAbsStep >= 1.0 ? 0 : 2);
    const QString sign = VXToQString(sSign);
    return VXFromQString(sign.isEmpty() ? number : sign + " " + number);
}

void CChartCtrl::BuildValueLines(QChart& chart)
{
    auto* pValue = new QLineSeries();
    pValue->setName(VXToQString(m_sFirstName));
    pValue->setPen(QPen(kValueColor, 2));
    auto* pInput = new QLineSeries();
    pInput->setName(VXToQString(m_sSecondName));
    pInput->setPen(QPen(kInputColor, 1.5, Qt::DashLine));
    // Both limits start at zero, so the value axis always includes the zero line.
    double dMin = 0.0;
    double dMax = 0.0;
    for (std::size_t i = 0; i < m_points.size(); ++i)
    {
        const CChartLinePoint& p = m_points[i];
        const double x = static_cast<double>(DateMs(p.nDate));
        pValue->append(x, p.dValue);
        // A step: the money stays until the month end where it changed.
        if (i > 0)
            pInput->append(x, m_points[i - 1].dInput);
        // From the second point on, the input line gets two points at the same x, the old amount
        // and then the new one, which draws a vertical step instead of a slope.
        pInput->append(x, p.dInput);
        dMin = std::min({dMin, p.dValue, p.dInput});
        dMax = std::max({dMax, p.dValue, p.dInput});
    }
    // The order fixes the index for GetDrawnPoints: 0 is the input line, 1 the value line, which
    // is drawn on top.
    chart.addSeries(pInput);
    chart.addSeries(pValue);

    // Years under the time axis, at their first day; every second or fifth year over long spans.
    auto* pX = new QCategoryAxis();
    pX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const long nFirst = m_points.front().nDate;
    const long nLast = m_points.back().nDate;
    const double dFrom = static_cast<double>(DateMs(nFirst));
    // A single day would give a range of no width, so one day is added.
    const double dTo = static_cast<double>(DateMs(nLast)) + (nFirst == nLast ? 86400000.0 : 0.0);
    pX->setRange(dFrom, dTo);
    pX->setStartValue(dFrom);
    const int nFirstYear = static_cast<int>(nFirst / 10000);
    // At least 1 here, since LabelsAt returns a number of years whenever there are points; the
    // remainder below cannot divide by zero.
    const int nEvery = m_nLabels;
    // Within one year no 1 January follows the first point, so that point itself carries the
    // label.
    if (nLast / 10000 == nFirstYear)
        pX->append(QString("%1年").arg(nFirstYear), dFrom);
    // The first year gets no label here, as its 1 January normally lies before the range. With a
    // start in 2015 and every fifth year, the labels are 2020, 2025 and so on.
    for (int y = nFirstYear + 1; y <= nLast / 10000; ++y)
        if ((y - nFirstYear) % nEvery == 0 || nEvery == 1)
            pX->append(QString("%1年").arg(y), static_cast<double>(DateMs(y * 10000L + 101)));
    pX->setGridLineVisible(true);
    chart.addAxis(pX, Qt::AlignBottom);

    // Money labels of our own: the sign and 万 or 亿 where the range is large.
    const double dStep = NiceStep(dMax - dMin, 5);
    // The limits are widened to whole steps: 0 to 1300 with a step of 500 becomes 0 to 1500. If
    // all amounts are zero, the step is 1 and the axis runs from 0 to 1.
    const double dLow = std::floor(dMin / dStep) * dStep;
    const double dHigh = std::max(dLow + dStep, std::ceil(dMax / dStep) * dStep);
    auto* pY = new QCategoryAxis();
    pY->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    pY->setRange(dLow, dHigh);
    pY->setStartValue(dLow);
    // Half a step of slack keeps the top label when repeated adding overshoots a little. For the
    // same reason a value very close to zero is set to exactly zero, which MoneyAxisText prints
    // without a unit.
    for (double v = dLow; v <= dHigh + dStep * 0.5; v += dStep)
        pY->append(VXToQString(MoneyAxisText(std::fabs(v) < dStep * 1e-9 ? 0.0 : v, dStep, m_sSign)), v);
    chart.addAxis(pY, Qt::AlignLeft);
    // An axis can be attached to a series only after both are in the chart.
    for (QLineSeries* pSeries : {pInput, pValue})
    {
        pSeries->attachAxis(pX);
        pSeries->attachAxis(pY);
    }
    chart.legend()->setAlignment(Qt::AlignTop);

    // The handler works on copies: a Show call replaces the members while the old chart is still
    // in the view.
    const std::vector<CChartLinePoint> points = m_points;
    const QString valueName = VXToQString(m_sFirstName);
    const QString inputName = VXToQString(m_sSecondName);
    auto tip = [points, valueName, inputName](const QPointF& at, bool bOn)
    {
        if (!bOn || points.empty())
        {
            QToolTip::hideText();
            return;
        }
        std::size_t nBest = 0;
        double dBest = -1.0;
        // Finds the point whose day is nearest to the mouse. It searches the data and not the
        // drawn line, so the doubled points of the input line do not matter; on a tie the earlier
        // day wins.
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            const double d = std::fabs(static_cast<double>(DateMs(points[i].nDate)) - at.x());
            if (dBest < 0.0 || d < dBest)
            {
                dBest = d;
                nBest = i;
            }
        }
        const CChartLinePoint& p = points[nBest];
        // One arg call with all texts fills the places in a single pass, so a percent sign and
        // digit inside a text are not taken for another place.
        ShowTip(QString("%1\n%2：%3\n%4：%5")
                    .arg(DateText(p.nDate), valueName, VXToQString(p.sValueText), inputName,
                         VXToQString(p.sInputText)));
    };
    QObject::connect(pValue, &QLineSeries::hovered, pValue, tip);
    QObject::connect(pInput, &QLineSeries::hovered, pInput, tip);
}

void CChartCtrl::BuildYearBars(QChart& chart)
{
    auto* pGain = new QBarSet("收益");
    pGain->setColor(kGainColor);
    pGain->setBorderColor(kGainColor);
    auto* pLoss = new QBarSet("亏损");
    pLoss->setColor(kLossColor);
    pLoss->setBorderColor(kLossColor);
    auto* pProjected = new QBarSet("[预计]");
    pProjected->setBrush(QBrush(kProjectedColor, Qt::BDiagPattern));
    pProjected->setBorderColor(kProjectedColor);
    auto* pSecond = new QScatterSeries();
    pSecond->setName(VXToQString(m_sSecondName));
    pSecond->setColor(kSecondColor);
    pSecond->setBorderColor(kSecondColor);
    pSecond->setMarkerSize(8.0);

    QStringList categories;
    double dMin = 0.0;
    double dMax = 0.0;
    for (std::size_t i = 0; i < m_bars.size(); ++i)
    {
        const CChartBar& bar = m_bars[i];
        categories << VXToQString(bar.sLabel);
        // A year without a value counts as 0 but keeps its place, so that bar, label and marker
        // indexes stay in step.
        const double dPercent = bar.bHasValue ? bar.dValue * 100.0 : 0.0;
        // Each bar goes into at most one set and puts 0 into the others, so stacking shows it in
        // one colour: -0.05 gives -5 in the loss set and 0 in the other two.
        pGain->append(bar.bHasValue && !bar.bProjected && dPercent >= 0.0 ? dPercent : 0.0);
        pLoss->append(bar.bHasValue && !bar.bProjected && dPercent < 0.0 ? dPercent : 0.0);
        pProjected->append(bar.bHasValue && bar.bProjected ? dPercent : 0.0);
        dMin = std::min(dMin, dPercent);
        dMax = std::max(dMax, dPercent);
        if (bar.bHasSecond)
        {
            // The category axis places category i at x = i, so the marker stands on its bar; the
            // hover handler below rounds x back to the index.
            pSecond->append(static_cast<double>(i), bar.dSecond * 100.0);
            dMin = std::min(dMin, bar.dSecond * 100.0);
            dMax = std::max(dMax, bar.dSecond * 100.0);
        }
    }
    auto* pBars = new QStackedBarSeries();
    pBars->append(pGain);
    pBars->append(pLoss);
    pBars->append(pProjected);
    chart.addSeries(pBars);
    chart.addSeries(pSecond);

    auto* pX = new QBarCategoryAxis();
    if (m_nLabels == kNoLabels)
        pX->setLabelsVisible(false); // no room for any: the table beside the chart names the years
    else if (m_nLabels == kTwoDigitLabels)
    {
        // The label's first four characters are taken as the year and their last two kept: 2024
        // becomes 24.
        for (QString& label : categories)
            label = label.left(4).right(2);
    }
    else if (m_nLabels == kUprightLabels)
    {
        // An upright label runs on one line, so its line break becomes a space.
        for (QString& label : categories)
            label.replace("<br>", " ");
        pX->setLabelsAngle(-90);
    }
    QFont labelFont = pX->labelsFont();
    labelFont.setPointSizeF(8.5);
    pX->setLabelsFont(labelFont);
    pX->append(categories);
    chart.addAxis(pX, Qt::AlignBottom);
    auto* pY = new QValueAxis();
    const double dStep = NiceStep(dMax - dMin, 5);
    // Example: values from -3 to 12 give a step of 5 and a range from -5 to 15. The upper limit is
    // at least one step, even if every value is negative.
    pY->setRange(std::floor(dMin / dStep) * dStep, std::max(dStep, std::ceil(dMax / dStep) * dStep));
    pY->setTickInterval(dStep);
    // Ticks are counted from the anchor at zero in whole steps, so zero itself gets a tick.
    pY->setTickType(QValueAxis::TicksDynamic);
    pY->setTickAnchor(0.0);
    pY->setLabelFormat(dStep >= 1.0 ? "%.0f%%" : "%.1f%%");
    chart.addAxis(pY, Qt::AlignLeft);
    pBars->attachAxis(pX);
    pBars->attachAxis(pY);
    pSecond->attachAxis(pX);
    pSecond->attachAxis(pY);
    chart.legend()->setAlignment(Qt::AlignTop);

    const std::vector<CChartBar> bars = m_bars;
    const QString firstName = VXToQString(m_sFirstName);
    const QString secondName = VXToQString(m_sSecondName);
    auto tip = [bars, firstName, secondName](int nIndex, bool bOn)
    {
        // Leaving a bar or marker hides the tip, and so does an index outside the data.
        if (!bOn || nIndex < 0 || nIndex >= static_cast<int>(bars.size()))
        {
            QToolTip::hideText();
            return;
        }
        const CChartBar& bar = bars[static_cast<std::size_t>(nIndex)];
        ShowTip(QString("%1\n%2：%3\n%4：%5")
                    .arg(VXToQString(bar.sLabel).replace("<br>", " "), firstName, VXToQString(bar.sValueText),
                         secondName, VXToQString(bar.sSecondText)));
    };
    // The bar signal already brings the index, so only its arguments are reordered; the marker
    // signal brings a position instead.
    QObject::connect(pBars, &QStackedBarSeries::hovered, pBars,
                     [tip](bool bOn, int nIndex, QBarSet*) { tip(nIndex, bOn); });
    QObject::connect(pSecond, &QScatterSeries::hovered, pSecond,
                     [tip](const QPointF& at, bool bOn) { tip(static_cast<int>(std::lround(at.x())), bOn); });
}

void CChartCtrl::BuildShares(QChart& chart)
{
    auto* pPie = new QPieSeries();
    for (const CChartShare& share : m_shares)
    {
        // The legend names every part with its share and figure, each on its own line so that a long
        // name still leaves the figures room beside the pie; labels around a small pie would be cut.
        const QString label = QString("%1<br>%2%<br>%3")
                                  .arg(VXToQString(share.sName))
                                  .arg(share.dShare * 100.0, 0, 'f', 2)
                                  .arg(VXToQString(share.sValueText));
        // The slice's size comes from the value, with negative ones drawn as 0, while the printed
        // percentage comes from dShare.
        QPieSlice* pSlice = pPie->append(label, std::max(share.dValue, 0.0));
        // Hides the text at the slice only; the legend still shows it.
        pSlice->setLabelVisible(false);
        const QString tip = QString("%1\n%2（%3%）")
                                .arg(VXToQString(share.sName), VXToQString(share.sValueText))
                                .arg(share.dShare * 100.0, 0, 'f', 2);
        QObject::connect(pSlice, &QPieSlice::hovered, pSlice,
                         [tip](bool bOn)
                         {
                             if (bOn)
                                 ShowTip(tip);
                             else
                                 QToolTip::hideText();
                         });
    }
    pPie->setPieSize(0.7);
    QFont legendFont = chart.legend()->font();
    legendFont.setPointSizeF(8.0);
    chart.legend()->setFont(legendFont);
    chart.addSeries(pPie);
    chart.legend()->setAlignment(Qt::AlignRight);
}

int CChartCtrl::GetSeriesCount() const
{
    // Two for value lines and for year bars, one for shares, and zero for an empty chart or
    // without a view.
    QChartView* pView = GetView();
    return pView ? static_cast<int>(pView->chart()->series().size()) : 0;
}

std::vector<std::pair<double, double>> CChartCtrl::GetDrawnPoints(int nSeries) const
{
    std::vector<std::pair<double, double>> out;
    QChartView* pView = GetView();
    if (pView == nullptr || nSeries < 0 || nSeries >= pView->chart()->series().size())
        return out;
    // Matches lines and markers alike; bars and pies give an empty result. An input line of n
    // points comes back with 2n - 1, because of its steps.
    if (auto* pXY = qobject_cast<QXYSeries*>(pView->chart()->series().at(nSeries)))
        for (const QPointF& p : pXY->points())
            out.emplace_back(p.x(), p.y());
    return out;
}

std::vector<double> CChartCtrl::GetDrawnBarValues(int nSet) const
{
    std::vector<double> out;
    QChartView* pView = GetView();
    if (pView == nullptr)
        return out;
    // Set 0 holds gains, 1 losses and 2 projections, in percent, with 0 where the bar belongs to
    // another set.
    for (QAbstractSeries* pSeries : pView->chart()->series())
        if (auto* pBars = qobject_cast<QAbstractBarSeries*>(pSeries))
            if (nSet >= 0 && nSet < pBars->count())
                for (int i = 0; i < pBars->barSets().at(nSet)->count(); ++i)
                    out.push_back(pBars->barSets().at(nSet)->at(i));
    return out;
}

std::vector<CString> CChartCtrl::GetDrawnCategories() const
{
    std::vector<CString> out;
    QChartView* pView = GetView();
    if (pView == nullptr)
        return out;
    // Returns the labels as drawn, so already shortened to two digits or put on one line where
    // BuildYearBars did so.
    for (QAbstractAxis* pAxis : pView->chart()->axes(Qt::Horizontal))
        if (auto* pCat = qobject_cast<QBarCategoryAxis*>(pAxis))
            for (const QString& s : pCat->categories())
                out.push_back(VXFromQString(s));
    return out;
}

std::vector<double> CChartCtrl::GetDrawnSliceValues() const
{
    std::vector<double> out;
    QChartView* pView = GetView();
    if (pView == nullptr)
        return out;
    for (QAbstractSeries* pSeries : pView->chart()->series())
        if (auto* pPie = qobject_cast<QPieSeries*>(pSeries))
            for (QPieSlice* pSlice : pPie->slices())
                out.push_back(pSlice->value());
    return out;
}

std::vector<CString> CChartCtrl::GetDrawnMoneyLabels() const
{
    std::vector<CString> out;
    QChartView* pView = GetView();
    if (pView == nullptr)
        return out;
    // Only the value lines have a labelled category axis on this side; the year bars use a numeric
    // axis and give an empty result.
    for (QAbstractAxis* pAxis : pView->chart()->axes(Qt::Vertical))
        if (auto* pCat = qobject_cast<QCategoryAxis*>(pAxis))
            for (const QString& s : pCat->categoriesLabels())
                out.push_back(VXFromQString(s));
    return out;
}
