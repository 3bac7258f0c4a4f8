// The list window's phone book and memo pad pages and their files.

#include "app/forms/listwindow.h"

#include "app/forms/phoneform.h"
#include "app/forms/variant.h"
#include "app/phonebook.h"
#include "core/eventdata.h"
#include "core/report.h"
#include "core/sjis.h"
#include "gui/application.h"
#include "gui/guards.h"
#include "gui/msgdlg.h"
#include "gui/qtext.h"
#include "gui/screens.h"
#include "gui/unloadsafe.h"

#include <QCollator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <algorithm>

namespace {

// A row keeps the bytes of its fields as they were read or entered, so that
// fields survive unchanged even where the display text cannot hold them, and
// fields beyond the shown columns go back to the file.
constexpr int FieldsRole = Qt::UserRole + 1;
// Only the first four fields (name, phone, mail, note, in the edit form's order) get a column; any
// further fields live only in the row's FieldsRole bytes.
constexpr int ShownColumns = 4;

// Rebuilds the entry from the bytes stored under FieldsRole on column 0, not from the display
// text, so fields the display could not hold come back exactly; a row with no stored fields gives
// an empty entry.
phonebook::Entry RowFields(const QTreeWidgetItem* row)
{
    phonebook::Entry entry;
    for (const QByteArray& field : row->data(0, FieldsRole).value<QByteArrayList>())
        entry.push_back(field.toStdString());
    return entry;
}

// Stores every field as bytes first, then fills the four shown columns; a missing field blanks its
// column, so a two-field entry shows name and phone and clears any old mail and note text.
void SetRowFields(QTreeWidgetItem* row, const phonebook::Entry& entry)
{
    QByteArrayList fields;
    for (const std::string& field : entry)
        fields.append(QByteArray::fromStdString(field));
    row->setData(0, FieldsRole, QVariant::fromValue(fields));
    for (int column = 0; column < ShownColumns; ++column)
        row->setText(column,
                     column < static_cast<int>(entry.size())
                         ? qtext::ToQ(entry[static_cast<std::size_t>(column)])
                         : QString());
    // Column 1 is the phone number, right-aligned like its header.
    gui::SetTextAlignment(row, 1, Qt::AlignRight | Qt::AlignVCenter);
}

// The row shown as selected, nullptr when none.
QTreeWidgetItem* SelectedRow(QTreeWidget* list)
{
    // A row can be current without being selected; only a current row that is also selected
    // counts.
    QTreeWidgetItem* row = list->currentItem();
    return row && row->isSelected() ? row : nullptr;
}

std::string Field(QLineEdit* edit)
{
    // Every field typed into the form passes through phonebook::CleanField before it is stored.
    return phonebook::CleanField(qtext::FromQ(edit->text()));
}

// Insert edits and Delete removes the selected entry; both keys are taken
// whether or not there is an entry to act on.
class PhoneKeys : public QObject
{
public:
    // Parented to PhoneList, so the filter is deleted with the list it watches.
    explicit PhoneKeys(TListWindow* window) : QObject(window->PhoneList), window_(window) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        // Any other event, and any key but Insert and Delete, goes on to the default handling.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Insert && key != Qt::Key_Delete)
            return QObject::eventFilter(watched, event);
        gui::Guarded(
            [this, key] {
                // The popup's enabled states are refreshed first, so a key acts only where the
                // menu item would.
                window_->PhonePopupPopup();
                if (key == Qt::Key_Insert && window_->EditPhone->isEnabled())
                    window_->PhoneEditClick();
                else if (key == Qt::Key_Delete && window_->DelPhone->isEnabled())
                    window_->DelPhoneClick();
            },
            window_);
        // Both keys are consumed even when the refreshed action was disabled and nothing ran.
        return true;
    }

private:
    TListWindow* window_;
};

} // namespace

void TListWindow::CreatePhonePages()
{
    // The sort direction starts ascending; PhoneListColumnClick flips it.
    PhoneList->setProperty("tag", 0);
    PhoneList->header()->setSectionsClickable(true);
    gui::SetTextAlignment(PhoneList->headerItem(), 1, Qt::AlignRight | Qt::AlignVCenter);
    PhoneList->installEventFilter(new PhoneKeys(this));

    PhonePopup = new QMenu(PhoneList);
    PhonePopup->setObjectName(QStringLiteral("PhonePopup"));
    // Builds one popup action whose handler runs inside gui::Guarded, so each menu command gets
    // the same wrapping as the key and double-click paths.
    auto item = [this](const char* name, const QString& caption, void (TListWindow::*handler)()) {
        QAction* action = PhonePopup->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this,
                [this, handler] { gui::Guarded([&] { (this->*handler)(); }, this); });
        return action;
    };
    AddPhone = item("AddPhone", u"連絡先を追加"_qs, &TListWindow::AddPhoneClick);
    EditPhone = item("EditPhone", u"電話帳を修正"_qs, &TListWindow::PhoneEditClick);
    DelPhone = item("DelPhone", u"電話帳から削除"_qs, &TListWindow::DelPhoneClick);
    PhonePopup->addSeparator();
    MakeMail = item("MakeMail", u"新規メール作成"_qs, &TListWindow::MakeMailClick);
    SendSched = item("SendSched", u"予定を送信する"_qs, &TListWindow::SendSchedClick);

    SetPopup(PhoneList, PhonePopup);
    connect(PhoneList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Enables the items for the selection as it is now, before the menu appears at the click
        // point.
        gui::Guarded([&] { PhonePopupPopup(); }, this);
        PhonePopup->popup(PhoneList->viewport()->mapToGlobal(pos));
    });
    connect(PhoneList, &QTreeWidget::itemDoubleClicked, this,
            [this] { gui::Guarded([&] { PhoneEditClick(); }, this); });
    connect(PhoneList->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { gui::Guarded([&] { PhoneListColumnClick(column); }, this); });
}

void TListWindow::LoadFiles(const std::string& schedulePath)
{
    BasePath = schedulePath;
    // The list and both unread marks are reset first, so neither the previous file's entries nor
    // its read failure carry over to the new path.
    PhoneList->clear();
    phoneUnread_ = false;
    memoUnread_ = false;

    std::vector<phonebook::Entry> entries;
    bool exists = false;
    std::string error;
    // Besides the entries this fills PhoneKeptLines, the lines SavePhoneBook writes back
    // unchanged.
    if (!phonebook::LoadPhoneBook(phonebook::PhonePath(schedulePath), entries, &exists, &error,
                                  &PhoneKeptLines)) {
        // With this mark set, SaveFiles never writes the phone book, so an unreadable file is not
        // overwritten with the (empty) list.
        phoneUnread_ = true;
        msgdlg::Error(SJ("電話帳を読み込めません") + "\r\n" + error + "\r\n" +
                          SJ("電話帳の変更はこのファイルに保存しません。"),
                      this);
    } else if (exists) {
        // Repaints are held off while the rows are appended in file order.
        PhoneList->setUpdatesEnabled(false);
        for (const phonebook::Entry& entry : entries) {
            auto* row = new QTreeWidgetItem(PhoneList);
            SetRowFields(row, entry);
        }
        PhoneList->setUpdatesEnabled(true);
    }

    std::string memo;
    if (!phonebook::LoadMemo(phonebook::MemoPath(schedulePath), memo, &exists, &error)) {
        memoUnread_ = true;
        msgdlg::Error(SJ("メモ帳を読み込めません") + "\r\n" + error + "\r\n" +
                          SJ("メモ帳の変更はこのファイルに保存しません。"),
                      this);
    } else if (exists) {
        MemoData->setPlainText(qtext::ToQTextKeepingBytes(memo));
        // Loading clears the modified mark, so only a later edit makes SaveFiles write the memo
        // pad.
        MemoData->document()->setModified(false);
    }
}

void TListWindow::SaveFiles()
{
    // Nothing is written before LoadFiles has given a path.
    if (BasePath.empty())
        return;
    std::string error;
    // The memo pad keeps its modified mark: once edited, it is written at
    // every save.
    if (MemoData->document()->isModified() && !memoUnread_ &&
        !phonebook::SaveMemo(phonebook::MemoPath(BasePath),
                             qtext::FromQTextKeepingBytes(MemoData->toPlainText()), &error))
        report::WriteFailed(phonebook::MemoPath(BasePath),
                            SJ("メモ帳を保存できません") + "\r\n" + error);

    // The phone book is written only after an add, edit or delete, and never when its file could
    // not be read.
    if (!PhoneChanged || phoneUnread_)
        return;
    std::vector<phonebook::Entry> entries;
    // Rows are saved in their current list order, so a column sort also reorders the file.
    for (int i = 0; i < PhoneList->topLevelItemCount(); ++i)
        entries.push_back(RowFields(PhoneList->topLevelItem(i)));
    // A failed write keeps the mark, so that the next save tries again.
    if (phonebook::SavePhoneBook(phonebook::PhonePath(BasePath), entries, &error, PhoneKeptLines))
        PhoneChanged = false;
    else
        report::WriteFailed(phonebook::PhonePath(BasePath),
                            SJ("電話帳を保存できません") + "\r\n" + error);
}

void TListWindow::AddPhoneLine(const std::string& line)
{
    phonebook::Entry entry;
    // A line that does not parse adds no row; PhoneChanged is left as it was.
    if (!phonebook::ParseLine(line, entry))
        return;
    auto* row = new QTreeWidgetItem(PhoneList);
    SetRowFields(row, entry);
}

void TListWindow::PhonePopupPopup()
{
    QTreeWidgetItem* row = SelectedRow(PhoneList);
    EditPhone->setEnabled(row);
    DelPhone->setEnabled(row);
    bool mail = false;
    if (row) {
        const phonebook::Entry entry = RowFields(row);
        // Mail needs a non-empty third field, the mail address.
        mail = entry.size() >= 3 && !entry[2].empty();
    }
    MakeMail->setEnabled(mail);
    // Sending a schedule also needs a selected day-list item, and that item must not be secret.
    PEventData item = mail ? SelectedItem(SchedList) : nullptr;
    const bool send = item && !IsSecret(*item);
    SendSched->setEnabled(send);
    AddPhone->setEnabled(true);
}

void TListWindow::AddPhoneClick()
{
    TPhoneForm form(this);
    // The form opens beside the window, its corner at the window's top-right in screen
    // coordinates.
    screens::PlaceFrame(&form, mapToGlobal(QPoint(width(), 0)));
    if (form.exec() != QDialog::Accepted)
        return;
    auto* row = new QTreeWidgetItem(PhoneList);
    SetRowFields(row, { Field(form.Name), Field(form.Phone), Field(form.Mail), Field(form.Note) });
    PhoneChanged = true;
}

void TListWindow::PhoneEditClick()
{
    QTreeWidgetItem* row = SelectedRow(PhoneList);
    if (!row)
        return;
    phonebook::Entry entry = RowFields(row);
    TPhoneForm form(this);
    screens::PlaceFrame(&form, mapToGlobal(QPoint(width(), 0)));
    QLineEdit* edits[] = { form.Name, form.Phone, form.Mail, form.Note };
    // Prefills at most the four fields the form has; extra fields are not shown.
    for (std::size_t i = 0; i < entry.size() && i < 4; ++i)
        edits[i]->setText(qtext::ToQ(entry[i]));
    if (form.exec() != QDialog::Accepted)
        return;
    const std::string name = Field(form.Name);
    const std::string phone = Field(form.Phone);
    // An empty name or phone drops the whole edit: the row and PhoneChanged stay as they were.
    if (name.empty() || phone.empty())
        return;
    // Fields beyond the note stay as they were.
    entry.resize(std::max<std::size_t>(entry.size(), 4));
    entry[0] = name;
    entry[1] = phone;
    entry[2] = Field(form.Mail);
    entry[3] = Field(form.Note);
    SetRowFields(row, entry);
    PhoneChanged = true;
}

void TListWindow::DelPhoneClick()
{
    QTreeWidgetItem* row = SelectedRow(PhoneList);
    if (!row)
        return;
    // The name, the first field, is quoted in the confirmation question.
    const std::string name = RowFields(row).front();
    if (!msgdlg::AskYesNo(SJ("【") + name + SJ("】を削除します。よろしいですか？"),
                          msgdlg::Kind::Confirmation, this))
        return;
    // Deleting the item also removes it from PhoneList.
    delete row;
    PhoneChanged = true;
}

void TListWindow::MakeMailClick()
{
    QTreeWidgetItem* row = SelectedRow(PhoneList);
    if (!row)
        return;
    const phonebook::Entry entry = RowFields(row);
    if (entry.size() < 3 || entry[2].empty())
        return;
    BuildVariant().ComposeMail(entry[2], this);
}

void TListWindow::SendSchedClick()
{
    // The states are checked again here, so the send runs only when a mail address and a
    // non-secret day-list item are both present; that is what makes entry[2] and SelectedItem's
    // result usable below.
    PhonePopupPopup();
    if (!SendSched->isEnabled())
        return;
    const phonebook::Entry entry = RowFields(SelectedRow(PhoneList));
    BuildVariant().SendScheduleMail(entry[2], *SelectedItem(SchedList), this);
}

void TListWindow::PhoneListColumnClick(int column)
{
    gui::WaitCursor wait;
    int tag = PhoneList->property("tag").toInt();
    // The same column toggles the direction and a new column starts ascending: clicking column 0,
    // then 0, then 2 gives tags 0, 1, 0.
    tag = column == SortColumn ? 1 - tag : 0;
    PhoneList->setProperty("tag", tag);

    // Compares the shown texts in Japanese order, ignoring case.
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The current row and its selection are noted because taking every row out of the list loses
    // them.
    QTreeWidgetItem* current = PhoneList->currentItem();
    const bool selected = current && current->isSelected();
    QList<QTreeWidgetItem*> rows;
    while (PhoneList->topLevelItemCount() > 0)
        rows.append(PhoneList->takeTopLevelItem(0));
    // The sort is stable and "descending" uses order > 0, so rows that compare equal keep their
    // previous relative order in both directions.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         const int order = collator.compare(a->text(column), b->text(column));
                         return tag == 1 ? order > 0 : order < 0;
                     });
    // The rows go back in their sorted order; setCurrentItem then restores the current row, and
    // setSelected puts back its earlier selection state.
    PhoneList->addTopLevelItems(rows);
    if (current) {
        PhoneList->setCurrentItem(current);
        current->setSelected(selected);
    }
    // Recorded after sorting, so the next click on this column reverses the order.
    SortColumn = column;
}
