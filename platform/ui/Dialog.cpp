/*
 * Builds Qt windows from registered dialog templates and runs them, either modal or as children of
 * another window. Creation measures the template's font for the base units, makes one widget and
 * one placeholder CWnd per template item, then exchanges data and calls OnInitDialog. During the
 * exchange DDX_Control moves a placeholder's widget to a member control, or puts a new widget in
 * its place. Clicks pass through HandleButton to OnOK, OnCancel or OnCommand, and EndDialog
 * records the result and stops a running modal loop. Handlers may destroy the window on the way,
 * hence the repeated IsWindow tests.
 */
#include "platform/ui/Dialog.h"

#include "platform/Seam.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiText.h"
#include "platform/ui/WndPrivate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// What a dialog keeps while its window exists: a copy of the template (the module that registered it
// may unload while the dialog lives) and the window objects of the template's own controls.
class CDialogImpl
{
public:
    CDlgTemplate m_template;
    // Holds only controls that no member has taken over; BindControl removes an entry once it is
    // bound.
    std::vector<std::unique_ptr<CWnd>> m_controls;
    // Points at a local of RunModalLoop and is null whenever that loop is not running.
    QEventLoop* m_pLoop = nullptr;
    // Lets RunModalLoop notice an EndDialog that came before the loop started, for instance from
    // OnInitDialog.
    bool m_bEnded = false;
};

namespace
{
// Multiplies in double, so the product cannot overflow an int, and rounds halves away from zero: 7
// * 6 / 4 is 10.5 and gives 11.
int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return 0;
    return static_cast<int>(std::lround(static_cast<double>(nNumber) * nNumerator / nDenominator));
}

bool SameClass(const CString& sClass, const char* pszName)
{
    return QString::fromUtf8(sClass.GetString()).compare(QLatin1String(pszName), Qt::CaseInsensitive) == 0;
}

// The template's font. A face that is not installed (the templates name "宋体") becomes the
// application's font, which is a CJK face, so that Chinese text and the base units stay sensible.
QFont TemplateFont(const CDlgTemplate& tmpl)
{
    const QString family = QString::fromUtf8(tmpl.sFontName.GetString());
    // Starting from the application's font leaves a usable family when the template's face is
    // missing.
    QFont font = QApplication::font();
    if (!family.isEmpty() && QFontDatabase::hasFamily(family))
        font.setFamily(family);
    const int nPoints = tmpl.nPointSize > 0 ? tmpl.nPointSize : 9;
    // Points become pixels at a fixed 96 per inch, so 9 points always give 12 pixels and the
    // layout does not depend on the screen's resolution.
    font.setPixelSize(std::max(1, MulDiv(nPoints, 96, 72)));
    return font;
}

// A modal dialog's window: Escape and the close box go to OnCancel, which may refuse.
class CModalDialogWidget : public QDialog
{
public:
    CModalDialogWidget(CDialog* pOwner, QWidget* pParent) : QDialog(pParent), m_pOwner(pOwner) {}
    void reject() override
    {
        // QDialog::reject is not called, so the window stays up until OnCancel ends the dialog.
        // The test drops calls that arrive when the widget no longer belongs to its owner.
        if (m_pOwner != nullptr && CWnd::FromWidget(this) == m_pOwner)
            m_pOwner->OnCancel();
    }
    void accept() override
    {
        if (m_pOwner != nullptr && CWnd::FromWidget(this) == m_pOwner)
            m_pOwner->OnOK();
    }

private:
    CDialog* m_pOwner;
};

// Makes the bare Qt widget for one template item; the parent owns it. Class names match in any
// case. bModal matters only for the captions of OK and Cancel, since a child dialog hides those
// buttons.
QWidget* MakeControlWidget(const CDlgItemTemplate& item, QWidget* pParent, bool bModal)
{
    const QString text = VXToQString(item.sText);
    const DWORD dwStyle = item.dwStyle;
    if (SameClass(item.sClass, "STATIC"))
    {
        auto* p = new QLabel(text, pParent);
        // QLabel centres its text vertically by default, so each case asks for the top explicitly.
        if ((dwStyle & 0x3u) == SS_CENTER)
            p->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        else if ((dwStyle & 0x3u) == SS_RIGHT)
            p->setAlignment(Qt::AlignRight | Qt::AlignTop);
        else
            p->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return p;
    }
    if (SameClass(item.sClass, "BUTTON"))
    {
        switch (dwStyle & BS_TYPEMASK)
        {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return new QCheckBox(text, pParent);
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return new QRadioButton(text, pParent);
        case BS_GROUPBOX:
            // The group box is only a frame: the controls drawn inside it are its siblings,
            // children of the dialog like itself.
            return new QGroupBox(text, pParent);
        default:
        {
            QString caption = text;
            if (caption.isEmpty() && bModal && item.nID == IDOK)
                caption = QStringLiteral("确定");
            if (caption.isEmpty() && bModal && item.nID == IDCANCEL)
                caption = QStringLiteral("取消");
            auto* p = new QPushButton(caption, pParent);
            // Only the template's own default button reacts to Enter.
            p->setAutoDefault(false);
            p->setDefault((dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            return p;
        }
        }
    }
    if (SameClass(item.sClass, "EDIT"))
    {
        auto* p = new QLineEdit(text, pParent);
        p->setReadOnly((dwStyle & ES_READONLY) != 0);
        if (dwStyle & ES_PASSWORD)
            p->setEchoMode(QLineEdit::Password);
        return p;
    }
    if (SameClass(item.sClass, "COMBOBOX"))
    {
        auto* p = new QComboBox(pParent);
        p->setEditable((dwStyle & 0x3u) == CBS_DROPDOWN);
        return p;
    }
    if (SameClass(item.sClass, "LISTBOX"))
        return new QListWidget(pParent);
    if (SameClass(item.sClass, "SysDateTimePick32"))
        return VXCreateDateEdit(pParent);
    if (SameClass(item.sClass, "SysTreeView32"))
        return VXCreateTreeWidget(pParent, dwStyle);
    // Host controls and classes we do not know: a plain placeholder that a bound member replaces.
    return new QWidget(pParent);
}
} // namespace

// May run on every data exchange, in either direction, because BindControl returns at once for a
// control that already has a window.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (pDX == nullptr || pDX->m_pDlgWnd == nullptr)
        return;
    pDX->m_pDlgWnd->BindControl(nIDC, rControl);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX == nullptr || pDX->m_pDlgWnd == nullptr)
        return;
    // An ID without a control leaves value untouched. When saving, the text goes from control to
    // value, otherwise the other way.
    CWnd* pControl = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (pControl == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
        value = pControl->GetWindowText();
    else
        pControl->SetWindowText(value);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_nIDTemplate(nIDTemplate), m_pImpl(std::make_unique<CDialogImpl>())
{
}

CDialog::~CDialog()
{
    // Runs while m_pImpl still exists. Members of a derived class, bound controls included, are
    // already destroyed at this point.
    CDialog::DestroyWindow();
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (IsWindow())
        return FALSE;
    m_nIDTemplate = nIDTemplate;
    // A null parent keeps the one given to the constructor.
    if (pParentWnd != nullptr)
        m_pParentWnd = pParentWnd;
    return CreateFromTemplate(m_pParentWnd, false);
}

BOOL CDialog::CreateFromTemplate(CWnd* pParent, bool bModal)
{
    if (IsWindow())
        return FALSE;
    const CDlgTemplate* pTemplate = VXFindDialogTemplate(m_nIDTemplate);
    if (pTemplate == nullptr)
        return FALSE;
    QWidget* pParentWidget = pParent != nullptr ? pParent->GetWidget() : nullptr;
    // A child dialog whose parent has no window is refused; a modal one then opens without a
    // parent.
    if (pParent != nullptr && pParentWidget == nullptr && !bModal)
        return FALSE;

    m_pImpl->m_template = *pTemplate;
    m_pImpl->m_controls.clear();
    m_pImpl->m_bEnded = false;
    // Stays the result if the window goes away before EndDialog is called. Resetting it here also
    // lets one object be run again.
    m_nModalResult = IDCANCEL;
    m_bModal = bModal;
    const CDlgTemplate& tmpl = m_pImpl->m_template;

    const QFont font = TemplateFont(tmpl);
    const QFontMetrics metrics(font);
    // The framework's dialog base units: average width of the 52 letters, rounded, and the height.
    const int nLetters =
        metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // Rounds nLetters / 52 in integers: for 340 pixels, 340 / 26 is 13 and (13 + 1) / 2 is 7,
    // where the exact average is 6.5.
    m_nBaseUnitX = std::max(1, (nLetters / 26 + 1) / 2);
    m_nBaseUnitY = std::max(1, metrics.height());

    QWidget* pWidget = bModal ? static_cast<QWidget*>(new CModalDialogWidget(this, pParentWidget))
                              : new QWidget(pParentWidget);
    // Set before the controls are made, so that they inherit it.
    pWidget->setFont(font);
    pWidget->setWindowTitle(VXToQString(tmpl.sCaption));
    m_dwStyle = tmpl.dwStyle;
    AttachWidget(pWidget, GetDlgCtrlID());
    const CRect rcClient = DialogUnitsToPixels(CRect(0, 0, tmpl.size.cx, tmpl.size.cy));
    if (bModal)
    {
        const QSize oldSize = pWidget->size();
        pWidget->resize(rcClient.Width(), rcClient.Height());
        VXSendResizeIfHidden(pWidget, oldSize);
    }
    else
        MoveWindow(0, 0, rcClient.Width(), rcClient.Height(), FALSE);
    // Sizing may have run code that destroyed the window, and pWidget would then dangle.
    if (!IsWindow())
        return FALSE;

    for (const CDlgItemTemplate& item : tmpl.items)
    {
        QWidget* pControlWidget = MakeControlWidget(item, pWidget, bModal);
        const CRect rc = DialogUnitsToPixels(item.rect);
        int nHeight = rc.Height();
        // A combo box's template height includes its drop-down list.
        if (auto* pCombo = qobject_cast<QComboBox*>(pControlWidget))
            nHeight = std::min(nHeight, std::max(pCombo->sizeHint().height(), 1));
        pControlWidget->setGeometry(rc.left, rc.top, rc.Width(), nHeight);
        pControlWidget->setEnabled((item.dwStyle & WS_DISABLED) == 0);
        bool bVisible = (item.dwStyle & WS_VISIBLE) != 0;
        // A child dialog is driven by its owner: its OK and Cancel buttons stay out of sight.
        if (!bModal && (item.nID == IDOK || item.nID == IDCANCEL))
            bVisible = false;
        pControlWidget->setVisible(bVisible);
        if (auto* pButton = qobject_cast<QAbstractButton*>(pControlWidget))
        {
            const UINT nID = item.nID;
            // The button is also the context object, so the connection ends with it. A member
            // control that takes over this widget keeps the connection.
            QObject::connect(pButton, &QAbstractButton::clicked, pButton,
                             [this, nID]() { HandleButton(nID); });
        }
        auto pControl = std::make_unique<CWnd>();
        // BindControl passes this style on to the member control that replaces the placeholder.
        pControl->m_dwStyle = item.dwStyle;
        pControl->AttachWidget(pControlWidget, item.nID);
        m_pImpl->m_controls.push_back(std::move(pControl));
    }

    // Binds the member controls first, so that an override of OnInitDialog can use them even
    // before it calls the base.
    UpdateData(FALSE);
    if (!IsWindow())
        return FALSE;
    OnInitDialog();
    if (!IsWindow())
        return FALSE;
    // A modal window is shown later, by RunModalLoop.
    if (!bModal && (tmpl.dwStyle & WS_VISIBLE))
        pWidget->show();
    return TRUE;
}

// Joins a member control to the template item with this ID, if neither is bound yet. The member
// takes the existing widget when its class fits; otherwise it creates its own, which inherits the
// old one's place and state.
void CDialog::BindControl(int nIDC, CWnd& rControl)
{
    if (rControl.IsWindow() || !IsWindow())
        return;
    auto& controls = m_pImpl->m_controls;
    auto it = std::find_if(controls.begin(), controls.end(),
                           [nIDC](const std::unique_ptr<CWnd>& p)
                           { return p->IsWindow() && p->GetDlgCtrlID() == nIDC; });
    if (it == controls.end())
        return;
    CWnd* pPlaceholder = it->get();
    QWidget* pOld = pPlaceholder->GetWidget();
    // Must precede CreateWidget, which reads the style to choose the kind of widget.
    rControl.m_dwStyle = pPlaceholder->m_dwStyle;
    if (rControl.AcceptsWidget(pOld))
    {
        // Detached before the erase, because destroying a placeholder that still has its widget
        // would delete the widget too.
        pPlaceholder->DetachWidget();
        controls.erase(it);
        rControl.AttachWidget(pOld, static_cast<UINT>(nIDC));
        return;
    }
    const QRect geometry = pOld->geometry();
    // isVisible would be false for every control while the dialog itself is not shown; isHidden
    // tells what was asked for this control alone.
    const bool bVisible = !pOld->isHidden();
    const bool bEnabled = pOld->isEnabled();
    QWidget* pNew = rControl.CreateWidget(GetWidget());
    // The placeholder stays in use when the control makes no widget.
    if (pNew == nullptr)
        return;
    pNew->setEnabled(bEnabled);
    // Takes over the old widget's place in the stacking order.
    pNew->stackUnder(pOld);
    rControl.AttachWidget(pNew, static_cast<UINT>(nIDC));
    rControl.MoveWindow(geometry.x(), geometry.y(), geometry.width(), geometry.height(), FALSE);
    if (rControl.IsWindow())
        rControl.GetWidget()->setVisible(bVisible);
    controls.erase(it); // deletes the placeholder's window
}

BOOL CDialog::DestroyWindow()
{
    const BOOL bResult = CWnd::DestroyWindow();
    // The controls' widgets are children of the window and go with it; this drops the objects that
    // stood for them.
    m_pImpl->m_controls.clear();
    return bResult;
}

INT_PTR CDialog::DoModal()
{
    if (!CreateFromTemplate(m_pParentWnd, true))
    {
        m_bModal = false;
        return -1;
    }
    // The seam's answer is returned as it is. Control texts must be in members by now, since the
    // window is destroyed next; OnOK copies them before it ends the dialog.
    const int nResult = VXGetUserSeam().RunModal(*this);
    DestroyWindow();
    m_bModal = false;
    return nResult;
}

int CDialog::RunModalLoop()
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr)
        return -1;
    if (m_pImpl->m_bEnded)
        return m_nModalResult;
    // Turns null if the window is deleted while the loop runs, so that hiding it afterwards is
    // skipped.
    QPointer<QWidget> guard(pWidget);
    QEventLoop loop;
    // The window may go away with its parent while it runs; do not wait for it then.
    QObject::connect(pWidget, &QObject::destroyed, &loop, &QEventLoop::quit);
    m_pImpl->m_pLoop = &loop;
    pWidget->setWindowModality(Qt::ApplicationModal);
    pWidget->show();
    pWidget->raise();
    pWidget->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    // Cleared before loop leaves scope, so a later EndDialog cannot reach a dead loop.
    m_pImpl->m_pLoop = nullptr;
    if (!guard.isNull())
        guard->hide();
    return m_nModalResult;
}

// Records the result first, then acts by state: a running loop is stopped, a modeless window is
// hidden, and a modal dialog whose loop has not started only keeps the record. The window is not
// destroyed here.
void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_pImpl->m_bEnded = true;
    if (m_pImpl->m_pLoop != nullptr)
        m_pImpl->m_pLoop->quit();
    else if (!m_bModal && IsWindow())
        GetWidget()->hide(); // a modeless dialog that ends only disappears
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    if (!IsWindow())
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    // DoDataExchange reports a failed check through m_bFail.
    return dx.m_bFail ? FALSE : TRUE;
}

BOOL CDialog::OnInitDialog()
{
    // Values set before the base call reach the controls, as with the framework.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK()
{
    // A failed exchange keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// Ends without an exchange, so edits in the controls do not reach the members.
void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnCommand(UINT) {}

void CDialog::HandleButton(UINT nID)
{
    if (nID == IDOK)
        OnOK();
    else if (nID == IDCANCEL)
        OnCancel();
    else
        OnCommand(nID);
}

// Horizontal units are quarters of the base width, vertical ones eighths of the base height. Each
// edge is rounded by itself, so controls that share an edge still meet: at base width 7, edges 1
// and 3 become 2 and 5, a width of 3, although 2 units alone would round to 4.
CRect CDialog::DialogUnitsToPixels(const CRect& rcDlgUnits) const
{
    return CRect(MulDiv(rcDlgUnits.left, m_nBaseUnitX, 4), MulDiv(rcDlgUnits.top, m_nBaseUnitY, 8),
                 MulDiv(rcDlgUnits.right, m_nBaseUnitX, 4), MulDiv(rcDlgUnits.bottom, m_nBaseUnitY, 8));
}
