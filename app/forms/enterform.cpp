/*
 * A dialog for entering, editing or re-showing one schedule item. Each opening (NewEvent,
 * EditEvent, ShowEvent) sets up the working copy copy_ and runs the dialog through RunModal.
 * FillControls writes copy_ into the controls, and OkBtnClick reads them back into a new copy,
 * checks the repetition and hands the result to the calendar. The click handlers keep the
 * dependent controls in step: dialog width, month options, week grids, limit date, time ruler and
 * mail buttons. filling_ marks a fill in progress, which keeps KeepDateChange from moving the
 * limit date. Histories and the kind list are loaded from and stored into TInitParam, and the
 * memo's context menu passes the selected text to the parser and applies what it finds.
 */
#include "app/forms/enterform.h"

#include "app/forms/datepicker.h"
#include "app/forms/formutil.h"
#include "app/forms/kindform.h"
#include "app/forms/kindview.h"
#include "app/forms/noteform.h"
#include "app/forms/radiogroup.h"
#include "app/forms/variant.h"
#include "app/settings/initparam.h"
#include "controls/bevlabel.h"
#include "controls/rangegrid.h"
#include "controls/selectgrid.h"
#include "controls/spinbtns.h"
#include "core/sjis.h"
#include "gui/msgdlg.h"
#include "gui/qtext.h"
#include "gui/savablefield.h"
#include "gui/screens.h"
#include "gui/unloadsafe.h"
#include "gui/updown.h"
#include "platform/clipboard.h"
#include "platform/dialogframe.h"
#include "view/wscheduler.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

using recur::MonthRule;
using recur::RepeatConflict;
using recur::RepeatPattern;

// The pattern choice (RepType) and the month options (MonthOption) list the
// core's patterns and month rules in their order.
std::optional<RepeatPattern> PatternAt(int index)
{
    // An index of -1 means no button is chosen, and gives an empty pattern. Any other index is
    // cast as it stands, so the RepType items must follow the enum's order.
    if (index < 0)
        return std::nullopt;
    return static_cast<RepeatPattern>(index);
}

MonthRule MonthRuleAt(int index)
{
    // With no option chosen (-1) the rule falls back to SameDay, so a hidden or unset MonthOption
    // still yields a rule.
    return index < 0 ? MonthRule::SameDay : static_cast<MonthRule>(index);
}

int IndexOf(MonthRule rule)
{
    // The inverse of MonthRuleAt for chosen options. It is used to pick and relabel MonthOption
    // buttons.
    return static_cast<int>(rule);
}

// The cap on Subject and Place histories, both when loading and in AddHistory. It is also the
// number of entries a history drop-down shows at once.
constexpr int kHistoryLength = 20;
// The ruler's largest time and EndUpDown's maximum. BegUpDown stops one time unit short of it.
constexpr int kMaxRange = 1755;
// The ruler's column unit, in the same units as the begin and end times. The initial span
// -kTimeUnit..0 lies wholly before the ruler's start.
constexpr int kTimeUnit = 15;

QString QuoteToApostrophe(QString text)
{
    // text is taken by value, so the caller's string is left as it is. Every double quote in the
    // returned copy becomes an apostrophe.
    return text.replace(u'"', u'\'');
}

std::string QuoteToApostrophe(const std::string& text)
{
    // The SJIS form of the same replacement, used on texts that are already converted for the
    // item.
    return sjis::ReplaceAll(text, "\"", "'");
}

QString KindNameOf(const QString& entry)
{
    // ParseKind also yields the entry's colours, which are dropped here. Entries are compared by
    // name alone, so the same name with and without colours counts as one kind.
    std::string name;
    TColor font = 0, back = 0;
    ParseKind(qtext::FromQ(entry), name, font, back);
    return qtext::ToQ(name);
}

// The text of a combo box's entries.
QStringList ItemsOf(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The same as ItemsOf, but converted to SJIS for sjis::WriteCommaText.
std::vector<std::string> SjisItems(const QComboBox* box)
{
    std::vector<std::string> out;
    for (int i = 0; i < box->count(); ++i)
        out.push_back(qtext::FromQ(box->itemText(i)));
    return out;
}

// Entries of a comma-text setting, trimmed; at most maxItems of them.
QStringList ReadList(const std::string& commaText, bool cleanQuotes,
                     std::size_t maxItems = static_cast<std::size_t>(-1))
{
    // The default maxItems, the largest size_t, puts no cap on the list. LoadLists passes
    // kHistoryLength only for the two histories.
    QStringList out;
    for (const std::string& item : sjis::ReadCommaText(commaText, maxItems)) {
        std::string text = sjis::Trim(item);
        // Only the kind list asks for quotes to be replaced, which matches the replacement
        // OkBtnClick applies to the item's kind text.
        if (cleanQuotes)
            text = QuoteToApostrophe(text);
        out << qtext::ToQ(text);
    }
    return out;
}

// A history box: editable, inserts nothing itself (the dialog keeps the
// list) and completes only with entries of the same letter case, so that
// what the user typed is never replaced by an entry in another case.
void MakeHistoryBox(QComboBox* box)
{
    box->setEditable(true);
    // AddHistory puts entries itself: at the top, without case-insensitive duplicates, capped at
    // kHistoryLength.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(kHistoryLength);
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
}

// Takes begin and end as counts of minutes. For example, begin 570 and end 630 give "9:30 -
// 10:30".
QString TimeText(int begin, int end)
{
    // Negative times, such as the ruler's initial -kTimeUnit, are shown as 0:00 instead of a
    // negative hour.
    begin = std::max(begin, 0);
    end = std::max(end, 0);
    return QString::asprintf("%d:%2.2d - %d:%2.2d", begin / 60, begin % 60, end / 60, end % 60);
}

} // namespace

TEnterForm::TEnterForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // The window flags leave a title bar without the usual frame buttons.
    setObjectName(u"EnterForm"_qs);
    dialogframe::WithoutBorderIcons(this);
    CreateControls();
    ConnectControls();
    // These handlers run once here so that the width, the hidden repeat column, the disabled time
    // controls and the time label match the controls' initial values. They run before any fill.
    RepeatInputClick();
    NoTimeCheckClick();
    ExceptCheckClick();
    RepTypeClick();
    RangeGrid1SelectTime();
}

TEnterForm::~TEnterForm() = default;

// Every control is placed at fixed pixel positions. Later rows are placed from the bottoms of
// RangeGrid1, Memo and GroupBox1, so a change in the ruler's height moves everything below it.
void TEnterForm::CreateControls()
{
    // Each helper makes a control 22 pixels high, the row height used throughout the dialog.
    auto label = [this](const QString& text, QWidget* parent, int x, int y, int w) {
        auto* l = new QLabel(text, parent);
        l->setGeometry(x, y, w, 22);
        return l;
    };
    // Object names match the member names, so the controls can be looked up by name.
    auto check = [](const QString& text, const char* name, QWidget* parent, int x, int y, int w) {
        auto* c = new QCheckBox(text, parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(x, y, w, 22);
        return c;
    };
    // Auto-raised tool buttons stay flat until the pointer is over them.
    auto speed = [](const QString& text, const char* name, QWidget* parent) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setAutoRaise(true);
        return b;
    };
    auto dropDown = [](const char* name, QWidget* parent, const QStringList& items) {
        auto* c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        return c;
    };
    // Each grid item is one bit of GetBits and SetBits, in item order. The colour value is left as
    // it stands.
    auto weekGrid = [](const char* name, QWidget* parent, const QStringList& items) {
        auto* g = new TSelectGrid(parent);
        g->setObjectName(QString::fromLatin1(name));
        g->SetColor(15658734);
        g->SetArrangeStyle(asHorizontal);
        g->SetReversebit(false);
        g->SetItems(items);
        return g;
    };
    // SelectWeek and ExceptWeek share this list, so a bit position means the same weekday in both
    // grids. The repeat checks compare the two sets by those bits.
    const QStringList weekdays { u"日"_qs, u"月"_qs, u"火"_qs, u"水"_qs,
                                 u"木"_qs, u"金"_qs, u"土"_qs };

    // --- Left column: the item ---
    label(u"日付："_qs, this, 8, 8, 40);
    // The item's date. Its dateChanged signal drives KeepDateChange.
    KeepDate = new TDatePicker(this);
    KeepDate->setObjectName(u"KeepDate"_qs);
    KeepDate->setGeometry(48, 8, 120, 22);
    RepeatInput = check(u"繰返し入力"_qs, "RepeatInput", this, 250, 8, 116);

    label(u"件名："_qs, this, 8, 36, 40);
    Subject = new QComboBox(this);
    Subject->setObjectName(u"Subject"_qs);
    MakeHistoryBox(Subject);
    savable::Guard(Subject);
    Subject->setGeometry(48, 36, 316, 22);
    label(u"場所："_qs, this, 8, 64, 40);
    Place = new QComboBox(this);
    Place->setObjectName(u"Place"_qs);
    MakeHistoryBox(Place);
    savable::Guard(Place);
    Place->setGeometry(48, 64, 316, 22);

    DefBtn = new QPushButton(u"分類："_qs, this);
    DefBtn->setObjectName(u"DefBtn"_qs);
    // With autoDefault off, Enter in the dialog reaches OkBtn and not this button.
    DefBtn->setAutoDefault(false);
    DefBtn->setGeometry(4, 92, 44, 22);
    // Entries may carry colours after a ':'. SelectKind and KindNameOf compare them by name only.
    DataType = new TKindCombo(this);
    DataType->setObjectName(u"DataType"_qs);
    DataType->setGeometry(48, 92, 156, 22);
    // The chosen index is doubled into the item's KindBits, whose bit 0 is the secret flag (see
    // OkBtnClick).
    DataKind = dropDown("DataKind", this, { u"個人"_qs, u"会社"_qs });
    DataKind->setGeometry(208, 92, 64, 22);
    Secret = check(u"シークレット"_qs, "Secret", this, 278, 92, 90);

    // When checked, NoTimeCheckClick disables the ruler, the time label and both up-downs.
    NoTimeCheck = check(u"時間指定無し"_qs, "NoTimeCheck", this, 8, 120, 110);
    Label3 = label(u"時間："_qs, this, 124, 120, 40);
    Label3->setObjectName(u"Label3"_qs);
    BegUpDown = new TUpDown(this);
    BegUpDown->setObjectName(u"BegUpDown"_qs);
    BegUpDown->setGeometry(166, 120, 16, 22);
    TimeLabel = new TBevelLabel(this);
    TimeLabel->setObjectName(u"TimeLabel"_qs);
    TimeLabel->SetAlignment(taCenter);
    TimeLabel->SetLayout(tlCenter);
    TimeLabel->setGeometry(184, 120, 160, 22);
    EndUpDown = new TUpDown(this);
    EndUpDown->setObjectName(u"EndUpDown"_qs);
    EndUpDown->setGeometry(346, 120, 16, 22);

    RangeGrid1 = new TRangeGrid(this);
    RangeGrid1->setObjectName(u"RangeGrid1"_qs);
    RangeGrid1->SetTimeUnit(kTimeUnit);
    RangeGrid1->SetMaxRange(kMaxRange);
    RangeGrid1->SetDefaultColWidth(16);
    RangeGrid1->SetEndTime(0);
    // The span -kTimeUnit..0 lies before the ruler's start, which OkBtnClick reads as no time.
    RangeGrid1->SetBeginTime(-kTimeUnit);
    // The ruler's own height decides the height of the row. below follows from it, so every lower
    // control keeps its distance.
    RangeGrid1->setGeometry(8, 146, 356, RangeGrid1->sizeHint().height());
    const int below = RangeGrid1->geometry().bottom() + 6;
    // The up-downs step through the ruler in finer steps than its columns,
    // and are the keyboard's way to the times.
    BegUpDown->SetMax(kMaxRange - kTimeUnit);
    // Steps of 5 minutes; the column unit is kTimeUnit. BegUpDown's maximum leaves at least one
    // unit before kMaxRange, and EndUpDown starts at one unit.
    BegUpDown->SetIncrement(5);
    EndUpDown->SetMin(kTimeUnit);
    EndUpDown->SetMax(kMaxRange);
    EndUpDown->SetIncrement(5);
    for (TUpDown* upDown : { BegUpDown, EndUpDown })
        upDown->SetTabStop(true);

    Priority = dropDown("Priority", this, { u"無し"_qs, u"普"_qs, u"中"_qs, u"高"_qs, u"期限"_qs });
    Priority->setGeometry(8, below, 70, 22);
    // Only the deadline priority enables this check box; see PriorityChange.
    TodoCheck = check(u"完了チェックを付ける"_qs, "TodoCheck", this, 86, below, 180);
    DoCancel = check(u"この予定は取消し！"_qs, "DoCancel", this, 8, below + 28, 170);
    NoExport = check(u"エクスポート対象外"_qs, "NoExport", this, 186, below + 28, 170);

    label(u"アラーム："_qs, this, 8, below + 56, 64);
    // A range of 0..9999. The step is 5 here and is reset by AlermTypeChange for each alarm unit.
    // A value of 0 disables MailCheck.
    AlermTime = new TValueSpin(this);
    AlermTime->setObjectName(u"AlermTime"_qs);
    AlermTime->SetMin(0);
    AlermTime->SetMax(9999);
    AlermTime->SetIncrement(5);
    AlermTime->setGeometry(72, below + 56, 64, 22);
    AlermType = dropDown("AlermType", this, {});
    // The alarm units come from a comma text. An item's AlarmUnit is an index into these entries.
    for (const std::string& unit : sjis::ReadCommaText(AlarmUnitList()))
        AlermType->addItem(qtext::ToQ(unit));
    AlermType->setGeometry(140, below + 56, 90, 22);

    MemoEdit = speed(u" メモ："_qs, "MemoEdit", this);
    MemoEdit->setGeometry(4, below + 84, 60, 22);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(u"Memo"_qs);
    // With a custom policy, a right click emits customContextMenuRequested, which ConnectControls
    // turns into CopyPopup.
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    // Tab moves the focus on rather than being typed into the memo.
    Memo->setTabChangesFocus(true);
    savable::Guard(Memo);
    Memo->setGeometry(8, below + 108, 356, 84);

    CopyPopup = new QMenu(this);
    CopyPopup->setObjectName(u"CopyPopup"_qs);
    // The tag is stored as the action's data. CopyPopup's triggered handler reads it back and
    // passes it to PopupMenuClick.
    auto menuItem = [this](const QString& text, const char* name, int tag) {
        QAction* action = CopyPopup->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setData(tag);
        return action;
    };
    NSubject = menuItem(u"件名にコピー"_qs, "NSubject", paSubject);
    NPlace = menuItem(u"場所にコピー"_qs, "NPlace", paPlace);
    NTimeSet = menuItem(u"時間に変換"_qs, "NTimeSet", paTime);
    NDate = menuItem(u"日付に変換"_qs, "NDate", paDate);
    CopyPopup->addSeparator()->setObjectName(u"N1"_qs);
    N2 = menuItem(u"まとめて変換"_qs, "N2", paAll);
    CopyPopup->addSeparator()->setObjectName(u"N3"_qs);
    NCopy = menuItem(u"コピー(&C)"_qs, "NCopy", kMemoMenuCopyTag);
    NCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // With WidgetShortcut the keys act only while the menu itself has focus. In the memo, Ctrl+C
    // and Ctrl+V stay the editor's own.
    NCopy->setShortcutContext(Qt::WidgetShortcut);
    NPaste = menuItem(u"貼り付け(&V)"_qs, "NPaste", kMemoMenuPasteTag);
    NPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    NPaste->setShortcutContext(Qt::WidgetShortcut);

    // Arrange later moves the memo's bottom edge, depending on whether the mail link is available.
    const int mailTop = Memo->geometry().bottom() + 6;
    GroupBox1 = new QGroupBox(u"Becky連携"_qs, this);
    GroupBox1->setObjectName(u"GroupBox1"_qs);
    // This group is shown only when the build has a host mail client; see Arrange.
    GroupBox1->setGeometry(8, mailTop, 356, 70);
    SetMailID = speed(u"←"_qs, "SetMailID", GroupBox1);
    SetMailID->setToolTip(u"現在のメールをリンクする"_qs);
    SetMailID->setGeometry(6, 18, 24, 22);
    MailSubject = new TBevelLabel(GroupBox1);
    MailSubject->setObjectName(u"MailSubject"_qs);
    MailSubject->SetLayout(tlCenter);
    MailSubject->setGeometry(32, 18, 270, 22);
    CheckMailBtn = speed(u"確認"_qs, "CheckMailBtn", GroupBox1);
    CheckMailBtn->setToolTip(u"現在のリンク先を確認"_qs);
    CheckMailBtn->setGeometry(306, 18, 44, 22);
    MailCheck = check(u"アラームと同時にメールを開く"_qs, "MailCheck", GroupBox1, 6, 44, 300);

    // The row below the mail group holds MakeCopy, OK and Cancel. It keeps its place even when the
    // group is hidden, because Arrange lets the memo take the freed space.
    const int bottom = GroupBox1->geometry().bottom() + 8;
    // When checked, OK adds a new item instead of updating the edited one. New items have it
    // unchecked and disabled.
    MakeCopy = check(u"別の予定として登録"_qs, "MakeCopy", this, 8, bottom + 2, 180);

    // --- Right column: repetition and its exclusions ---
    RepeatEnter = new QGroupBox(u"繰返し入力"_qs, this);
    // RepeatInputClick reads this group's geometry to widen or narrow the dialog around it.
    RepeatEnter->setObjectName(u"RepeatEnter"_qs);
    RepeatEnter->setGeometry(378, 4, 236, 236);
    RepType = new TRadioGroup(u"繰返しパターン"_qs, RepeatEnter);
    RepType->setObjectName(u"RepType"_qs);
    RepType->SetColumns(2);
    // The order of these items must match RepeatPattern, because PatternAt casts the index.
    RepType->SetItems({ u"毎日"_qs, u"毎週"_qs, u"毎月"_qs, u"毎年"_qs });
    RepType->setGeometry(6, 18, 224, 56);
    MonthOption = new TRadioGroup(QString(), RepeatEnter);
    MonthOption->setObjectName(u"MonthOption"_qs);
    MonthOption->SetColumns(2);
    // KeepDateChange sets the title and relabels the SameDay item with the item's day of month.
    // The items' order must match MonthRule.
    MonthOption->SetItems({ u"1日"_qs, u"月末"_qs, u"週指定"_qs });
    MonthOption->setGeometry(6, 76, 224, 56);
    // Week-of-month numbers. This grid is shown only for the by-week month rule.
    WeekList = weekGrid("WeekList", RepeatEnter, { u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs });
    QFont weekFont;
    gui::SetFontFamilies(weekFont, { u"Times New Roman" });
    weekFont.setBold(true);
    WeekList->setFont(weekFont);
    WeekList->setGeometry(6, 136, 150, 22);
    Label7 = label(u"週目の"_qs, RepeatEnter, 162, 136, 60);
    Label7->setObjectName(u"Label7"_qs);
    SelectWeek = weekGrid("SelectWeek", RepeatEnter, weekdays);
    SelectWeek->setGeometry(6, 162, 224, 22);
    LimitLabel = label(u"期限"_qs, RepeatEnter, 6, 188, 34);
    // The end of repetition. Only its checked state decides whether OK stores a LimitDate.
    LimitDate = new TCheckDatePicker(RepeatEnter);
    LimitDate->setObjectName(u"LimitDate"_qs);
    LimitDate->Check->setObjectName(u"LimitDateCheck"_qs);
    LimitDate->Edit->setObjectName(u"LimitDateEdit"_qs);
    LimitDate->setGeometry(40, 188, 160, 22);
    ShiftDate = check(u"除外の時は前日へシフト"_qs, "ShiftDate", RepeatEnter, 6, 212, 224);

    GroupBox2 = new QGroupBox(u"繰返しの除外日"_qs, this);
    GroupBox2->setObjectName(u"GroupBox2"_qs);
    GroupBox2->setGeometry(378, 244, 236, 214);
    ExceptCheck = check(u"日付指定"_qs, "ExceptCheck", GroupBox2, 6, 18, 100);
    ExceptDatePicker = new TDatePicker(GroupBox2);
    ExceptDatePicker->setObjectName(u"ExceptDatePicker"_qs);
    ExceptDatePicker->setToolTip(u"除外日の選択"_qs);
    ExceptDatePicker->setGeometry(6, 42, 116, 22);
    // The exclusion picker starts on today, not on the item's date.
    ExceptDatePicker->SetDay(days::Today());
    AddExcept = speed(u"追加"_qs, "AddExcept", GroupBox2);
    AddExcept->setGeometry(126, 42, 48, 22);
    DelExcept = speed(u"削除"_qs, "DelExcept", GroupBox2);
    DelExcept->setGeometry(178, 42, 48, 22);
    DaysList = new QListWidget(GroupBox2);
    DaysList->setObjectName(u"DaysList"_qs);
    DaysList->setToolTip(u"繰返しの除外日リスト"_qs);
    // The list is kept sorted by text. FillDaysList and AddExceptClick write every date through
    // days::Format, so equal dates have equal text.
    DaysList->setSortingEnabled(true);
    DaysList->setGeometry(6, 68, 224, 84);
    NoHoliday = check(u"祝・祭日"_qs, "NoHoliday", GroupBox2, 6, 158, 100);
    NoLastDay = check(u"月末"_qs, "NoLastDay", GroupBox2, 110, 158, 100);
    ExceptWeek = weekGrid("ExceptWeek", GroupBox2, weekdays);
    ExceptWeek->setGeometry(6, 184, 224, 22);

    // Last, so that Tab reaches them after the repeat column.
    OkBtn = new QPushButton(u"OK"_qs, this);
    OkBtn->setObjectName(u"OkBtn"_qs);
    // As the default button, OK is clicked by Enter.
    OkBtn->setDefault(true);
    OkBtn->setGeometry(196, bottom, 80, 26);
    CancelBtn = new QPushButton(u"キャンセル"_qs, this);
    CancelBtn->setObjectName(u"CancelBtn"_qs);
    CancelBtn->setAutoDefault(false);
    CancelBtn->setGeometry(284, bottom, 80, 26);

    // The height is fixed to the lower of the left and right columns. RepeatInputClick fixes the
    // width.
    setFixedHeight(std::max(OkBtn->geometry().bottom(), GroupBox2->geometry().bottom()) + 8);
}

void TEnterForm::ConnectControls()
{
    // Handlers run from the event loop: nothing may escape them.
    auto guarded = [this](auto handler) {
        // The handler takes any signal arguments and ignores them, such as the bool from toggled
        // and the int from activated. Each handler reads its controls itself. An exception is
        // shown in a message box instead of leaving the event loop.
        return [this, handler](auto&&...) {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                msgdlg::ShowException(QString::fromLocal8Bit(e.what()), this);
            } catch (...) {
                msgdlg::ShowException(u"Unknown error"_qs, this);
            }
        };
    };
    connect(OkBtn, &QPushButton::clicked, this, guarded(&TEnterForm::OkBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, guarded(&TEnterForm::CancelBtnClick));
    connect(RepeatInput, &QCheckBox::toggled, this, guarded(&TEnterForm::RepeatInputClick));
    connect(RepType, &TRadioGroup::Click, this, guarded(&TEnterForm::RepTypeClick));
    connect(MonthOption, &TRadioGroup::Click, this, guarded(&TEnterForm::MonthOptionClick));
    // dateChanged also fires when FillControls or ApplyParsed sets the date, so KeepDateChange
    // runs then too.
    connect(KeepDate, &QDateEdit::dateChanged, this, guarded(&TEnterForm::KeepDateChange));
    connect(NoTimeCheck, &QCheckBox::toggled, this, guarded(&TEnterForm::NoTimeCheckClick));
    connect(RangeGrid1, &TRangeGrid::OnSelectTime, this,
            guarded(&TEnterForm::RangeGrid1SelectTime));
    connect(BegUpDown, &TUpDown::OnClick, this, guarded(&TEnterForm::BegUpDownClick));
    connect(EndUpDown, &TUpDown::OnClick, this, guarded(&TEnterForm::EndUpDownClick));
    connect(Priority, &QComboBox::activated, this, guarded(&TEnterForm::PriorityChange));
    connect(AlermType, &QComboBox::activated, this, guarded(&TEnterForm::AlermTypeChange));
    connect(AlermTime, &TValueSpin::OnChange, this, guarded(&TEnterForm::AlermTimeChange));
    connect(ExceptCheck, &QCheckBox::toggled, this, guarded(&TEnterForm::ExceptCheckClick));
    connect(DaysList, &QListWidget::itemSelectionChanged, this,
            guarded(&TEnterForm::DaysListClick));
    connect(AddExcept, &QToolButton::clicked, this, guarded(&TEnterForm::AddExceptClick));
    connect(DelExcept, &QToolButton::clicked, this, guarded(&TEnterForm::DelExceptClick));
    connect(DefBtn, &QPushButton::clicked, this, guarded(&TEnterForm::DefBtnClick));
    connect(MemoEdit, &QToolButton::clicked, this, guarded(&TEnterForm::MemoEditClick));
    connect(SetMailID, &QToolButton::clicked, this, guarded(&TEnterForm::SetMailIDClick));
    connect(CheckMailBtn, &QToolButton::clicked, this, guarded(&TEnterForm::CheckMailBtnClick));
    // The menu's items are enabled from the current selection just before the menu opens.
    connect(CopyPopup, &QMenu::aboutToShow, this, guarded(&TEnterForm::CopyPopupPopup));
    connect(Memo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { CopyPopup->popup(Memo->viewport()->mapToGlobal(pos)); });
    // This handler needs the triggered action's tag, so it cannot use guarded. It catches
    // exceptions in the same way.
    connect(CopyPopup, &QMenu::triggered, this, [this](QAction* action) {
        try {
            PopupMenuClick(action->data().toInt());
        } catch (const std::exception& e) {
            msgdlg::ShowException(QString::fromLocal8Bit(e.what()), this);
        } catch (...) {
            msgdlg::ShowException(u"Unknown error"_qs, this);
        }
    });
}

// ---------------------------------------------------------------------------
// Opening

void TEnterForm::SetCalendar(TWScheduler* calendar)
{
    // Without a calendar, OK still updates copy_ but stores nothing.
    calendar_ = calendar;
}

int TEnterForm::NewEvent(const TNewEventArgs& args)
{
    PrepareNewEvent(args);
    return RunModal();
}

int TEnterForm::EditEvent(PEventData item)
{
    // A null item returns mrCancel without showing the dialog.
    if (!item)
        return mrCancel;
    PrepareEditEvent(item);
    return RunModal();
}

int TEnterForm::ShowEvent()
{
    // The controls are refilled from copy_ as the last preparation or OK left it. After OK, that
    // is the item as it was stored.
    FillControls();
    return RunModal();
}

int TEnterForm::RunModal()
{
    // With a host mail client the host's own windows stay usable, so that
    // the user can pick the mail to link while the dialog is open.
    setWindowModality(BuildVariant().HasHostMail() ? Qt::WindowModal : Qt::ApplicationModal);
    return exec();
}

void TEnterForm::PrepareNewEvent(const TNewEventArgs& args)
{
    // Id 0 marks a new item. showEvent uses it to put the focus on the subject.
    editedId_ = 0;
    setWindowTitle(u"新規スケジュール"_qs);
    MakeCopy->setChecked(false);
    // A new item has no stored original, so "store as a separate item" is unchecked and cannot be
    // turned on.
    MakeCopy->setEnabled(false);

    // The copy starts from a default item: no repetition and no limit (-1). The caller's subject,
    // mail link, priority and memo are then added.
    copy_ = TEventData {};
    copy_.LimitDate = -1;
    copy_.Repeat = 0;
    copy_.Subject = args.Subject;
    copy_.MailID = args.MailID;
    copy_.MailKey = args.MailKey;
    // The kind last chosen, never secret; none chosen gives a personal item.
    copy_.KindBits = std::max(DataKind->currentIndex(), 0) * 2;
    copy_.Priority = args.Priority;
    copy_.Memo = args.Memo;

    // A time, date or place in the subject or memo fills the item; the
    // subject comes first, so its time wins over one in the memo.
    const TNewEventFill fill = PrefillNewEvent(args.Subject, args.Memo, args.Date, days::Today());
    // A new fill starts with no recognizer selection.
    recognizerText_.clear();
    parsed_ = ParseText(args.Subject + "\r\n" + args.Memo);
    // The date, place and times come from PrefillNewEvent's result, not from args directly.
    copy_.Date = fill.date;
    copy_.Place = fill.place;
    copy_.StartTime = fill.startTime;
    copy_.EndTime = fill.endTime;
    copy_.HasTime = fill.hasTime;
    FillControls();
}

void TEnterForm::PrepareEditEvent(PEventData item)
{
    // The id is kept so that OkBtnClick can find the stored item again when OK is clicked.
    editedId_ = item->Id;
    setWindowTitle(u"スケジュールの修正"_qs);
    MakeCopy->setEnabled(true);
    // The stored item is only changed by UpdateEvent when OK is clicked. Cancel leaves it as it
    // was.
    copy_ = *item;
    recognizerText_.clear();
    parsed_ = TParsedText {};
    FillControls();
}

void TEnterForm::FillControls()
{
    // The old flag is saved and restored rather than reset to false, so a fill that runs inside
    // another keeps the outer fill's flag.
    const bool wasFilling = filling_;
    filling_ = true;
    const TEventData& c = copy_;

    MakeCopy->setChecked(false);
    KeepDate->SetDay(c.Date);
    RepeatInput->setChecked(c.Repeat != 0);
    // setChecked emits toggled only when the state changes, so the handler is called directly to
    // fit the width and the repeat column to every item.
    RepeatInputClick();

    // A LimitDate below 1 means no end: the picker shows the item's date, unchecked, ready to be
    // turned on.
    if (c.LimitDate < 1) {
        LimitDate->SetDay(KeepDate->Day());
        LimitDate->SetChecked(false);
    } else {
        LimitDate->SetDay(c.LimitDate);
        LimitDate->SetChecked(true);
    }

    const recur::RepeatFields repeat = recur::Unpack(c.Repeat);
    NoHoliday->setChecked(repeat.skipHolidays);
    NoLastDay->setChecked(repeat.skipMonthEnd);
    ExceptWeek->SetBits(repeat.excludedWeekdays);
    ShiftDate->setChecked(repeat.shiftEarlier);
    RepType->SetItemIndex(static_cast<int>(*repeat.pattern));
    // Only patterns with a month rule select a month option; for the others no option is selected
    // (-1).
    MonthOption->SetItemIndex(recur::HasMonthRule(repeat.pattern) ? IndexOf(repeat.monthRule) : -1);
    // Week-of-month bits are shown only under the by-week rule, and weekday bits only when the
    // stored repeat uses weekdays. Stray bits cannot show in a hidden grid.
    WeekList->SetBits(MonthOption->ItemIndex() == IndexOf(MonthRule::ByWeek) ? repeat.weeks : 0);
    SelectWeek->SetBits(repeat.useWeekdays ? repeat.weekdays : 0);

    NoTimeCheck->setChecked(!c.HasTime);
    // An untimed item leaves the ruler's previous span in place; only the disabled state hides it.
    if (c.HasTime) {
        RangeGrid1->SetBeginTime(c.StartTime);
        RangeGrid1->SetEndTime(c.EndTime);
    }
    NoTimeCheckClick();

    Subject->setEditText(qtext::ToQ(c.Subject));
    Place->setEditText(qtext::ToQ(c.Place));
    SelectKind(c.DataType);

    // KindBits holds the kind above the secret bit. For example, bits 4 give kind 2, which
    // DataKind has no entry for, so nothing is selected, and OkBtnClick then keeps those bits.
    const int kind = c.KindBits >> 1;
    DataKind->setCurrentIndex(kind >= 0 && kind < DataKind->count() ? kind : -1);
    Priority->setCurrentIndex(c.Priority >= 0 && c.Priority < Priority->count() ? c.Priority : -1);
    DoCancel->setChecked(c.Cancelled);
    NoExport->setChecked(c.NoExport);
    // Done is shown only for deadline items, matching what PriorityChange allows.
    TodoCheck->setEnabled(c.Priority == kPriorityDeadline);
    TodoCheck->setChecked(TodoCheck->isEnabled() && c.Done);
    Secret->setChecked(IsSecret(c));

    AlermType->setCurrentIndex(c.AlarmUnit >= 0 && c.AlarmUnit < AlermType->count() ? c.AlarmUnit
                                                                                    : -1);
    // AlermTypeChange resets a nonzero value to one step, so it runs before the stored AlarmBefore
    // is set, and that value stays.
    AlermTypeChange();
    AlermTime->SetValue(c.AlarmBefore);
    MailCheck->setChecked(c.OpenMail);
    Memo->setPlainText(qtext::ToQText(c.Memo));

    FillDaysList(c.ExceptDates);
    // The exclusion check follows whether the item has any exclusion dates, and its handler runs
    // directly for the same toggled reason as above.
    ExceptCheck->setChecked(DaysList->count() > 0);
    ExceptCheckClick();

    // Final refresh: the up-downs and time label follow the ruler, the month and week controls
    // follow the pattern, and the mail buttons follow the link.
    RangeGrid1SelectTime();
    RepTypeClick();
    AlermTimeChange();
    UpdateMailLink();
    filling_ = wasFilling;
}

void TEnterForm::SelectKind(const std::string& kind)
{
    // Selection is cleared first, so an item whose kind matches nothing ends up on the entry
    // appended below.
    DataType->setCurrentIndex(-1);
    // An item without a category selects none (an entry whose name happens
    // to be empty is no match for it).
    if (kind.empty())
        return;
    // Matching is by name, which ignores colours.
    std::string name;
    TColor font = 0, back = 0;
    ParseKind(kind, name, font, back);
    const QString wanted = qtext::ToQ(name);
    const QString text = qtext::ToQ(kind);
    const bool kindHasColours = text.contains(u':');
    bool found = false;
    for (int i = 0; i < DataType->count(); ++i) {
        const QString entry = DataType->itemText(i);
        if (KindNameOf(entry) != wanted)
            continue;
        found = true;
        // A list entry with colours keeps them when the item's kind has none. Otherwise the entry
        // takes the item's text. For example, "Work" matches and selects "Work:colours" unchanged,
        // while the item "Work:colours" rewrites a plain "Work" entry. The loop goes on, so every
        // match is handled and the last one stays selected.
        if (!(entry.contains(u':') && !kindHasColours))
            DataType->setItemText(i, text);
        DataType->setCurrentIndex(i);
    }
    if (!found) {
        DataType->addItem(text);
        DataType->setCurrentIndex(DataType->count() - 1);
    }
}

void TEnterForm::FillDaysList(const std::string& commaText)
{
    DaysList->clear();
    QStringList dates;
    for (const std::string& raw : sjis::ReadCommaText(commaText)) {
        // Blank items are skipped. Items that do not parse as dates are kept as their own text.
        const std::string item = sjis::Trim(raw);
        if (item.empty())
            continue;
        // Older files may write a date without leading zeros (2004/5/1);
        // the list keeps one form so that it sorts and finds duplicates.
        days::Day day = 0;
        // Duplicates are checked after the date is formatted, so two spellings of one date give
        // one entry.
        const QString text =
            TryStrToDay(item, day) ? QString::fromStdString(days::Format(day)) : qtext::ToQ(item);
        if (!dates.contains(text))
            dates << text;
    }
    DaysList->addItems(dates);
}

std::string TEnterForm::DaysListText() const
{
    // The items are written in the list's (sorted) order.
    std::vector<std::string> items;
    for (int i = 0; i < DaysList->count(); ++i)
        items.push_back(qtext::FromQ(DaysList->item(i)->text()));
    return sjis::WriteCommaText(items);
}

// ---------------------------------------------------------------------------
// Lists that carry over

void TEnterForm::LoadLists(const TInitParam& param)
{
    Subject->clear();
    // Both histories are capped at kHistoryLength. The kind list is not capped, and its quotes are
    // replaced.
    Subject->addItems(ReadList(param.Subject, false, kHistoryLength));
    Place->clear();
    Place->addItems(ReadList(param.Place, false, kHistoryLength));
    DataType->clear();
    DataType->addItems(ReadList(param.Types, true));
    DataType->setCurrentIndex(-1);
    // An out-of-range LastKind selects no kind. A new item then gets kind 0 (see PrepareNewEvent).
    DataKind->setCurrentIndex(
        param.LastKind >= 0 && param.LastKind < DataKind->count() ? param.LastKind : -1);
}

void TEnterForm::StoreLists(TInitParam& param) const
{
    param.Subject = sjis::WriteCommaText(SjisItems(Subject));
    param.Place = sjis::WriteCommaText(SjisItems(Place));
    param.Types = sjis::WriteCommaText(SjisItems(DataType));
    // With no kind chosen, kind 0 is stored, so the next new item is built from the first kind.
    param.LastKind = std::max(DataKind->currentIndex(), 0);
}

QStringList TEnterForm::KindItems() const
{
    return ItemsOf(DataType);
}

void TEnterForm::SetKindItems(const QStringList& kinds)
{
    // The current kind is remembered by name, so it stays selected after the editor renames or
    // reorders entries, or changes their colours.
    const QString previous =
        DataType->currentIndex() >= 0 ? KindNameOf(DataType->currentText()) : QString();
    DataType->clear();
    DataType->addItems(kinds);
    DataType->setCurrentIndex(-1);
    if (previous.isEmpty())
        return;
    for (int i = 0; i < DataType->count(); ++i) {
        if (KindNameOf(DataType->itemText(i)) == previous) {
            DataType->setCurrentIndex(i);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Commit

void TEnterForm::AddHistory(QComboBox* box, bool remember)
{
    // The text is trimmed with quotes replaced. A blank text leaves the box unchanged.
    const QString text = forms::TrimBlanks(QuoteToApostrophe(box->currentText()));
    if (text.isEmpty())
        return;
    // A text that is not to be remembered is only written back in its cleaned form. The list is
    // not touched.
    if (!remember) {
        box->setEditText(text);
        return;
    }
    const std::string sjisText = qtext::FromQ(text);
    // Going from the end means a removal never shifts an entry still to be checked. Matching
    // ignores case, so with "abc" in the list, typing "ABC" drops "abc" and puts "ABC" first.
    for (int i = box->count() - 1; i >= 0; --i) {
        if (sjis::EqualsNoCase(qtext::FromQ(box->itemText(i)), sjisText))
            box->removeItem(i);
    }
    box->insertItem(0, text);
    // After the insert the list is trimmed from its end, dropping the oldest entries.
    while (box->count() > kHistoryLength)
        box->removeItem(box->count() - 1);
    box->setCurrentIndex(0);
    box->setEditText(text);
}

recur::RepeatFields TEnterForm::RepeatChosen() const
{
    // Values come straight from the grids. MonthOptionClick has already zeroed any grid that is
    // hidden.
    recur::RepeatFields repeat;
    repeat.pattern = PatternAt(RepType->ItemIndex());
    // The month rule is read only for patterns that have one; other patterns keep the default rule
    // of RepeatFields.
    if (recur::HasMonthRule(repeat.pattern))
        repeat.monthRule = MonthRuleAt(MonthOption->ItemIndex());
    // The grids that the pattern and option hide are cleared.
    repeat.weeks = static_cast<recur::WeekSet>(WeekList->GetBits());
    repeat.weekdays = static_cast<recur::WeekdaySet>(SelectWeek->GetBits());
    // Whether the weekday bits count is decided by the core from the pattern and rule, not by the
    // grid's visibility.
    repeat.useWeekdays = recur::AsksForWeekdays(repeat);
    repeat.excludedWeekdays = static_cast<recur::WeekdaySet>(ExceptWeek->GetBits());
    repeat.skipHolidays = NoHoliday->isChecked();
    repeat.skipMonthEnd = NoLastDay->isChecked();
    repeat.shiftEarlier = ShiftDate->isChecked();
    return repeat;
}

QWidget* TEnterForm::FocusFor(RepeatConflict conflict) const
{
    // Each conflict focuses the control the user has to change. A missing pattern focuses the
    // first pattern button.
    switch (conflict) {
    case RepeatConflict::NoPattern:
        return RepType->Button(0);
    case RepeatConflict::LastDayExcluded:
        return NoLastDay;
    case RepeatConflict::NoWeekday:
        return SelectWeek;
    case RepeatConflict::WeekdayChosenAndExcluded:
    case RepeatConflict::AllWeekdaysExcluded:
        return ExceptWeek;
    }
    return nullptr;
}

void TEnterForm::Refuse(RepeatConflict conflict)
{
    // A missing pattern or a month-end conflict is shown as an error; weekday conflicts are shown
    // as warnings. Either way the dialog stays open.
    switch (conflict) {
    case RepeatConflict::NoPattern:
        msgdlg::Error(u"繰返しタイプを指定してください！"_qs, this);
        break;
    case RepeatConflict::LastDayExcluded:
        msgdlg::Error(u"月末指定に矛盾があります！"_qs, this);
        break;
    case RepeatConflict::NoWeekday:
        msgdlg::Warning(u"曜日を指定してください！"_qs, this);
        break;
    case RepeatConflict::WeekdayChosenAndExcluded:
        msgdlg::Warning(u"除外曜日と重複しています！"_qs, this);
        break;
    case RepeatConflict::AllWeekdaysExcluded:
        msgdlg::Warning(u"除外曜日に空きがありません！"_qs, this);
        break;
    }
    if (QWidget* control = FocusFor(conflict))
        control->setFocus();
}

void TEnterForm::OkBtnClick()
{
    // The histories are shown to anyone and stored in plain text: a secret
    // item's texts stay out of them.
    AddHistory(Subject, !Secret->isChecked());
    // The histories are updated before the checks, so a subject typed and then refused by a repeat
    // conflict is still kept.
    AddHistory(Place, !Secret->isChecked());
    // An empty subject closes the dialog as cancelled and stores nothing.
    if (Subject->currentText().isEmpty()) {
        done(mrCancel);
        return;
    }

    // Work is done on a copy, so a refused repetition returns before copy_ changes.
    TEventData c = copy_;
    c.UpdateDate = days::Today();
    c.Exported = false;
    c.Date = KeepDate->Day();
    // A span before the ruler's start (the grid's initial -15..0, never
    // dragged) is no time: stored as such it would read back untimed.
    const int begin = RangeGrid1->BeginTime();
    const int end = RangeGrid1->EndTime();
    // For example, with the ruler's initial span -15..0, begin is below 0, so HasTime is false and
    // both times are stored as -1.
    c.HasTime = !NoTimeCheck->isChecked() && begin >= 0 && begin < end;
    c.StartTime = c.HasTime ? begin : -1;
    c.EndTime = c.HasTime ? end : -1;
    // The limit and repetition are cleared first, and set only when repetition is on and passes
    // recur::Check.
    c.LimitDate = -1;
    c.Repeat = 0;

    if (RepeatInput->isChecked()) {
        const recur::RepeatFields repeat = RepeatChosen();
        // A conflict returns through Refuse and never reaches done, so the user can correct it.
        if (const std::optional<RepeatConflict> conflict = recur::Check(repeat))
            return Refuse(*conflict);
        c.Repeat = recur::Pack(repeat);
        if (LimitDate->Checked())
            c.LimitDate = LimitDate->Day();
    }

    c.Subject = QuoteToApostrophe(qtext::FromQ(Subject->currentText()));
    c.Place = QuoteToApostrophe(qtext::FromQ(Place->currentText()));
    // With no kind chosen, the item's kind text is empty.
    c.DataType = DataType->currentIndex() >= 0
        ? QuoteToApostrophe(qtext::FromQ(DataType->currentText()))
        : "";
    // Without a kind chosen (an item from mail carries 4, which the list
    // has no entry for) the item keeps its own kind bits.
    const int kind = DataKind->currentIndex();
    // For example, a secret item with kind 1 gives 1 | 2 = 3. A mail item with bits 4 and no kind
    // gives 4, or 5 when secret; its old secret bit is always replaced.
    c.KindBits = (Secret->isChecked() ? 1 : 0) | (kind >= 0 ? kind * 2 : (c.KindBits & ~1));
    // With no priority or alarm unit chosen, the copy's own values stay.
    if (Priority->currentIndex() >= 0)
        c.Priority = Priority->currentIndex();
    c.Cancelled = DoCancel->isChecked();
    c.NoExport = NoExport->isChecked();
    c.Done = TodoCheck->isChecked();
    c.OpenMail = MailCheck->isChecked();
    c.AlarmBefore = AlermTime->Value();
    if (AlermType->currentIndex() >= 0)
        c.AlarmUnit = AlermType->currentIndex();
    c.Memo = QuoteToApostrophe(qtext::FromQText(Memo->toPlainText()));
    // Turning the exclusion check off drops the dates from the item, but the list keeps them while
    // the dialog is open.
    c.ExceptDates = ExceptCheck->isChecked() ? DaysListText() : "";
    // copy_ takes the result before it is stored, so ShowEvent reopens with what OK stored.
    copy_ = c;

    if (calendar_) {
        // An item that left the store while the dialog was open (the host
        // can change the store meanwhile) is stored anew, not lost.
        PEventData edited = calendar_->Store().FindById(editedId_);
        // A new item, the copy option or an item no longer in the store all lead to AddEvent.
        // Otherwise the found item is updated.
        if (MakeCopy->isChecked() || !edited)
            calendar_->AddEvent(copy_);
        else
            calendar_->UpdateEvent(edited, copy_);
    }
    done(mrOk);
}

void TEnterForm::CancelBtnClick()
{
    done(mrCancel);
}

// Every close goes through here, from OK, Cancel, Escape or the window, so DialogClosed is emitted
// for each one.
void TEnterForm::done(int result)
{
    // Escape and the window's close give the cancelled result too.
    QDialog::done(result == QDialog::Rejected ? mrCancel : result);
    emit DialogClosed();
}

// Arrange runs only when the dialog goes from hidden to shown, not on repeated setVisible(true).
void TEnterForm::setVisible(bool visible)
{
    if (visible && !isVisible())
        Arrange();
    QDialog::setVisible(visible);
}

void TEnterForm::Arrange()
{
    // The dialog opens 64 pixels right of and below its owner window's corner.
    if (QWidget* owner = parentWidget())
        screens::PlaceFrame(this, owner->window()->pos() + QPoint(64, 64));
    const bool mailLink = BuildVariant().HasHostMail();
    GroupBox1->setVisible(mailLink);
    QRect memo = Memo->geometry();
    // With the mail link, the memo ends 6 pixels above the mail group. Without it, the group is
    // hidden and the memo extends to the group's bottom edge.
    memo.setBottom(mailLink ? GroupBox1->y() - 6 : GroupBox1->geometry().bottom());
    Memo->setGeometry(memo);
}

void TEnterForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A new item is typed from its subject on.
    if (editedId_ == 0)
        Subject->setFocus();
    // The mail buttons are refreshed on every show, because the linked mail may have changed since
    // the last fill.
    AlermTimeChange();
    emit DialogShown();
}

// ---------------------------------------------------------------------------
// Enabling and visibility

bool TEnterForm::Shown(const QWidget* widget) const
{
    // Visibility is checked against the parent, not the screen, so it answers correctly during
    // construction and filling, while the dialog itself is still hidden.
    return widget->isVisibleTo(widget->parentWidget());
}

void TEnterForm::SetMonthOptionShown(bool shown)
{
    MonthOption->setVisible(shown);
}

void TEnterForm::RepeatInputClick()
{
    const bool on = RepeatInput->isChecked();
    const QRect column = RepeatEnter->geometry();
    // Turning repetition on widens the dialog to 10 pixels past the right column. Turning it off
    // cuts the width to 5 pixels before the column, so both right-hand groups are left outside.
    setFixedWidth(on ? column.left() + column.width() + 10 : column.left() - 5);
    RepeatEnter->setVisible(on);
    GroupBox2->setVisible(on);
    // Turning repetition on refreshes the month title and the limit date for the current date.
    if (on)
        KeepDateChange();
}

void TEnterForm::RepTypeClick()
{
    // Only patterns with a month rule show MonthOption. A hidden or unset option is reset to
    // SameDay, so a newly shown option starts on the same-day rule.
    SetMonthOptionShown(recur::HasMonthRule(PatternAt(RepType->ItemIndex())));
    if (!Shown(MonthOption) || MonthOption->ItemIndex() < 0)
        MonthOption->SetItemIndex(IndexOf(MonthRule::SameDay));
    KeepDateChange();
}

void TEnterForm::KeepDateChange()
{
    const days::Day date = KeepDate->Day();
    const days::Ymd ymd = days::Decode(date);
    const std::optional<RepeatPattern> pattern = PatternAt(RepType->ItemIndex());
    // An empty pattern compares unequal to both values, so it hides the option like other
    // patterns.
    if (pattern == RepeatPattern::Monthly)
        MonthOption->setTitle(QString::number(ymd.month) + u"月から"_qs);
    else if (pattern == RepeatPattern::Yearly)
        MonthOption->setTitle(u"毎年"_qs + QString::number(ymd.month) + u"月"_qs);
    else
        SetMonthOptionShown(false);
    // The SameDay button always shows the item's day of the month, even while hidden, so it is
    // right once it appears.
    MonthOption->SetItem(IndexOf(MonthRule::SameDay), QString::number(ymd.day) + u"日"_qs);
    // The fill sets the end of repetition itself, after the date.
    if (!filling_ && LimitDate->Checked() && LimitDate->Day() < date)
        LimitDate->SetDay(date);
    // The week grids are refreshed last, since they depend on the month option's visibility
    // decided above.
    MonthOptionClick();
}

void TEnterForm::MonthOptionClick()
{
    // A by-week choice left selected in a hidden MonthOption does not count.
    const bool byWeek =
        Shown(MonthOption) && MonthOption->ItemIndex() == IndexOf(MonthRule::ByWeek);
    WeekList->setVisible(byWeek);
    Label7->setVisible(byWeek);
    // Weekdays are asked for by the weekly pattern and by the by-week month rule.
    SelectWeek->setVisible(PatternAt(RepType->ItemIndex()) == RepeatPattern::Weekly || byWeek);
    // Hidden grids are zeroed here, so their bits cannot reach RepeatChosen.
    if (!Shown(WeekList))
        WeekList->SetBits(0);
    if (!Shown(SelectWeek))
        SelectWeek->SetBits(0);
}

void TEnterForm::NoTimeCheckClick()
{
    // Only enabling changes here. The ruler keeps its span, and OkBtnClick ignores it while the
    // box is checked.
    const bool timed = !NoTimeCheck->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*> { RangeGrid1, TimeLabel, Label3, BegUpDown, EndUpDown })
        control->setEnabled(timed);
    AlermTimeChange();
}

void TEnterForm::RangeGrid1SelectTime()
{
    // Flows from the ruler to the up-downs and the label. The up-down handlers flow the other way,
    // into the ruler.
    const int begin = RangeGrid1->BeginTime();
    const int end = RangeGrid1->EndTime();
    BegUpDown->SetPosition(begin);
    EndUpDown->SetPosition(end);
    TimeLabel->SetCaption(TimeText(begin, end));
}

void TEnterForm::BegUpDownClick()
{
    RangeGrid1->SetBeginTime(BegUpDown->Position());
}

void TEnterForm::EndUpDownClick()
{
    RangeGrid1->SetEndTime(EndUpDown->Position());
}

void TEnterForm::PriorityChange()
{
    // Leaving the deadline priority also clears Done, so a non-deadline item is never stored as
    // done.
    const bool deadline = Priority->currentIndex() == kPriorityDeadline;
    TodoCheck->setEnabled(deadline);
    if (!deadline)
        TodoCheck->setChecked(false);
}

void TEnterForm::AlermTypeChange()
{
    // Unit 0 steps by 5 and any other unit by 1. A nonzero value is reset to one step, so 30
    // becomes 1 after switching to unit 1. A value of 0 stays 0.
    const int increment = AlermType->currentIndex() == 0 ? 5 : 1;
    AlermTime->SetIncrement(increment);
    if (AlermTime->Value() != 0)
        AlermTime->SetValue(increment);
}

void TEnterForm::AlermTimeChange()
{
    // The check button needs an item with linked mail. Opening the mail with the alarm also needs
    // an alarm greater than 0.
    CheckMailBtn->setEnabled(!copy_.MailID.empty());
    MailCheck->setEnabled(AlermTime->Value() > 0 && CheckMailBtn->isEnabled());
}

void TEnterForm::ExceptCheckClick()
{
    // Turning the check off only disables the list; its dates stay for when it is turned on again.
    const bool on = ExceptCheck->isChecked();
    ExceptDatePicker->setEnabled(on);
    AddExcept->setEnabled(on);
    DaysList->setEnabled(on);
    DaysListClick();
}

void TEnterForm::DaysListClick()
{
    // Deleting needs both the check on and at least one selected date.
    DelExcept->setEnabled(ExceptCheck->isChecked() && !DaysList->selectedItems().isEmpty());
}

void TEnterForm::AddExceptClick()
{
    // The picker's day is formatted the same way as FillDaysList, so an exact text match finds a
    // date already listed.
    const QString text = QString::fromStdString(days::Format(ExceptDatePicker->Day()));
    if (DaysList->findItems(text, Qt::MatchExactly).isEmpty())
        DaysList->addItem(text);
}

void TEnterForm::DelExceptClick()
{
    // The selection is copied first, since removing items changes it. takeItem hands each item
    // back, which is then deleted.
    const QList<QListWidgetItem*> selected = DaysList->selectedItems();
    for (QListWidgetItem* item : selected)
        delete DaysList->takeItem(DaysList->row(item));
    DaysListClick();
}

void TEnterForm::DefBtnClick()
{
    EditKinds(this);
}

void TEnterForm::EditKinds(QWidget* parent)
{
    // The editor works on a copy of the entries. The list changes only when the editor is
    // accepted.
    TKindForm editor(parent);
    editor.SetKinds(KindItems());
    if (editor.exec() == QDialog::Accepted)
        SetKindItems(editor.Kinds());
}

void TEnterForm::MemoEditClick()
{
    // The note editor opens at the memo button's screen position, and its result replaces the memo
    // text.
    TNoteForm editor(this);
    editor.move(MemoEdit->mapToGlobal(QPoint(0, 0)));
    const std::string text = editor.EditNote(qtext::FromQ(Subject->currentText()),
                                             qtext::FromQText(Memo->toPlainText()));
    Memo->setPlainText(qtext::ToQText(text));
}

// ---------------------------------------------------------------------------
// Mail link

void TEnterForm::UpdateMailLink()
{
    // Nothing changes without a host mail client. Linking is offered only when the host has a
    // current mail other than the one already linked.
    TBuildVariant& variant = BuildVariant();
    if (!variant.HasHostMail())
        return;
    MailSubject->SetCaption(qtext::ToQ(variant.CurrentMailSubject()));
    const std::string current = variant.CurrentMailID();
    SetMailID->setEnabled(!current.empty() && current != copy_.MailID);
}

void TEnterForm::SetMailIDClick()
{
    TBuildVariant& variant = BuildVariant();
    TMailLinkInfo mail;
    if (!variant.HasHostMail() || !variant.CurrentMailLink(mail))
        return;
    // The link changes only in copy_ here, and is stored with OK. The folder is cleared as it
    // belongs to the old link.
    copy_.MailID = mail.MailID;
    copy_.MailKey = mail.MailKey;
    copy_.MailFolder.clear();
    // The mail fills the subject and memo only where they are empty, so typed text is kept.
    if (Subject->currentText().isEmpty())
        Subject->setEditText(qtext::ToQ(mail.Subject));
    if (Memo->toPlainText().isEmpty())
        Memo->setPlainText(qtext::ToQText(mail.Text));
    // A mail priority out of range becomes the first priority. PriorityChange then keeps Done
    // consistent with it.
    Priority->setCurrentIndex(
        mail.Priority >= 0 && mail.Priority < Priority->count() ? mail.Priority : 0);
    PriorityChange();
    AlermTimeChange();
}

void TEnterForm::CheckMailBtnClick()
{
    TBuildVariant& variant = BuildVariant();
    if (variant.HasHostMail() && !copy_.MailID.empty())
        variant.OpenLinkedMail(copy_, this); // the copy is kept with OK
}

// ---------------------------------------------------------------------------
// Recognizer and the memo menu

void TEnterForm::CopyPopupPopup()
{
    // selectedText ends paragraphs with QChar::ParagraphSeparator, which is turned into '\n'
    // before parsing.
    QString selection = Memo->textCursor().selectedText();
    selection.replace(QChar::ParagraphSeparator, u'\n');
    recognizerText_ = qtext::FromQText(selection);
    parsed_ = ParseText(recognizerText_);
    // The paste item depends on the clipboard holding non-empty text at the moment the menu opens.
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const TMemoMenuState state =
        MemoMenuState(recognizerText_, parsed_, clip && clip->hasText() && !clip->text().isEmpty());
    NSubject->setEnabled(state.subject);
    NPlace->setEnabled(state.place);
    NTimeSet->setEnabled(state.time);
    NDate->setEnabled(state.date);
    N2->setEnabled(state.all);
    NCopy->setEnabled(state.copy);
    NPaste->setEnabled(state.paste);
}

void TEnterForm::PopupMenuClick(int tag)
{
    // Copy puts on the clipboard the selection captured when the menu opened, not the current one.
    if (tag == kMemoMenuCopyTag) {
        clipboard::SetText(qtext::ToQ(recognizerText_));
        return;
    }
    if (tag == kMemoMenuPasteTag) {
        QString text = QApplication::clipboard()->text();
        // CRLF is replaced before lone CR, so each line break becomes exactly one '\n' before it
        // is inserted at the caret.
        text.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
        Memo->insertPlainText(text);
        return;
    }
    ApplyParsed(tag);
}

void TEnterForm::ApplyParsed(int kind)
{
    // The parse from when the menu opened is resolved against today. Each field is applied only
    // when ResolveParsed set it.
    const TParsedChanges changes = ResolveParsed(parsed_, recognizerText_, kind, days::Today());
    if (changes.subject)
        Subject->setEditText(qtext::ToQText(*changes.subject));
    if (changes.place)
        Place->setEditText(qtext::ToQText(*changes.place));
    // The time handler is called directly for the same toggled reason as in FillControls. The
    // ruler is set only when the item is timed.
    if (changes.noTime) {
        NoTimeCheck->setChecked(*changes.noTime);
        NoTimeCheckClick();
        if (!*changes.noTime) {
            RangeGrid1->SetBeginTime(changes.begin);
            RangeGrid1->SetEndTime(changes.end);
            RangeGrid1SelectTime();
        }
    }
    // KeepDateChange is called directly so that the month labels and the limit follow the new
    // date.
    if (changes.date) {
        KeepDate->SetDay(*changes.date);
        KeepDateChange();
    }
}
