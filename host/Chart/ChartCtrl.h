#pragma once
// CChartCtrl: one chart of a page, over Qt Charts. It draws one of three pictures, each from plain
// rows that the page fills (the control computes no figure of its own):
// - value lines: a subject's value at every month end as a line, and the money put in by then as a
//   step line beneath it, over a time axis;
// - year bars: one bar per year, gains and losses in two colours, a projected year hatched, a year
//   without a figure only its label under the axis; a second figure per year as a line of points;
// - shares: the parts of a whole as a pie, each with its figure and percentage.
// Axis labels are Chinese and carry the currency's sign ("¥ 100万" where the range is large); hovering
// a point, bar or slice shows its date or name and figure.

#include "platform/String.h"
#include "platform/ui/Wnd.h"

#include <functional>
#include <vector>

class QChart;
class QChartView;
class QPainter;

struct CChartLinePoint
{
    long nDate = 0; // date number
    double dValue = 0.0;
    double dInput = 0.0;
    CString sValueText; // the figures as the page shows them, for the tooltip
    CString sInputText;
};

struct CChartBar
{
    CString sLabel;         // under the axis: the year, with the reason where there is no figure
    bool bHasValue = false; // false: no bar
    double dValue = 0.0;    // a fraction (0.05 is 5 %)
    bool bProjected = false;
    CString sValueText;
    bool bHasSecond = false;
    double dSecond = 0.0;
    CString sSecondText;
};

struct CChartShare
{
    CString sName;
    double dValue = 0.0;
    CString sValueText;
    double dShare = 0.0; // a fraction of the whole
};

class CChartCtrl : public CWnd
{
public:
    enum class Kind
    {
        Empty,
        ValueLines,
        YearBars,
        Shares,
    };

    CChartCtrl();
    ~CChartCtrl() override;

    // sSign: the currency sign for the money axis.
    void ShowValueLines(const CString& sTitle, const std::vector<CChartLinePoint>& points,
                        const CString& sSign, const CString& sValueName, const CString& sInputName);
    // sFirstName, sSecondName: the legend's names of the bars and of the second figure.
    void ShowYearBars(const CString& sTitle, const std::vector<CChartBar>& bars, const CString& sFirstName,
                      const CString& sSecondName);
    void ShowShares(const CString& sTitle, const std::vector<CChartShare>& shares);
    // Nothing to draw: only the title, and the text in the middle.
    void ShowEmpty(const CString& sTitle, const CString& sText);

    // What the chart shows, as given.
    Kind GetKind() const { return m_kind; }
    const std::vector<CChartLinePoint>& GetLinePoints() const { return m_points; }
    const std::vector<CChartBar>& GetBars() const { return m_bars; }
    const std::vector<CChartShare>& GetShares() const { return m_shares; }
    CString GetTitle() const { return m_sTitle; }

    // What the drawn chart holds, read back from its Qt series: the points of a line series (by
    // index, in series order), the values of a bar set, the labels under the category axis, the pie's
    // slice values. For tests that check that the picture carries the rows.
    int GetSeriesCount() const;
    std::vector<std::pair<double, double>> GetDrawnPoints(int nSeries) const;
    std::vector<double> GetDrawnBarValues(int nSet) const;
    std::vector<CString> GetDrawnCategories() const;
    std::vector<double> GetDrawnSliceValues() const;
    // The text of the money axis at each of its ticks.
    std::vector<CString> GetDrawnMoneyLabels() const;

    // Called with the point of the screen where the person asked for a context menu (a right click).
    void SetContextMenuHandler(std::function<void(const CPoint&)> handler)
    {
        m_onContextMenu = std::move(handler);
    }

    // The label of an amount on the money axis, the step of the axis deciding the unit.
    static CString MoneyAxisText(double dValue, double dStep, const CString& sSign);

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    void OnWidgetCreated() override;
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
    // A width that takes other labels under the axis (fewer years, shorter or upright ones) builds the
    // chart again.
    void OnSize(UINT nType, int cx, int cy) override;

private:
    QChartView* GetView() const;
    void Rebuild();
    // How the labels under the axis are set at a width: for the value lines the step between the
    // labelled years, for the bars a LabelForm. -1 for the other kinds.
    int LabelsAt(int nWidth) const;
    void BuildValueLines(QChart& chart);
    void BuildYearBars(QChart& chart);
    void BuildShares(QChart& chart);

    Kind m_kind = Kind::Empty;
    CString m_sTitle;
    CString m_sEmptyText;
    CString m_sSign;
    CString m_sFirstName;
    CString m_sSecondName;
    std::vector<CChartLinePoint> m_points;
    std::vector<CChartBar> m_bars;
    std::vector<CChartShare> m_shares;
    std::function<void(const CPoint&)> m_onContextMenu;
    int m_nLabels = -1; // LabelsAt the width the chart was last built at
};
