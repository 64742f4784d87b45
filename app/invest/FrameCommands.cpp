#include "app/invest/FrameCommands.h"

#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "engine/YieldJobs.h"
#include "host/PubModule/VXVariant.h"
#include "host/VXCtrl/BtnRowCtrl.h"
#include "main/InvestDlg_Inv.h"
#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"
#include "store/DateNumber.h"
#include "store/NumberFormat.h"
#include "store/YieldLoading.h"

#include <QApplication>
#include <QDialog>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <system_error>

namespace
{

// The grid that owns the widget (the view or one of its parts), or null.
QWidget* GridWidgetOf(QWidget* pWidget)
{
    for (; pWidget != nullptr; pWidget = pWidget->parentWidget())
        if (dynamic_cast<CKestrelGrid*>(CWnd::FromWidget(pWidget)) != nullptr)
            return pWidget;
    return nullptr;
}

// The year's yield as the yield pages show it, from the records computed; "-----" for a year without
// a record.
template <class Serial> CString RunningYearYield(Serial& serial, int nYear)
{
    for (int i = 0; i < serial.m_vecYield.GetSize(); ++i)
        if (serial.m_vecYield[i]->nYear == nYear)
            return YieldCellText(serial.m_vecYield[i]->dYield, serial.GetYieldOutcome(nYear));
    return "-----";
}

// The year's yield of the row's group or investment, computed from the store.
CString ComputedYearYield(const InvestRowInfo& info, int nYear)
{
    try
    {
        CConnection& conn = VXGetVariant().m_connection;
        CRecordset rs;
        CYieldCurrency currency;
        if (info.bIsGroup)
        {
            CYearUnitMultiInvestSerial portfolio;
            if (!LoadGroupYieldSerial(conn, rs, info.nID, portfolio, currency))
                return "-----";
            // On every core, as the group's yield page computes it: the same figures, in the time
            // of the page rather than that of one thread.
            portfolio.ComputeYieldList(YieldJobsOf(DefaultYieldJobs()));
            return RunningYearYield(portfolio, nYear);
        }
        CYearUnitInvestSerial serial;
        if (!LoadCaseYieldSerial(conn, rs, info.nID, serial, currency))
            return "-----";
        serial.ComputeYieldList();
        return RunningYearYield(serial, nYear);
    }
    catch (const CStoreError&)
    {
        // The pages report a store that cannot be read; the status bar only stays quiet.
        return "无法计算";
    }
}
} // namespace

CGridInFocus::CGridInFocus(QObject* pOwner)
{
    QObject::connect(qApp, &QApplication::focusChanged, pOwner,
                     [this](QWidget*, QWidget* pNow)
                     {
                         if (QWidget* pGrid = GridWidgetOf(pNow))
                             m_pLastGrid = pGrid;
                     });
}

QWidget* CGridInFocus::Target(CInvestDlg_Inv* pDlg) const
{
    if (m_pLastGrid != nullptr && m_pLastGrid->isVisible())
        return m_pLastGrid;
    return pDlg != nullptr ? pDlg->m_list.GetWidget() : nullptr;
}

bool CGridInFocus::Press(CInvestDlg_Inv* pDlg, const CString& sButton)
{
    // The page's button row stands beside its grid: the nearest one up the grid's parents.
    for (QWidget* pLevel = Target(pDlg); pLevel != nullptr; pLevel = pLevel->parentWidget())
        for (QObject* pChild : pLevel->children())
        {
            auto* pWidget = qobject_cast<QWidget*>(pChild);
            CBtnRowCtrl* pRow =
                pWidget != nullptr && pWidget->isVisible() ? CBtnRowCtrl::FromRowWidget(pWidget) : nullptr;
            if (pRow != nullptr && pRow->FindItem(sButton) >= 0)
                return pRow->PressItem(pRow->FindItem(sButton));
        }
    return false;
}

CString VXSelectionStatusText(CInvestDlg_Inv& dlg)
{
    const int nRow = dlg.m_list.GetFocusRow();
    const auto* pInfo = nRow >= dlg.m_list.GetFixRows()
                            ? reinterpret_cast<const InvestRowInfo*>(dlg.m_list.GetRowData(nRow))
                            : nullptr;
    if (pInfo == nullptr)
        return CString();
    const int nYear = DateNumberYear(TodayDateNumber());
    CString sYield;
    // The page in view may show the figure already: a group's yield is not computed twice.
    if (!dlg.FindShownYearYield(pInfo->bIsGroup != 0, pInfo->nID, nYear, sYield))
        sYield = ComputedYearYield(*pInfo, nYear);
    CString sValue = dlg.m_list.GetCellValue(nRow, 2);
    if (sValue.IsEmpty())
        sValue = "-----";
    return CString::Formatted("市值 %s    %d 年年化收益率 %s", sValue.GetString(), nYear, sYield.GetString());
}

std::filesystem::path VXManualFile()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    const std::filesystem::path manual =
        self.parent_path().parent_path() / "share" / "doc" / "invest" / "manual.html";
    return std::filesystem::exists(manual, ec) ? manual : std::filesystem::path();
}

QWidget* VXShowManual(QWidget* pParent, QPointer<QWidget>& pWindow)
{
    if (pWindow == nullptr)
    {
        auto* pDialog = new QDialog(pParent, Qt::Window);
        pDialog->setObjectName(QStringLiteral("manualWindow"));
        pDialog->setWindowTitle(QString::fromUtf8("使用说明 - 家庭理财 - 投资"));
        pDialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* pLayout = new QVBoxLayout(pDialog);
        pLayout->setContentsMargins(0, 0, 0, 0);
        auto* pBrowser = new QTextBrowser(pDialog);
        pBrowser->setObjectName(QStringLiteral("manualBrowser"));
        pBrowser->setOpenExternalLinks(false);
        pLayout->addWidget(pBrowser);
        const std::filesystem::path manual = VXManualFile();
        if (manual.empty())
            pBrowser->setHtml(QString::fromUtf8("<h2>使用说明</h2><p>没有找到使用说明文件"
                                                "（share/doc/invest/manual.html）。请重新安装本程序。</p>"));
        else
            pBrowser->setSource(QUrl::fromLocalFile(QString::fromStdString(manual.string())));
        pDialog->resize(760, 640);
        pWindow = pDialog;
    }
    pWindow->show();
    pWindow->raise();
    pWindow->activateWindow();
    return pWindow;
}
