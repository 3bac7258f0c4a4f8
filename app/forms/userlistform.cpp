/*
 * A modal dialog for editing a comma-text list of mail addresses. SetListText fills the list
 * widget from comma text, and ListText reads the rows back as comma text in row order. In between,
 * the user adds trimmed, lower-cased addresses from the line edit or removes the one selected row.
 * UserListClick keeps the delete button's enabled state in step with the selection, and every path
 * that changes the rows or the selection calls it. OK and Cancel only end the dialog through
 * accept and reject.
 */
#include "app/forms/userlistform.h"

#include "app/forms/formutil.h"
#include "core/sjis.h"
#include "gui/qtext.h"
#include "gui/savablefield.h"
#include "platform/dialogframe.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Lower-cases ASCII letters at character starts of the Shift_JIS form, so a
// trail byte that looks like a capital letter is never changed.
QString LowerAddress(const QString& text)
{
    // Going through the byte form lets the lowering see where each double-byte character starts,
    // so only genuine ASCII letters change.
    return qtext::ToQ(sjis::LowerAscii(qtext::FromQ(text)));
}

} // namespace

TUserListForm::TUserListForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"UserListForm"_qs);
    dialogframe::WithoutBorderIcons(this);
    setWindowTitle(u"信頼する差出人登録"_qs);

    Label1 = new QLabel(u"メールアドレス"_qs, this);
    Label1->setObjectName(u"Label1"_qs);
    UserList = new QListWidget(this);
    UserList->setObjectName(u"UserList"_qs);
    UserList->setSelectionMode(QAbstractItemView::SingleSelection);
    UserName = new QLineEdit(this);
    UserName->setObjectName(u"UserName"_qs);
    savable::Guard(UserName);
    AddBtn = forms::Button(this, u"リストへ追加"_qs, u"AddBtn"_qs);
    DelBtn = forms::Button(this, u"削除"_qs, u"DelBtn"_qs);
    // Starts disabled because nothing is selected until the user picks a row.
    DelBtn->setEnabled(false);
    BitBtn1 = new QPushButton(u"OK"_qs, this);
    BitBtn1->setObjectName(u"BitBtn1"_qs);
    // As the default button, OK is pressed by the Enter key.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(u"キャンセル"_qs, this);
    BitBtn2->setObjectName(u"BitBtn2"_qs);

    auto* side = new QVBoxLayout;
    side->addWidget(AddBtn);
    side->addWidget(DelBtn);
    side->addStretch();
    side->addWidget(BitBtn1);
    side->addWidget(BitBtn2);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(UserList, 1, 0);
    grid->addWidget(UserName, 2, 0);
    // The button column spans all three rows of the left column.
    grid->addLayout(side, 0, 1, 3, 1);
    UserList->setMinimumSize(240, 160);
    grid->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog frame

    connect(AddBtn, &QPushButton::clicked, this, &TUserListForm::AddBtnClick);
    connect(DelBtn, &QPushButton::clicked, this, &TUserListForm::DelBtnClick);
    // Selection changes from the mouse or the keyboard both update the delete button.
    connect(UserList, &QListWidget::itemSelectionChanged, this, &TUserListForm::UserListClick);
    connect(UserList, &QListWidget::itemDoubleClicked, this, &TUserListForm::UserListDblClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Centring runs after the base handler on every show, once the fixed-size layout has set the
// dialog's size.
void TUserListForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    forms::CenterOnScreen(this);
}

void TUserListForm::SetListText(const std::string& commaText)
{
    // Clearing first makes each call replace the rows rather than append to them. Loaded items are
    // neither lower-cased nor checked for repeats here.
    UserList->clear();
    for (const std::string& item : sjis::ReadCommaText(commaText))
        UserList->addItem(qtext::ToQ(item));
    // Clearing drops any selection, so the delete button is disabled again.
    UserListClick();
}

std::string TUserListForm::ListText() const
{
    std::vector<std::string> items;
    // The reserve is only a capacity hint; the order of items follows the rows.
    items.reserve(static_cast<std::size_t>(UserList->count()));
    for (int i = 0; i < UserList->count(); ++i)
        items.push_back(qtext::FromQ(UserList->item(i)->text()));
    return sjis::WriteCommaText(items);
}

void TUserListForm::AddBtnClick()
{
    const QString address = LowerAddress(forms::TrimBlanks(UserName->text()));
    if (address.isEmpty())
        return;
    // The comparison is exact. A repeat is caught among rows that are already lower-case, and the
    // line edit keeps its text after an add.
    for (int i = 0; i < UserList->count(); ++i) {
        if (UserList->item(i)->text() == address)
            return;
    }
    UserList->addItem(address);
}

void TUserListForm::UserListClick()
{
    DelBtn->setEnabled(!UserList->selectedItems().isEmpty());
}

void TUserListForm::DelBtnClick()
{
    // Single selection mode means the first selected item is the only one.
    const QList<QListWidgetItem*> selected = UserList->selectedItems();
    if (selected.isEmpty())
        return;
    // takeItem removes the row and hands the item to the caller, so deleting it frees it.
    delete UserList->takeItem(UserList->row(selected.first()));
    // Clearing the selection leaves no row selected after the removal, and the following
    // UserListClick disables the delete button.
    UserList->clearSelection();
    UserListClick();
}

void TUserListForm::UserListDblClick()
{
    const QList<QListWidgetItem*> selected = UserList->selectedItems();
    if (selected.isEmpty())
        return;
    // Copies the double-clicked row, lower-cased, into the line edit, where it can be edited and
    // added again.
    UserName->setText(LowerAddress(selected.first()->text()));
}
