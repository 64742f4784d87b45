// The framework's simple controls, each over one Qt widget class.

#include "platform/ui/Button.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiText.h"
#include "platform/ui/WndPrivate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

// ---- CStatic

QWidget* CStatic::CreateWidget(QWidget* pParentWidget)
{
    return new QLabel(pParentWidget);
}

// CDialog::BindControl asks this before it binds a control: on TRUE the control takes over the
// widget the template built, on FALSE it makes its own through CreateWidget. Null and widgets of
// other classes give FALSE.
BOOL CStatic::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QLabel*>(pWidget) != nullptr;
}

// ---- CEdit

QWidget* CEdit::CreateWidget(QWidget* pParentWidget)
{
    auto* p = new QLineEdit(pParentWidget);
    // The style must be in m_dwStyle before this runs; CDialog::BindControl copies it from the
    // placeholder first.
    p->setReadOnly((m_dwStyle & ES_READONLY) != 0);
    return p;
}

BOOL CEdit::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QLineEdit*>(pWidget) != nullptr;
}

void CEdit::SetReadOnly(BOOL bReadOnly)
{
    // qobject_cast gives null for a null widget as well as for one of another class, so this
    // single test also covers a control without a window.
    if (auto* p = qobject_cast<QLineEdit*>(GetWidget()))
        p->setReadOnly(bReadOnly != FALSE);
}

BOOL CEdit::IsReadOnly() const
{
    auto* p = qobject_cast<QLineEdit*>(GetWidget());
    return p != nullptr && p->isReadOnly();
}

// 0 sets the limit to 32767, QLineEdit's own default, and larger values are cut to that. The cut
// is made while the value is still unsigned, because 0xFFFFFFFF cast straight to int would come
// out negative. Qt truncates text that is already longer than the new limit.
void CEdit::SetLimitText(UINT nMax)
{
    if (auto* p = qobject_cast<QLineEdit*>(GetWidget()))
        p->setMaxLength(nMax == 0 ? 32767 : static_cast<int>(std::min<UINT>(nMax, 32767)));
}

// ---- CButton

QWidget* CButton::CreateWidget(QWidget* pParentWidget)
{
    // Only the type bits choose the widget class. The manual and the automatic kinds give the same
    // widget.
    switch (m_dwStyle & BS_TYPEMASK)
    {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
        return new QCheckBox(pParentWidget);
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return new QRadioButton(pParentWidget);
    default:
        return new QPushButton(pParentWidget);
    }
}

// QAbstractButton is the common base of check boxes, radio buttons and push buttons, so a CButton
// can be bound to any of the three, whatever its style says.
BOOL CButton::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QAbstractButton*>(pWidget) != nullptr;
}

int CButton::GetCheck() const
{
    auto* p = qobject_cast<QAbstractButton*>(GetWidget());
    // A push button that was never made checkable reads as BST_UNCHECKED.
    return p != nullptr && p->isCheckable() && p->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck)
{
    auto* p = qobject_cast<QAbstractButton*>(GetWidget());
    if (p == nullptr)
        return;
    // Qt ignores setChecked on a button that is not checkable, so this comes first. It also turns
    // a plain push button into a toggle, even when nCheck is 0.
    p->setCheckable(true);
    p->setChecked(nCheck != BST_UNCHECKED);
}

// ---- CComboBox

namespace
{
// Index test shared by the combo box and the check list. QListWidget::item returns null for a bad
// row and the list methods use its result directly, so they must test here first. With a count of
// 0 no index passes.
bool InRange(int nIndex, int nCount)
{
    return nIndex >= 0 && nIndex < nCount;
}
} // namespace

QWidget* CComboBox::CreateWidget(QWidget* pParentWidget)
{
    auto* p = new QComboBox(pParentWidget);
    // The low two bits of the style hold the combo box kind; only CBS_DROPDOWN lets the user type
    // text.
    p->setEditable((m_dwStyle & 0x3u) == CBS_DROPDOWN);
    return p;
}

BOOL CComboBox::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QComboBox*>(pWidget) != nullptr;
}

int CComboBox::AddString(const CString& text)
{
    auto* p = qobject_cast<QComboBox*>(GetWidget());
    if (p == nullptr)
        return CB_ERR;
    // Item data starts as 0, which is also what GetItemData gives for a bad index. Qt makes the
    // first entry added to an empty box the current one, so a caller that wants no selection
    // clears it after filling.
    p->addItem(VXToQString(text), QVariant::fromValue<qulonglong>(0));
    return p->count() - 1;
}

int CComboBox::InsertString(int nIndex, const CString& text)
{
    auto* p = qobject_cast<QComboBox*>(GetWidget());
    // nIndex may equal the count. With 3 entries, 3 and any negative index append and return 3,
    // while 4 is refused.
    if (p == nullptr || nIndex > p->count())
        return CB_ERR;
    if (nIndex < 0)
        nIndex = p->count();
    p->insertItem(nIndex, VXToQString(text), QVariant::fromValue<qulonglong>(0));
    return nIndex;
}

int CComboBox::DeleteString(int nIndex)
{
    auto* p = qobject_cast<QComboBox*>(GetWidget());
    if (p == nullptr || !InRange(nIndex, p->count()))
        return CB_ERR;
    p->removeItem(nIndex);
    return p->count();
}

void CComboBox::ResetContent()
{
    if (auto* p = qobject_cast<QComboBox*>(GetWidget()))
        p->clear();
}

int CComboBox::GetCount() const
{
    auto* p = qobject_cast<QComboBox*>(GetWidget());
    return p ? p->count() : 0;
}

int CComboBox::GetCurSel() const
{
    auto* p = qobject_cast<QComboBox*>(GetWidget());
    return p && p->currentIndex() >= 0 ? p->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nIndex)
{
    auto* p = qobject_cast<QComboBox*>(GetWidget());
    if (p == nullptr)
        return CB_ERR;
    // A bad index clears the selection instead of leaving the old one. SetCurSel(-1) takes this
    // path too, so its CB_ERR does not mean that clearing failed.
    if (!InRange(nIndex, p->count()))
    {
        p->setCurrentIndex(-1);
        return CB_ERR;
    }
    p->setCurrentIndex(nIndex);
    return nIndex;
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwData)
{
    auto* p = qobject_cast<QComboBox*>(GetWidget());
    if (p == nullptr || !InRange(nIndex, p->count()))
        return CB_ERR;
    // Stored as qulonglong, the type GetItemData reads back, so that a pointer-sized value
    // survives the round trip.
    p->setItemData(nIndex, QVariant::fromValue<qulonglong>(dwData));
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    auto* p = qobject_cast<QComboBox*>(GetWidget());
    if (p == nullptr || !InRange(nIndex, p->count()))
        return 0;
    return static_cast<DWORD_PTR>(p->itemData(nIndex).toULongLong());
}

CString CComboBox::GetLBText(int nIndex) const
{
    auto* p = qobject_cast<QComboBox*>(GetWidget());
    if (p == nullptr || !InRange(nIndex, p->count()))
        return CString();
    return VXFromQString(p->itemText(nIndex));
}

int CComboBox::FindStringExact(int nStartAfter, const CString& text) const
{
    auto* p = qobject_cast<QComboBox*>(GetWidget());
    if (p == nullptr)
        return CB_ERR;
    const QString wanted = VXToQString(text);
    const int nCount = p->count();
    // The search starts after nStartAfter and wraps round, as the framework's does.
    for (int k = 1; k <= nCount; ++k)
    {
        // With 4 entries and nStartAfter 2 the order is 3, 0, 1, 2, so the starting entry itself
        // is tried last; with -1 it is 0, 1, 2, 3. An empty box never enters the loop, which keeps
        // the modulo from dividing by 0.
        const int i = ((nStartAfter < 0 ? -1 : nStartAfter) + k) % nCount;
        if (p->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return CB_ERR;
}

// ---- CCheckListBox

QWidget* CCheckListBox::CreateWidget(QWidget* pParentWidget)
{
    auto* p = new QListWidget(pParentWidget);
    // The selected row is separate from the check marks: one row at most is current, while several
    // may be checked.
    p->setSelectionMode(QAbstractItemView::SingleSelection);
    return p;
}

BOOL CCheckListBox::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QListWidget*>(pWidget) != nullptr;
}

int CCheckListBox::AddString(const CString& text)
{
    auto* p = qobject_cast<QListWidget*>(GetWidget());
    if (p == nullptr)
        return LB_ERR;
    // Giving the list as parent appends the item and hands it to the list, which deletes it on
    // clear. The new entry is therefore the last one.
    auto* pItem = new QListWidgetItem(VXToQString(text), p);
    pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box only for an item that has a check state, so the state is set even for
    // an unchecked entry.
    pItem->setCheckState(Qt::Unchecked);
    pItem->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(0));
    return p->count() - 1;
}

void CCheckListBox::ResetContent()
{
    if (auto* p = qobject_cast<QListWidget*>(GetWidget()))
        p->clear();
}

int CCheckListBox::GetCount() const
{
    auto* p = qobject_cast<QListWidget*>(GetWidget());
    return p ? p->count() : 0;
}

CString CCheckListBox::GetText(int nIndex) const
{
    auto* p = qobject_cast<QListWidget*>(GetWidget());
    if (p == nullptr || !InRange(nIndex, p->count()))
        return CString();
    return VXFromQString(p->item(nIndex)->text());
}

void CCheckListBox::SetCheck(int nIndex, int nCheck)
{
    auto* p = qobject_cast<QListWidget*>(GetWidget());
    if (p == nullptr || !InRange(nIndex, p->count()))
        return;
    p->item(nIndex)->setCheckState(nCheck ? Qt::Checked : Qt::Unchecked);
}

int CCheckListBox::GetCheck(int nIndex) const
{
    auto* p = qobject_cast<QListWidget*>(GetWidget());
    if (p == nullptr || !InRange(nIndex, p->count()))
        return 0;
    return p->item(nIndex)->checkState() == Qt::Checked ? 1 : 0;
}

int CCheckListBox::SetItemData(int nIndex, DWORD_PTR dwData)
{
    auto* p = qobject_cast<QListWidget*>(GetWidget());
    if (p == nullptr || !InRange(nIndex, p->count()))
        return LB_ERR;
    p->item(nIndex)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(dwData));
    return 0;
}

DWORD_PTR CCheckListBox::GetItemData(int nIndex) const
{
    auto* p = qobject_cast<QListWidget*>(GetWidget());
    if (p == nullptr || !InRange(nIndex, p->count()))
        return 0;
    return static_cast<DWORD_PTR>(p->item(nIndex)->data(Qt::UserRole).toULongLong());
}

int CCheckListBox::GetCurSel() const
{
    auto* p = qobject_cast<QListWidget*>(GetWidget());
    return p && p->currentRow() >= 0 ? p->currentRow() : LB_ERR;
}

int CCheckListBox::SetCurSel(int nIndex)
{
    auto* p = qobject_cast<QListWidget*>(GetWidget());
    if (p == nullptr)
        return LB_ERR;
    // As in the combo box, a bad index clears the current row and answers LB_ERR. Check marks stay
    // as they are.
    if (!InRange(nIndex, p->count()))
    {
        p->setCurrentRow(-1);
        return LB_ERR;
    }
    p->setCurrentRow(nIndex);
    return nIndex;
}

// ---- CDateTimeCtrl

QDateEdit* VXCreateDateEdit(QWidget* pParent)
{
    // CDateTimeCtrl and the dialog template builder both get their date fields here, so a field
    // looks and behaves the same whichever of them made it.
    auto* p = new QDateEdit(pParent);
    p->setCalendarPopup(true);
    p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The dates a COleDateTime can hold.
    p->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    p->setDate(QDate::currentDate());
    return p;
}

QWidget* CDateTimeCtrl::CreateWidget(QWidget* pParentWidget)
{
    return VXCreateDateEdit(pParentWidget);
}

BOOL CDateTimeCtrl::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QDateEdit*>(pWidget) != nullptr;
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& time) const
{
    auto* p = qobject_cast<QDateEdit*>(GetWidget());
    if (p == nullptr)
        return FALSE;
    const QDate date = p->date();
    // SetDate answers with a status, and 0 is the valid one.
    return time.SetDate(date.year(), date.month(), date.day()) == 0 ? TRUE : FALSE;
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& time)
{
    auto* p = qobject_cast<QDateEdit*>(GetWidget());
    if (p == nullptr || time.GetStatus() != COleDateTime::valid)
        return FALSE;
    const QDate date(time.GetYear(), time.GetMonth(), time.GetDay());
    // Tested here so that a date outside the range is refused, where Qt on its own would not
    // report it to the caller.
    if (!date.isValid() || date < p->minimumDate() || date > p->maximumDate())
        return FALSE;
    p->setDate(date);
    return TRUE;
}

// One invalid end drops the whole call and the old range stays. When the new range excludes the
// date shown, Qt moves that date to the nearer end.
void CDateTimeCtrl::SetRange(const COleDateTime& earliest, const COleDateTime& latest)
{
    auto* p = qobject_cast<QDateEdit*>(GetWidget());
    if (p == nullptr || earliest.GetStatus() != COleDateTime::valid ||
        latest.GetStatus() != COleDateTime::valid)
        return;
    p->setDateRange(QDate(earliest.GetYear(), earliest.GetMonth(), earliest.GetDay()),
                    QDate(latest.GetYear(), latest.GetMonth(), latest.GetDay()));
}
