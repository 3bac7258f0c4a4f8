// The main window's navigation and views: page moves, the month caption and
// its direct-date menu, the grid type, the category, priority and display
// filters, secret items behind the password, the calendar's keys, export and
// merging another file into the schedule.

#include "app/directdate.h"
#include "app/forms/exportform.h"
#include "app/forms/formutil.h"
#include "app/forms/listwindow.h"
#include "app/forms/passform.h"
#include "app/forms/schedform.h"
#include "app/forms/toolimages.h"
#include "app/settings/consts.h"
#include "app/settings/initparam.h"
#include "controls/btnlabel.h"
#include "core/sjis.h"
#include "gui/application.h"
#include "gui/guards.h"
#include "gui/msgdlg.h"
#include "gui/qtext.h"
#include "view/wscheduler.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The calendar's keys reach the main window before the grid moves its
// selection.
class CalendarKeys : public QObject
{
public:
    // The form is the filter's QObject parent, so Qt deletes the filter along with the form.
    explicit CalendarKeys(TSchedForm* form) : QObject(form), form_(form) { }

protected:
    // Only key presses go to the form; every other event passes through to the base class
    // unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Starts false, so the key reaches the grid unless CalendarKeyDown sets it to true.
        bool taken = false;
        gui::Guarded([&] { taken = form_->CalendarKeyDown(key->key(), key->modifiers()); }, form_);
        // Returning true stops the key press before it reaches the grid.
        return taken;
    }

private:
    TSchedForm* form_;
};

// The merge dialog's second filter: CSV files.
constexpr int kCsvFilter = 2;

} // namespace

void TSchedForm::CreateViewHandlers()
{
    // The four buttons share MoveYearMonth, which reads the move from each button's tag.
    for (QToolButton* button : { PrevYear, PrevPage, NextPage, NextYear })
        connect(button, &QToolButton::clicked, this,
                [this, button] { gui::Guarded([this, button] { MoveYearMonth(button); }, this); });
    connect(HereLabel, &TColorButton::Clicked, this,
            [this] { gui::Guarded([this] { MoveMonthClick(); }, this); });
    // A right click on ToolBar2 pops up the direct-date menu at the cursor; mapToGlobal turns the
    // toolbar position into screen coordinates.
    ToolBar2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ToolBar2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { MoveDirect->popup(ToolBar2->mapToGlobal(pos)); });

    // Both actions share PersonalClick, which tells them apart by pointer.
    for (QAction* action : { PrivAction, WorkAction })
        connect(action, &QAction::triggered, this,
                [this, action] { gui::Guarded([this, action] { PersonalClick(action); }, this); });
    // Each of the five levels passes itself to DisplayPriority, which takes the level from the
    // action's tag.
    for (QAction* level : { PM_None, PM_Low, PM_Mid, PM_High, ToDo })
        connect(level, &QAction::triggered, this,
                [this, level] { gui::Guarded([this, level] { DisplayPriority(level); }, this); });
    connect(ImportBtn, &QToolButton::clicked, this,
            [this] { gui::Guarded([this] { ImportBtnClick(); }, this); });

    // Check actions whose handlers take no argument, connected by the loop below.
    const std::pair<QAction*, void (TSchedForm::*)()> switches[] = {
        { NAutoMark, &TSchedForm::NAutoMarkClick }, { NBegTime, &TSchedForm::NBegTImeClick },
        { NEvent3, &TSchedForm::NEvent3Click },     { NEventHint, &TSchedForm::NEventHintClick },
        { N_Todo, &TSchedForm::N_TodoClick },       { NSecret, &TSchedForm::NSecretClick },
    };
    for (const auto& [action, handler] : switches)
        connect(action, &QAction::triggered, this, [this, handler = handler] {
            gui::Guarded([this, handler] { (this->*handler)(); }, this);
        });

    connect(AddFileBtn, &QToolButton::clicked, this,
            [this] { gui::Guarded([this] { AddFileBtnClick(); }, this); });
    // The filter is parented to the form, so the calendar holds it without owning it.
    Calendar->installEventFilter(new CalendarKeys(this));
}

// ---------------------------------------------------------------------------
// Moving through the calendar

void TSchedForm::MoveYearMonth(QObject* sender)
{
    // The tag packs two digits: tens minus 1 is the first step and units minus 1 the second, so
    // tag 21 gives MoveBy(1, 0), tag 10 gives MoveBy(0, -1) and tag 11 gives no move.
    const int tag = forms::Tag(sender);
    Calendar->MoveBy(tag / 10 - 1, tag % 10 - 1);
}

void TSchedForm::MoveMonthClick()
{
    Calendar->SetCurrentDate(days::Today());
}

void TSchedForm::CalendarChange()
{
    // Shows the calendar's year and month, then rebuilds the direct-date menu so its checks follow
    // the calendar after every change.
    HereLabel->SetCaption(QStringLiteral("%1年 %2月").arg(Calendar->Year()).arg(Calendar->Month()));
    RebuildMoveDirect();
}

void TSchedForm::RebuildMoveDirect()
{
    // The menu may be rebuilt from one of its own items' clicks (a year
    // changes the calendar), so the old items go only once that click is
    // over.
    for (QAction* old : MoveDirect->actions()) {
        // Each old entry leaves the menu at once; a year sub-menu is freed through its QMenu,
        // which owns its menu action, and an action owned by something other than MoveDirect is
        // left alone.
        MoveDirect->removeAction(old);
        if (QMenu* sub = old->menu())
            sub->deleteLater();
        else if (old->parent() == MoveDirect)
            old->deleteLater();
    }
    const int year = Calendar->Year();
    const int month = Calendar->Month();
    // Builds the slot for a year entry; the direct-input entry reuses it with tag -1.
    auto yearClick = [this](int tag) {
        return [this, tag] { gui::Guarded([this, tag] { YearMenuClick(tag); }, this); };
    };
    // Nine years, from three before the shown year to five after it; only the shown year is a
    // sub-menu, and every other year is a plain action.
    for (int y = year - 3; y <= year + 5; ++y) {
        const QString caption = QStringLiteral("%1年").arg(y);
        if (y != year) {
            auto* item = new QAction(caption, MoveDirect);
            forms::SetTag(item, y);
            connect(item, &QAction::triggered, this, yearClick(y));
            MoveDirect->addAction(item);
            continue;
        }
        // The shown year is a checked sub-menu of twelve months with the shown month checked; its
        // tag holds the year, like the other year entries.
        auto* months = new QMenu(caption, MoveDirect);
        QAction* item = months->menuAction();
        item->setCheckable(true);
        item->setChecked(true);
        forms::SetTag(item, y);
        for (int m = 1; m <= 12; ++m) {
            auto* sub = new QAction(QStringLiteral("%1月").arg(m), months);
            forms::SetTag(sub, m);
            sub->setCheckable(true);
            sub->setChecked(m == month);
            connect(sub, &QAction::triggered, this,
                    [this, m] { gui::Guarded([this, m] { MonthMenuClick(m); }, this); });
            months->addAction(sub);
        }
        MoveDirect->addMenu(months);
    }
    MoveDirect->addSeparator();
    auto* direct = new QAction(u"直接入力..."_qs, MoveDirect);
    direct->setObjectName(QStringLiteral("DirectInput"));
    // -1 is the tag YearMenuClick takes as a request to ask for a typed date.
    forms::SetTag(direct, -1);
    connect(direct, &QAction::triggered, this, yearClick(-1));
    MoveDirect->addAction(direct);
}

void TSchedForm::MonthMenuClick(int tag)
{
    // Tags outside 1 to 12 are ignored.
    if (tag >= 1 && tag <= 12)
        Calendar->SetMonth(tag);
}

void TSchedForm::YearMenuClick(int tag)
{
    // A tag of 0 or more is a year. Only -1 asks for a date; any other negative tag does nothing.
    if (tag >= 0) {
        Calendar->SetYear(tag);
        return;
    }
    if (tag != -1)
        return;
    const std::optional<QString> typed = msgdlg::InputQuery(
        u"直接入力"_qs, u"表示する日付(1900以降)を入力してください:"_qs, QString(), this);
    // An empty optional, from a cancelled question, ends the command.
    if (!typed)
        return;
    // The target is used only when ParseDirectDate succeeds, which reads the text relative to the
    // current date.
    days::Day target = 0;
    // A text that leads nowhere leaves the calendar where it is, without a
    // word: the person sees that nothing moved and types again.
    if (ParseDirectDate(qtext::FromQ(*typed), Calendar->CurrentDate(), target))
        Calendar->SetCurrentDate(target);
}

// ---------------------------------------------------------------------------
// Views and filters

void TSchedForm::UpdateGridLook()
{
    // Checked means weekly; the grid's icon and the page tooltips follow it.
    const bool weekly = GridAction->isChecked();
    toolimages::SetImage(GridAction, weekly ? toolimages::WeekGrid : toolimages::MonthGrid);
    const QString unit = weekly ? u"週"_qs : u"月"_qs;
    PrevPage->setToolTip(u"前"_qs + unit + u"へ"_qs);
    NextPage->setToolTip(u"翌"_qs + unit + u"へ"_qs);
}

void TSchedForm::GridTypeClick()
{
    const bool weekly = GridAction->isChecked();
    UpdateGridLook();
    Calendar->SetGridType(weekly ? gtWeekly : gtMonthly);
    // The choice is also kept in InitParam, besides being applied to the calendar.
    InitParam.WeeklyDisp = weekly;
}

void TSchedForm::PersonalClick(QAction* action)
{
    // The private action uses bit 2 of the kind mask and the work action bit 4.
    const int bit = action == PrivAction ? 2 : 4;
    // Flips the tag between 0 and 1: tag 0 sets the bit and steps the image back by one, and tag 1
    // clears the bit and steps the image forward by one.
    const int tag = 1 - forms::Tag(action);
    forms::SetTag(action, tag);
    const int image = action->property("imageIndex").toInt();
    int mask = Calendar->GetKindMask();
    if (tag == 0) {
        toolimages::SetImage(action, image - 1);
        mask |= bit;
    } else {
        toolimages::SetImage(action, image + 1);
        mask &= ~bit;
    }
    Calendar->SetKindMask(mask);
    // Only hiding a kind can take away the shown item or list rows.
    if (tag == 1)
        ForgetHiddenItems();
}

void TSchedForm::DisplayPriority(QAction* item)
{
    item->setChecked(true);
    // The chosen level's tag is kept on DispPriority, where ApplyPriorityFilter reads it.
    forms::SetTag(DispPriority, forms::Tag(item));
    // Picking a level always turns the filter on.
    ApplyPriorityFilter(1);
}

void TSchedForm::ImportBtnClick()
{
    // The button's tag, 0 or 1, is the filter's state, so a click asks for the opposite.
    ApplyPriorityFilter(1 - forms::Tag(ImportBtn));
}

// With the filter on and a level of 0 or more, the icon is PriorityNone plus the level (level 2
// gives PriorityNone + 2); otherwise the tag drops back to 0, so the next button click tries to
// turn the filter on again, and -1 tells the calendar to filter nothing.
void TSchedForm::ApplyPriorityFilter(int on)
{
    forms::SetTag(ImportBtn, on);
    const int level = forms::Tag(DispPriority);
    if (on && level >= 0) {
        toolimages::SetImage(ImportBtn, toolimages::PriorityNone + level);
        Calendar->SetPriorityFilter(level);
        ForgetHiddenItems();
    } else {
        forms::SetTag(ImportBtn, 0);
        toolimages::SetImage(ImportBtn, toolimages::PriorityOff);
        Calendar->SetPriorityFilter(-1);
    }
}

void TSchedForm::NAutoMarkClick()
{
    Calendar->SetAutoTitle(NAutoMark->isChecked());
    // The begin time option is usable only while the calendar reports automatic titles on.
    NBegTime->setEnabled(Calendar->AutoTitle());
}

void TSchedForm::NBegTImeClick()
{
    Calendar->SetDisplayTime(NBegTime->isChecked());
}

void TSchedForm::NEvent3Click()
{
    Calendar->SetDispEvent3(NEvent3->isChecked());
}

void TSchedForm::NEventHintClick()
{
    // Turning hints off also takes away one that is showing.
    Calendar->SetMakeHint(NEventHint->isChecked());
    Calendar->setToolTip(QString());
}

void TSchedForm::N_TodoClick()
{
    Calendar->SetDoneHide(N_Todo->isChecked());
    // The calendar's reported state decides whether done items now hidden must leave the caption
    // and list.
    if (Calendar->DoneHide())
        ForgetHiddenItems();
}

void TSchedForm::NSecretClick()
{
    // The action has flipped its check already; it changes only once the
    // password, when one is set, has been given.
    const bool on = NSecret->isChecked();
    // Setting the check back before asking means a refused password leaves it as it was.
    NSecret->setChecked(!on);
    // Only turning the secret items on asks for the password; turning them off never does.
    if (on && !TPassForm::AskPassword(this))
        return;
    NSecret->setChecked(on);
    // The secret kind is added to or removed from the calendar's display kinds, leaving the other
    // kinds as they were.
    TDataKinds kinds = Calendar->DispKinds();
    if (on)
        kinds |= KindSet(dkSecret);
    else
        kinds &= ~KindSet(dkSecret);
    Calendar->SetDispKinds(kinds);
    if (!on)
        ForgetHiddenItems();
}

// After any filter hides items: the caption and memo are cleared when the shown item is gone or no
// longer visible, and the list drops the rows it can no longer show.
void TSchedForm::ForgetHiddenItems()
{
    const PEventData current = CurrentItem();
    if (!current || !Calendar->Store().IsVisible(*current))
        ShowCurrentItem(nullptr, false);
    ListWindow->DropHiddenRows();
}

// ---------------------------------------------------------------------------
// Keys

bool TSchedForm::CalendarKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // Any Alt or Meta combination goes to the grid untouched.
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Enter jumps to today and Ctrl+Shift+Enter starts a new item; plain Enter goes to
        // the grid.
        if (!ctrl)
            return false;
        if (shift)
            MakeNewData();
        else
            MoveMonthClick();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Plain arrows go to the grid to move its selection; with Ctrl, left and right step the
        // first MoveBy argument and up and down the second.
        if (!ctrl)
            return false;
        if (key == Qt::Key_Left || key == Qt::Key_Right)
            Calendar->MoveBy(key == Qt::Key_Left ? -1 : 1, 0);
        else
            Calendar->MoveBy(0, key == Qt::Key_Up ? -1 : 1);
        return true;
    case Qt::Key_Delete:
        // Delete without Ctrl deletes the current item after DeleteSchedule's question;
        // Ctrl+Delete goes to the grid.
        if (ctrl)
            return false;
        DelActionExecute();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Export and merge

void TSchedForm::ExportBtnClick()
{
    // A dialog factory, when one is set, replaces TExportForm; if it returns null, nothing is
    // exported.
    std::unique_ptr<TExportDialog> dialog = SchedFormDialogs().Export
        ? SchedFormDialogs().Export(this)
        : std::make_unique<TExportForm>(this, Calendar);
    if (!dialog)
        return;
    std::vector<std::string> names;
    // The saved export names are comma text; empty names are dropped before the dialog sees them.
    for (std::string& name : sjis::ReadCommaText(InitParam.ExportFile))
        if (!name.empty())
            names.push_back(std::move(name));
    dialog->SetFileNames(names);
    // The option to leave out secret items can be used only while secret items are shown.
    dialog->SetNoSecretEnabled(NSecret->isChecked());
    // The file names are saved back only when the dialog reports that it ran.
    if (dialog->Execute())
        InitParam.ExportFile = sjis::WriteCommaText(dialog->FileNames());
}

void TSchedForm::AddFileBtnClick()
{
    msgdlg::FileDialogOptions options;
    options.title = u"マージする予定表ファイルを指定してください"_qs;
    options.filter = u"スケジュール(SCH)|*.sch|CSVファイル|*.csv"_qs;
    const std::optional<msgdlg::FileChoice> choice = msgdlg::OpenFile(options, this);
    if (!choice)
        return;
    // The filter index counts from 1, so the second filter, kCsvFilter, means CSV and any other
    // index means a schedule file.
    MergeFile(choice->path(),
              choice->filterIndex == kCsvFilter ? MergeSource::Csv : MergeSource::Schedule);
}

bool TSchedForm::MergeFile(const std::string& path, MergeSource source)
{
    TSchedList& store = Calendar->Store();
    MergeResult result;
    {
        // The block keeps the wait cursor to the merge itself, so the messages below appear with
        // the normal cursor.
        gui::WaitCursor wait;
        result = store.Merge(path, source);
    }
    // An unreadable file shows the reason and returns false without touching the views.
    if (!result.read) {
        msgdlg::Error(SJ("ファイルを読み込めません。") + "\r\n" + result.error, this);
        return false;
    }
    // The views are refreshed only when the store reports a change.
    if (store.Modified) {
        // Duplicates the merge removed may have been shown.
        ForgetHiddenItems();
        Calendar->ScheduleChanged();
        Calendar->UpdateLayout();
    }
    // What stayed out is said after the schedule is saved.
    std::string text;
    // Rows that could not be read are counted and named with the file path.
    if (result.dropped > 0)
        text += (source == MergeSource::Csv ? SJ("CSVファイル") : SJ("予定表")) +
            SJ("として読めない行が") + std::to_string(result.dropped) +
            SJ("件あったため、その行は追加しませんでした。") + "\r\n" + path + "\r\n";
    if (result.notShown > 0)
        text += std::to_string(result.notShown) +
            SJ("件の予定は日付が範囲外のため、追加しませんでした。") + "\r\n" +
            strconst::ShownDatesOnly();
    // Both notices go out as one warning, and only if there is something to say.
    if (!text.empty())
        msgdlg::Warning(text, this);
    // True only when at least one item was added; a readable file that adds nothing returns false
    // without an error.
    return result.added > 0;
}
