// The main window's commands on single items: new, edit, copy, paste, cut,
// delete, the done check, the bulk delete, the per-day sub-menus and the
// current item shown in the title caption and the memo view.

#include "app/bulkdelete.h"
#include "app/definedfield.h"
#include "app/forms/datepicker.h"
#include "app/forms/enterform.h"
#include "app/forms/listwindow.h"
#include "app/forms/memoform.h"
#include "app/forms/removeview.h"
#include "app/forms/schedform.h"
#include "app/forms/variant.h"
#include "app/itemtexts.h"
#include "controls/bevlabel.h"
#include "gui/application.h"
#include "gui/msgdlg.h"
#include "gui/qtext.h"
#include "platform/clipboard.h"
#include "view/wscheduler.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <iterator>

namespace {

// The per-day sub-menus and the command of their sub-items; secret items are
// never sent, so SendTo leaves them out.
struct DayMenu
{
    // Pointer to member naming which of the form's menus this entry fills with one sub-item per
    // item of the current day.
    QMenu* TSchedForm::*menu;
    // Handler run with the clicked sub-item, whose data carries the item's ID for MenuItem to look
    // up.
    void (TSchedForm::*command)(QAction* sender);
    // Whether secret items get a sub-item here; only the SendTo entry sets this to false, and
    // FillDayMenu skips secret items for it.
    bool secretItems;
};

// An entry's index in this array is also its bit in dayMenusFilled_ (FillDayMenu shifts 1u by the
// index), so the five entries use bits 0 to 4, and reordering entries only moves which bit tracks
// which menu.
constexpr DayMenu kDayMenus[] = {
    { &TSchedForm::NEvent, &TSchedForm::ItemMenuEditClick, true },
    { &TSchedForm::NDelete, &TSchedForm::ItemMenuDeleteClick, true },
    { &TSchedForm::NCopy, &TSchedForm::CopyActionExecute, true },
    { &TSchedForm::QuickLink, &TSchedForm::QuickLinkClick, true },
    { &TSchedForm::SendTo, &TSchedForm::ItemMenuSendClick, false },
};

} // namespace

// Every handler connected here runs inside gui::Guarded with the form as its second argument, and
// each day menu fills its sub-items on first show instead of at each date change.
void TSchedForm::ConnectItemCommands()
{
    // Turns a no-argument member function pointer into a slot; the pointer is captured by value,
    // so each connection keeps its own handler.
    auto guarded = [this](auto handler) {
        return [this, handler] { gui::Guarded([this, handler] { (this->*handler)(); }, this); };
    };
    connect(NewAction, &QAction::triggered, this, guarded(&TSchedForm::MakeNewData));
    connect(Calendar, &TCustomGrid::OnDblClick, this, guarded(&TSchedForm::MakeNewData));
    connect(EditAction, &QAction::triggered, this, guarded(&TSchedForm::EditActionExecute));
    connect(DelAction, &QAction::triggered, this, guarded(&TSchedForm::DelActionExecute));
    // Copy cannot use the guarded helper because CopyActionExecute takes a QAction*; passing
    // nullptr makes it copy the current item instead of a menu sub-item.
    connect(CopyAction, &QAction::triggered, this,
            [this] { gui::Guarded([this] { CopyActionExecute(nullptr); }, this); });
    connect(PasteAction, &QAction::triggered, this, guarded(&TSchedForm::PasteActionExecute));
    connect(CutAction, &QAction::triggered, this, guarded(&TSchedForm::CutActionExecute));
    connect(TitleCaption, &TBevelLabel::DoubleClicked, this,
            guarded(&TSchedForm::TitleCaptionDblClick));
    connect(N_Check, &QAction::triggered, this, guarded(&TSchedForm::N_CheckClick));
    connect(EditPopup, &QMenu::aboutToShow, this, guarded(&TSchedForm::EditPopupPopup));
    connect(OptPopup, &QMenu::aboutToShow, this, guarded(&TSchedForm::OptPopupPopup));
    connect(EraseBtn, &QToolButton::clicked, this, guarded(&TSchedForm::EraseBtnClick));
    // The index, not the entry, is captured for aboutToShow, because FillDayMenu uses it both to
    // find the entry and to pick its filled bit.
    for (std::size_t i = 0; i < std::size(kDayMenus); ++i) {
        QMenu* menu = this->*kDayMenus[i].menu;
        connect(menu, &QMenu::aboutToShow, this,
                [this, i] { gui::Guarded([this, i] { FillDayMenu(i); }, this); });
        // QMenu::triggered delivers the sub-item itself, so one connection per menu serves every
        // sub-item FillDayMenu adds later.
        connect(menu, &QMenu::triggered, this,
                [this, command = kDayMenus[i].command](QAction* action) {
                    gui::Guarded([this, command, action] { (this->*command)(action); }, this);
                });
    }
    // Sets the starting paste state; CopyActionExecute and OptPopupPopup refresh it later.
    PasteAction->setEnabled(CanPaste());
}

// ---------------------------------------------------------------------------
// New and edit

void TSchedForm::MakeNewData()
{
    // Calls NewSchedule with no arguments, so every field comes from its default arguments and
    // only the date is filled in.
    NewSchedule();
}

void TSchedForm::NewSchedule(const std::string& subject, const std::string& mailId, int priority,
                             const std::string& memo, const std::string& mailKey)
{
    // The one entry dialog cannot open twice (a hot key or a second command
    // may arrive while it is up).
    if (!EnterForm || EnterForm->isVisible())
        return;
    // The calendar's current date goes both to the dialog's ExceptDatePicker and to the new
    // event's date.
    const days::Day date = Calendar->CurrentDate();
    EnterForm->ExceptDatePicker->SetDay(date);
    TNewEventArgs args;
    args.Subject = subject;
    args.MailID = mailId;
    args.Date = date;
    args.MailKey = mailKey;
    args.Memo = memo;
    args.Priority = priority;
    EnterForm->NewEvent(args);
}

// Does nothing for a null item, an item no longer in the store, or while the entry dialog is
// already showing.
void TSchedForm::EditSchedule(PEventData item)
{
    if (!item || !Calendar->Store().Contains(item) || !EnterForm || EnterForm->isVisible())
        return;
    // Only the ID is kept across the dialog; after mrOk the item is found again by ID, and if it
    // has gone meanwhile the list is left as it is.
    const std::uint64_t id = item->Id;
    EnterForm->ExceptDatePicker->SetDay(Calendar->CurrentDate());
    // The dialog's event loop may let the item go meanwhile.
    if (EnterForm->EditEvent(item) == TEnterForm::mrOk)
        if (PEventData edited = Calendar->Store().FindById(id))
            ListWindow->UpdateItem(edited, false);
}

void TSchedForm::EditActionExecute()
{
    EditSchedule(CurrentItem());
}

// The caption shows the item set by ShowCurrentItem, so a double click edits the same item that
// Edit would.
void TSchedForm::TitleCaptionDblClick()
{
    EditSchedule(CurrentItem());
}

// ---------------------------------------------------------------------------
// Delete

void TSchedForm::Forget(PEventData item)
{
    // Only the item currently shown in the caption and memo clears them; currentId_ is compared by
    // ID, not by pointer.
    if (item && currentId_ == item->Id)
        ShowCurrentItem(nullptr, false);
}

void TSchedForm::DeleteSchedule(PEventData item)
{
    if (!item || !Calendar->Store().Contains(item))
        return;
    // Kept so the item can be found again once the question closes.
    const std::uint64_t id = item->Id;
    // Any answer other than Yes, including closing the question, cancels the delete.
    if (msgdlg::Message(msgdlg::Kind::Warning, DeleteQuestion(*item), msgdlg::Yes | msgdlg::No,
                        this) != msgdlg::Yes)
        return;
    // The question's event loop may have let the item go meanwhile.
    item = Calendar->Store().FindById(id);
    if (!item)
        return;
    // The list row and the caption are dealt with before the calendar deletes the item, the same
    // order CutActionExecute uses.
    ListWindow->UpdateItem(item, true);
    Forget(item);
    Calendar->DeleteEvent(item);
}

void TSchedForm::DelActionExecute()
{
    DeleteSchedule(CurrentItem());
}

// ---------------------------------------------------------------------------
// Copy, paste, cut

void TSchedForm::CopyActionExecute(QAction* sender)
{
    // A sender means a click on a day sub-menu; no sender means the toolbar copy or a cut, both of
    // which use the current item.
    PEventData item = sender ? MenuItem(sender) : CurrentItem();
    if (!item)
        return;
    // The copy buffer is filled even for secret items, so they can still be pasted inside the
    // program while the system clipboard never gets their text.
    copyBuffer_ = *item;
    PasteAction->setEnabled(CanPaste());
    // Secret items stay inside the program.
    if (!IsSecret(*item))
        clipboard::SetText(qtext::ToQ(CopyText(Calendar->Store(), *item)));
}

void TSchedForm::PasteActionExecute()
{
    if (!CanPaste())
        return;
    // The buffer itself is changed: the paste lands on the calendar's current date and, with
    // Repeat set to 0, a copied series comes back as a single entry.
    copyBuffer_.Date = Calendar->CurrentDate();
    copyBuffer_.Repeat = 0;
    Calendar->AddEvent(copyBuffer_);
}

void TSchedForm::CutActionExecute()
{
    // Cutting a series would delete all of its days for the one pasted back.
    PEventData item = CurrentItem();
    // Does nothing with no current item or when the item repeats (Repeat not 0), so only single
    // entries can be cut.
    if (!item || item->Repeat != 0)
        return;
    // With no sender, the copy takes CurrentItem, the same item checked above.
    CopyActionExecute(nullptr);
    ListWindow->UpdateItem(item, true);
    Forget(item);
    Calendar->DeleteEvent(item);
}

// ---------------------------------------------------------------------------
// Per-day sub-items

PEventData TSchedForm::MenuItem(const QAction* sender) const
{
    // Returns null for a missing sender, for data that does not convert to a number, and for an ID
    // no longer in the store, so a sub-item whose item was deleted after the menu was filled does
    // nothing.
    if (!sender)
        return nullptr;
    bool ok = false;
    const qulonglong id = sender->data().toULongLong(&ok);
    return ok ? Calendar->Store().FindById(id) : nullptr;
}

void TSchedForm::ItemMenuEditClick(QAction* sender)
{
    EditSchedule(MenuItem(sender));
}

void TSchedForm::ItemMenuDeleteClick(QAction* sender)
{
    DeleteSchedule(MenuItem(sender));
}

void TSchedForm::ItemMenuSendClick(QAction* sender)
{
    // The secret check repeats the one FillDayMenu makes, so a secret item is never mailed from
    // here.
    PEventData item = MenuItem(sender);
    if (item && !IsSecret(*item))
        BuildVariant().SendScheduleMail(std::string(), *item, this);
}

void TSchedForm::CalendarChangeDate()
{
    // The calendar may report a date before the window has its lists.
    if (!ListWindow || !MemoForm)
        return;
    // The sub-items go later: this runs while one of them may still be
    // delivering its click.
    for (const DayMenu& kind : kDayMenus) {
        QMenu* menu = this->*kind.menu;
        for (QAction* action : menu->actions()) {
            // Each sub-item leaves its menu at once but is freed only through deleteLater, per the
            // comment above.
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    // Clearing every bit makes each day menu refill itself on its next show.
    dayMenusFilled_ = 0;
    // The store's DayList is read right after SelectCurrentDay and copied, so later changes to it
    // do not touch this list.
    Calendar->SelectCurrentDay();
    const std::vector<PEventData> dayList = Calendar->Store().DayList;
    dayMenuDate_ = Calendar->CurrentDate();
    // Only IDs are kept for the sub-menus; DayMenuItems looks each one up again when a menu fills,
    // dropping items deleted since.
    dayMenuIds_.clear();
    for (PEventData item : dayList)
        dayMenuIds_.push_back(item->Id);
    QTreeWidget* list = ListWindow->SchedList;
    // Updates are off while ShowDay adds the rows, so the list repaints once after it instead of
    // during it.
    list->setUpdatesEnabled(false);
    ListWindow->ShowDay(dayList);
    list->setUpdatesEnabled(true);
    // With rows, the first becomes current; with none, the caption and memo are cleared directly.
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
    else
        ShowCurrentItem(nullptr, false);
    // A sub-menu open at this moment shows the new day at once.
    for (std::size_t i = 0; i < std::size(kDayMenus); ++i)
        if ((this->*kDayMenus[i].menu)->isVisible())
            FillDayMenu(i);
}

// Keeps the day's order and silently skips IDs whose items are no longer in the store.
std::vector<PEventData> TSchedForm::DayMenuItems() const
{
    std::vector<PEventData> items;
    items.reserve(dayMenuIds_.size());
    for (std::uint64_t id : dayMenuIds_)
        if (PEventData item = Calendar->Store().FindById(id))
            items.push_back(item);
    return items;
}

void TSchedForm::FillDayMenu(std::size_t index)
{
    // For example, index 3 (the QuickLink entry) gives bit 8. Once that bit is set, further shows
    // add nothing until CalendarChangeDate clears the bits.
    const unsigned bit = 1u << index;
    if (dayMenusFilled_ & bit)
        return;
    dayMenusFilled_ |= bit;
    const DayMenu& kind = kDayMenus[index];
    QMenu* menu = this->*kind.menu;
    for (PEventData item : DayMenuItems()) {
        if (!kind.secretItems && IsSecret(*item))
            continue;
        QString caption = qtext::ToQ(DayMenuCaption(*item, dayMenuDate_));
        // Qt reads a single '&' in a menu caption as a shortcut marker, so doubling it shows a
        // caption "A&B" as written.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Stores the ID as qulonglong, the type MenuItem reads back with toULongLong.
        menu->addAction(caption)->setData(QVariant::fromValue<qulonglong>(item->Id));
    }
}

void TSchedForm::OptPopupPopup()
{
    const std::vector<PEventData> items = DayMenuItems();
    // Edit, delete and copy need only one item on the day, secret or not.
    for (QMenu* menu : { NEvent, NDelete, NCopy })
        menu->menuAction()->setEnabled(!items.empty());
    // Send needs at least one non-secret item, matching the items FillDayMenu puts in that menu.
    SendTo->menuAction()->setEnabled(
        std::any_of(items.begin(), items.end(), [](PEventData item) { return !IsSecret(*item); }));
    PasteAction->setEnabled(CanPaste());
    // A quick link also needs a current mail ID from the build variant.
    QuickLink->menuAction()->setEnabled(!items.empty() && !BuildVariant().CurrentMailID().empty());
}

// ---------------------------------------------------------------------------
// Done check

void TSchedForm::EditPopupPopup()
{
    PEventData item = CurrentItem();
    // The done check is enabled only for deadline items, and it shows the item's Done flag.
    N_Check->setEnabled(item && IsDeadline(*item));
    N_Check->setChecked(item && item->Done);
}

void TSchedForm::N_CheckClick()
{
    PEventData item = CurrentItem();
    if (!item || !IsDeadline(*item))
        return;
    // Kept so the item can be found again after SetModified, per the comment below.
    const std::uint64_t id = item->Id;
    item->Done = !item->Done;
    // Saving may report a failure, whose event loop may let the item go.
    Calendar->SetModified(true);
    if (PEventData still = Calendar->Store().FindById(id))
        ListWindow->UpdateItem(still, false);
}

// ---------------------------------------------------------------------------
// Bulk delete

void TSchedForm::EraseBtnClick()
{
    TRemoveView view(this);
    // The dialog starts with a removal day equal to the current date minus 7.
    view.SetRmDay(Calendar->CurrentDate() - 7);
    if (view.exec() != QDialog::Accepted)
        return;
    // Each of the dialog's check boxes is copied into the choice, along with its date.
    TRemoveChoice choice;
    choice.RepSched = view.RepSched->isChecked();
    choice.PriSched = view.PriSched->isChecked();
    choice.Secret = view.Secret->isChecked();
    choice.UnKnown = view.UnKnown->isChecked();
    choice.DispOnly = view.DispOnly->isChecked();
    choice.AllSched = view.AllSched->isChecked();
    choice.RmDate = view.RmDay();
    RemoveSchedules(Calendar->Store(), choice);
    // If the removal took the shown item, the caption and memo are cleared.
    if (!CurrentItem())
        ShowCurrentItem(nullptr, false);
    // One notice for the whole visit: the file is written once.
    Calendar->SetModified(true);
}

// ---------------------------------------------------------------------------
// Current item

void TSchedForm::ShowCurrentItem(PEventData item, bool show)
{
    // Shows the item only when asked, when it is not null and while it is still in the store; any
    // other call clears the caption, the ID, the tooltip, the bevel and the memo view together.
    if (show && item && Calendar->Store().Contains(item)) {
        // ◎ marks an item with a repeat (Repeat not 0), ◆ a single entry.
        TitleCaption->SetCaption((item->Repeat != 0 ? u"◎ "_qs : u"◆ "_qs) +
                                 qtext::ToQ(item->Subject));
        // Forget and the other commands compare against this ID; 0, set below, means nothing is
        // shown.
        currentId_ = item->Id;
        TitleCaption->setToolTip(u"ダブルクリックで編集できます"_qs);
        TitleCaption->SetBevelInner(bvLowered);
        MemoForm->setWindowTitle(qtext::ToQ(item->Subject));
        MemoForm->Memo1->setPlainText(qtext::ToQText(item->Memo));
    } else {
        TitleCaption->SetCaption(QString());
        currentId_ = 0;
        TitleCaption->setToolTip(QString());
        TitleCaption->SetBevelInner(bvNone);
        MemoForm->setWindowTitle(QString());
        MemoForm->Memo1->clear();
    }
}
