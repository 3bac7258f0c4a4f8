// The list window's item pages driven through its widgets on a main window:
// day-list and date-form rows, the detail pane, the search with its history,
// the to-do list, the alarm menu, and rows that outlive their items.
#include "mainwin_fixture.h"
#include "modal_driver.h"

#include "app/forms/listwindow.h"
#include "app/forms/memoform.h"
#include "app/forms/radiogroup.h"
#include "controls/bevlabel.h"
#include "core/sjis.h"
#include "gui/colors.h"
#include "gui/qtext.h"
#include "view/wscheduler.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <random>

namespace {

// The day every case is built around; the fixture's clock stands at 540 minutes (09:00) of it, and
// the alarm captions below are read against that moment.
const days::Day kToday = days::Encode(2024, 5, 10);
// A repeat value that makes an item recur every day; ItemFields keeps 0 in repeat for a one-off
// item.
const std::uint32_t kDaily = recur::Pack({ .pattern = recur::RepeatPattern::Daily });

// An item to store; the arguments follow the order of the fields.
struct ItemFields
{
    // The defaults let a case list only its leading fields: { "会議", kToday, 600, 2 } is a one-off
    // on kToday from minute 600 with priority 2, not done, no limit, kind 0, empty texts, no
    // alarm.
    ItemFields(std::string subject_, days::Day date_ = kToday, int start_ = -1, int priority_ = 0,
               bool done_ = false, std::uint32_t repeat_ = 0, days::Day limit_ = -1,
               int kindBits_ = 0, std::string category_ = {}, std::string place_ = {},
               std::string memo_ = {}, int alarmBefore_ = 0, bool cancelled_ = false)
        : subject(std::move(subject_)), date(date_), start(start_), priority(priority_),
          done(done_), repeat(repeat_), limit(limit_), kindBits(kindBits_),
          category(std::move(category_)), place(std::move(place_)), memo(std::move(memo_)),
          alarmBefore(alarmBefore_), cancelled(cancelled_)
    {
    }
    std::string subject; // UTF-8
    days::Day date;
    // Add makes the end one hour later, so 600 shows as 10:00-11:00; values past a day are kept,
    // so 1500 shows as 25:00.
    int start; // minutes; -1 untimed
    int priority;
    bool done;
    std::uint32_t repeat;
    // The last day of a series, -1 for none; a set limit shows in the pane as "(～date)".
    days::Day limit;
    // Bit 1 marks an item secret (hidden while secret display is off) and bit 4 a company item
    // (the kind mask drops it); other values only change the kind shown in the pane.
    int kindBits;
    // A category may carry ":colour" after its name, as in "仕事:0000FF"; a search on categories
    // does not find the colour part.
    std::string category, place, memo;
    // Minutes before the start at which the alarm rings; 0 means no alarm.
    int alarmBefore;
    bool cancelled;
};

// Each case gets a built and shown main window, with lw pointing at its list window and the
// calendar on kToday.
class ListWindowTest : public MainWindowTest
{
protected:
    // lw can only be read once Create has built the main window, so the base set-up and Create
    // come first.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Create();
        lw = form->ListWindow;
        Show();
        Cal()->SetCurrentDate(kToday);
    }
    TWScheduler* Cal() { return form->Calendar; }
    // The calendar's item store; items added through Cal() land here, and removals made here
    // bypass the calendar.
    TSchedList& Store() { return form->Calendar->Store(); }

    // Converts the UTF-8 fields to Shift_JIS, adds the item through the calendar so the list
    // window hears of it, then looks the stored item up by subject and date, returning the first
    // match, or nullptr with a failure.
    PEventData Add(const ItemFields& s)
    {
        TEventData e;
        e.Subject = sjis::FromUtf8(s.subject);
        e.Date = s.date;
        e.HasTime = s.start >= 0;
        e.StartTime = s.start;
        e.EndTime = s.start >= 0 ? s.start + 60 : -1;
        e.Priority = s.priority;
        e.Done = s.done;
        e.Cancelled = s.cancelled;
        e.Repeat = s.repeat;
        e.LimitDate = s.limit;
        e.KindBits = s.kindBits;
        e.DataType = sjis::FromUtf8(s.category);
        e.Place = sjis::FromUtf8(s.place);
        e.Memo = sjis::FromUtf8(s.memo);
        e.AlarmBefore = s.alarmBefore;
        Cal()->AddEvent(e);
        // The stored item is a different object from e, and later checks compare against the
        // store's pointer.
        for (PEventData item : Store().All())
            if (item->Subject == e.Subject && item->Date == e.Date)
                return item;
        ADD_FAILURE() << "not stored: " << s.subject;
        return nullptr;
    }
    // A missing row gives an empty list, so a later [3] on it would be out of range; callers only
    // index rows they expect.
    static QStringList Row(QTreeWidget* list, int index)
    {
        QTreeWidgetItem* row = list->topLevelItem(index);
        return row ? QStringList { row->text(0), row->text(1), row->text(2), row->text(3) }
                   : QStringList();
    }
    // Column 3 holds the subject in both the day form and the date form.
    static QStringList Subjects(QTreeWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(3);
        return out;
    }
    // Drives the find box as a user would: the AND or OR button, the field type (0 subject, 1
    // place, 2 category, 3 memo, as the search cases show), the text, then the execute button.
    void Search(const QString& text, bool all = true, int type = 0)
    {
        (all ? lw->AndString : lw->OrString)->setChecked(true);
        lw->FindType->setCurrentIndex(type);
        lw->FindString->setEditText(text);
        lw->FindExec->click();
    }
    // Setting the current item fires the selection handlers that fill the detail pane, without a
    // mouse event.
    void Select(QTreeWidget* list, int row) { list->setCurrentItem(list->topLevelItem(row)); }
    // A real click at the row's centre in viewport coordinates, so click handlers run (the to-do
    // list moves the calendar), unlike Select.
    void ClickRow(QTreeWidget* list, int row)
    {
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    days::FixedClock clock { days::MomentOf(kToday, 9 * 60) };
    TListWindow* lw = nullptr;
};

TEST_F(ListWindowTest, RowsInDayAndDateFormFollowTheirItems)
{
    struct Case
    {
        ItemFields fields;
        QStringList day; // start, end, priority, subject
        QStringList date; // date, time, priority, subject
    } cases[] = {
        { { "会議", kToday, 600, 2 },
          { "10:00", "11:00", "中", "会議" },
          { "2024/05/10", "10:00", "中", "会議" } },
        { { "済んだ", kToday, 540, 1, true },
          { "(完了)", "", "普", "済んだ" },
          { "2024/05/10", "09:00", "普", "済んだ" } },
        { { "終日", kToday, -1, 0 }, { "", "", "", "終日" }, { "2024/05/10", "－", "", "終日" } },
        { { "", kToday, -1, 4 },
          { "", "", "期限", "(件名無し)" },
          { "2024/05/10", "－", "未", "" } },
        { { "完了期限", kToday, 1500, 4, true },
          { "(完了)", "", "期限", "完了期限" },
          { "2024/05/10", "25:00", "○", "完了期限" } },
        { { "毎日", kToday - 3, 480, 3, false, kDaily },
          { "08:00", "09:00", "高", "毎日" },
          { "2024/05/07", "08:00", "高", "* 毎日" } },
    };
    // Each item's rows are built into loose QTreeWidgetItems, apart from any list; e.g. the done
    // item at 540 shows "(完了)" in the day form but "09:00" in the date form, and the series begun
    // at kToday - 3 shows that first date with a "* " prefix.
    for (const Case& c : cases) {
        PEventData item = Add(c.fields);
        QTreeWidgetItem day;
        QTreeWidgetItem date;
        TListWindow::SetListRow(&day, *item, true);
        TListWindow::SetListRow(&date, *item, false);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(day.text(i), c.day[i]) << c.fields.subject << " day " << i;
            EXPECT_EQ(date.text(i), c.date[i]) << c.fields.subject << " date " << i;
        }
    }
    // The main window fills the day list at every change of the day.
    ASSERT_EQ(lw->SchedList->topLevelItemCount(), 6);
    // A changed item redraws its rows on every page; a removed one leaves
    // them all.
    const int meetingRow = Subjects(lw->SchedList).indexOf(u"会議"_qs);
    // RowItem maps a row back to its item; the row is found by subject so the list's order is not
    // assumed.
    PEventData meeting = lw->RowItem(lw->SchedList->topLevelItem(meetingRow));
    ASSERT_NE(meeting, nullptr);
    // Puts the meeting on the find page too, so the update can be checked on two lists.
    Search(u"会議"_qs);
    ASSERT_EQ(Subjects(lw->FindList), QStringList { u"会議"_qs });
    TEventData changed = *meeting;
    changed.Subject = sjis::FromUtf8("定例会議");
    Cal()->UpdateEvent(meeting, changed);
    // With false the window redraws the item's rows from the changed data; the subject shows as
    // "定例会議" on both pages.
    lw->UpdateItem(meeting, false);
    EXPECT_EQ(Row(lw->SchedList, meetingRow)[3], u"定例会議"_qs);
    EXPECT_EQ(Row(lw->FindList, 0)[3], u"定例会議"_qs);
    // With true the rows are dropped; it comes before DeleteEvent, while meeting still points into
    // the store.
    lw->UpdateItem(meeting, true);
    Cal()->DeleteEvent(meeting);
    // Six rows less the meeting's.
    EXPECT_EQ(lw->SchedList->topLevelItemCount(), 5);
    EXPECT_EQ(lw->FindList->topLevelItemCount(), 0);
    EXPECT_EQ(lw->FindBox->title(), u"検索結果：全 0 件"_qs);
}

TEST_F(ListWindowTest, DetailPaneDescribesTheSelectedItem)
{
    // Expected pane contents per item; the priority label's colour follows the priority alone (3,
    // 1, 2 give 0x0000FF, 0x00FF00, 0x00FFFF; 0 and 4 the button face), and the alarm captions
    // follow the clock at 09:00, e.g. 600 minus 30 gives a pending 09:30.
    struct Case
    {
        ItemFields fields;
        QString label2, place, category, priority, cancel, alarm;
        TColor priorityColor, cancelColor;
        bool alarmMenu;
    } cases[] = {
        // clang-format off
        { { "単発", kToday, 600, 3, false, 0, -1, 4, "仕事:0000FF", "本社" },
          u"日時：2024/05/10 10:00-11:00"_qs, u"本社"_qs, u"仕事 (不明)"_qs, u"高"_qs, {}, u"無し"_qs, 0x0000FF, 0, false },
        { { "毎日", kToday - 9, -1, 1, false, kDaily, kToday + 21, 3, "仕事" },
          u"次回：2024/05/10 (～2024/05/31)"_qs, {}, u"仕事 (会社*)"_qs, u"普"_qs, {}, u"無し"_qs, 0x00FF00, 0, false },
        { { "終わった", kToday - 40, 540, 2, false, kDaily, kToday - 30, 2 },
          u"繰返し：2024/03/31 09:00-10:00 (～2024/04/10)"_qs, {}, u" (会社)"_qs, u"中"_qs, {}, u"無し"_qs, 0x00FFFF, 0, false },
        { { "開いた", kToday - 40, 540, 0, false, kDaily, -1, 1 },
          u"次回：2024/05/10 09:00-10:00"_qs, {}, u" (個人*)"_qs, u"無し"_qs, {}, u"無し"_qs, colors::clBtnFace, 0, false },
        { { "済み", kToday, -1, 4, true },
          u"日時：2024/05/10"_qs, {}, u" (個人)"_qs, u"期限"_qs, u"(完了)"_qs, u"無し"_qs, colors::clBtnFace, colors::clBlue, false },
        { { "取消", kToday, -1, 4, true, 0, -1, 0, "", "", "", 0, true },
          u"日時：2024/05/10"_qs, {}, u" (個人)"_qs, u"期限"_qs, u"取消し"_qs, u"無し"_qs, colors::clBtnFace, colors::clRed, false },
        // Alarms: pending, due, disabled, over, alarmed and still ahead.
        { { "予定", kToday, 600, 0, false, 0, -1, 0, "", "", "", 30 },
          u"日時：2024/05/10 10:00-11:00"_qs, {}, u" (個人)"_qs, u"無し"_qs, {}, u" 05/10 09:30 "_qs, colors::clBtnFace, 0, true },
        { { "過ぎた", kToday, 570, 0, false, 0, -1, 0, "", "", "", 30 },
          u"日時：2024/05/10 09:30-10:30"_qs, {}, u" (個人)"_qs, u"無し"_qs, {}, u" 05/10 09:00 "_qs, colors::clBtnFace, 0, true },
        { { "無効", kToday, 600, 4, true, 0, -1, 0, "", "", "", 30 },
          u"日時：2024/05/10 10:00-11:00"_qs, {}, u" (個人)"_qs, u"期限"_qs, u"(完了)"_qs, u" 05/10 09:30 (無効)"_qs, colors::clBtnFace, colors::clBlue, false },
        { { "明日から", kToday + 1, 600, 0, false, kDaily, -1, 0, "", "", "", 30 },
          u"次回：2024/05/11 10:00-11:00"_qs, {}, u" (個人)"_qs, u"無し"_qs, {}, u" 05/11 09:30 (済)"_qs, colors::clBtnFace, 0, false },
        { { "昨日", kToday - 1, 600, 0, false, 0, -1, 0, "", "", "", 30 },
          u"日時：2024/05/09 10:00-11:00"_qs, {}, u" (個人)"_qs, u"無し"_qs, {}, u" 05/09 09:30 [済]"_qs, colors::clBtnFace, 0, true },
        // clang-format on
    };
    // Clearing the day list and adding only this item keeps it at row 0 whatever the earlier cases
    // left in the store.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.subject);
        PEventData item = Add(c.fields);
        lw->SchedList->clear();
        lw->AddDayItem(item);
        Select(lw->SchedList, 0);
        EXPECT_EQ(lw->ShownItem(), item);
        EXPECT_EQ(lw->Label2->text(), c.label2);
        EXPECT_EQ(lw->BevelLabel1->Caption(), c.place);
        EXPECT_EQ(lw->BevelLabel2->Caption(), c.category);
        EXPECT_EQ(lw->BevelLabel4->Caption(), c.priority);
        EXPECT_EQ(lw->BevelLabel4->Color(), c.priorityColor);
        EXPECT_EQ(lw->CancelMsg->text(), c.cancel);
        // The message colour is checked only where there is a message.
        if (!c.cancel.isEmpty()) {
            EXPECT_EQ(lw->CancelMsg->palette().color(QPalette::WindowText),
                      colors::ToQColor(c.cancelColor));
        }
        EXPECT_EQ(lw->BevelLabel3->Caption(), c.alarm);
        // Popup gives the context menu set on a widget; the alarm label has one only while the
        // menu can act on the alarm.
        EXPECT_EQ(TListWindow::Popup(lw->BevelLabel3) != nullptr, c.alarmMenu);
        EXPECT_EQ(TListWindow::Popup(lw->SchedList), form->EditPopup);
        // No MailID is set on any case, so the mail button stays disabled.
        EXPECT_FALSE(lw->MailOpenBtn->isEnabled());
    }
    // A series whose next occurrence lies behind the shown day waits.
    PEventData daily = Add({ "待ち", kToday, 600, 0, false, kDaily, -1, 0, "", "", "", 30 });
    // Three days on, the daily series' caption changes from the one it had on kToday to the
    // waiting form.
    Cal()->SetCurrentDate(kToday + 3);
    lw->SchedList->clear();
    lw->AddDayItem(daily);
    Select(lw->SchedList, 0);
    EXPECT_EQ(lw->BevelLabel3->Caption(), u" 05/10 09:30 [待]"_qs);
    // A linked mail opens through the build variant.
    struct MailHost : TBuildVariant
    {
        std::vector<std::string> opened;
        bool OpenLinkedMail(TEventData& item, QWidget*) override
        {
            opened.push_back(item.MailID);
            return false;
        }
    } host;
    TScopedBuildVariant scoped(&host);
    daily->MailID = "<id@host>";
    // The pane reads MailID again, so the button becomes enabled only after this call.
    lw->UpdateItem(daily, false);
    ASSERT_TRUE(lw->MailOpenBtn->isEnabled());
    lw->MailOpenBtn->click();
    EXPECT_EQ(host.opened, std::vector<std::string> { "<id@host>" });
    // The value labels reach 10 pixels short of the pane's right edge; so
    // does the alarm label in the program, which has no mail button. Where
    // the button is (the plug-in), the label stops 10 short of it.
    EXPECT_TRUE(lw->MailOpenBtn->isHidden());
    // A resize forces a new layout; with a contents width of 400 the labels end at x 390, and
    // QRect::right is inclusive, hence the + 1.
    lw->Panel2->resize(400, lw->Panel2->height());
    const int right = lw->Panel2->contentsRect().width() - 10;
    EXPECT_EQ(lw->BevelLabel1->geometry().right() + 1, right);
    EXPECT_EQ(lw->BevelLabel2->geometry().right() + 1, right);
    EXPECT_EQ(lw->BevelLabel3->geometry().right() + 1, right);
    lw->MailOpenBtn->show();
    // One pixel wider so the layout runs again with the button shown; the button's right edge
    // moves with the width to right + 1.
    lw->Panel2->resize(401, lw->Panel2->height());
    EXPECT_EQ(lw->MailOpenBtn->geometry().right() + 1, right + 1);
    EXPECT_EQ(lw->BevelLabel3->geometry().right() + 1, lw->MailOpenBtn->x() - 10);
    // No selection empties the pane.
    lw->SchedList->clearSelection();
    // With nothing selected the pane shows no item, and the list's menu goes with it.
    EXPECT_EQ(lw->ShownItem(), nullptr);
    EXPECT_EQ(lw->Label2->text(), QString());
    EXPECT_EQ(lw->BevelLabel3->Caption(), QString());
    EXPECT_EQ(lw->BevelLabel4->Color(), colors::clBtnFace);
    EXPECT_EQ(TListWindow::Popup(lw->SchedList), nullptr);
}

TEST_F(ListWindowTest, SearchSplitsOnFullWidthSpacesAndKeepsTwentyEntries)
{
    Add({ "会議 東京" });
    Add({ "会議" });
    Add({ "東京出張", kToday + 1, -1, 0, false, 0, -1, 0, "出張:FF", "大阪", "ア の話" });
    Add({ "ア" });
    Add({ "ａ@b" });
    // Kind bit 1 makes the item secret.
    Add({ "秘密の会議", kToday, -1, 0, false, 0, -1, 1 }); // hidden: secret display is off
    struct Case
    {
        QString text;
        bool all;
        int type;
        QStringList found;
    } cases[] = {
        { u"会議　東京"_qs, true, 0, { u"会議 東京"_qs } },
        { u"会議　東京"_qs, false, 0, { u"会議"_qs, u"会議 東京"_qs, u"東京出張"_qs } },
        { u"会議　　東京"_qs, true, 0, {} }, // an empty term never occurs
        { u"会議　　東京"_qs, false, 0, { u"会議"_qs, u"会議 東京"_qs, u"東京出張"_qs } },
        { u"会議,東京"_qs, true, 0, { u"会議 東京"_qs } },
        { u"A"_qs, false, 0, {} }, // the trail byte of "ア" is no "A"
        { u"ａ@"_qs, true, 0, { u"ａ@b"_qs } },
        { u"大阪"_qs, true, 1, { u"東京出張"_qs } },
        { u"出張"_qs, true, 2, { u"東京出張"_qs } },
        { u"FF"_qs, true, 2, {} }, // the colour is no part of the name
        { u"ア"_qs, true, 3, { u"東京出張"_qs } },
    };
    // Each search replaces the last results; the title counts them, Clear is enabled only with
    // results, and the first result fills the pane.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Search(c.text, c.all, c.type);
        EXPECT_EQ(Subjects(lw->FindList), c.found);
        EXPECT_EQ(lw->FindBox->title(), u"検索結果：全 %1 件"_qs.arg(c.found.size()));
        EXPECT_EQ(lw->ResultClear->isEnabled(), !c.found.isEmpty());
        if (!c.found.isEmpty()) {
            EXPECT_EQ(lw->ShownItem(), lw->SelectedItem(lw->FindList));
        }
    }
    // The terms are split by characters, so bytes that straddle two characters are not taken for a
    // separator and the text stays one term.
    EXPECT_EQ(TListWindow::SearchTerms(sjis::FromUtf8("ａ@")).size(), 1u);
    // Double quotes keep "a b" together, so the terms are "a b", c and d.
    EXPECT_EQ(TListWindow::SearchTerms(sjis::FromUtf8("\"a b\"　c d")).size(), 3u);
    lw->ResultClear->click();
    EXPECT_EQ(lw->FindBox->title(), u"文字列検索"_qs);
    EXPECT_FALSE(lw->ResultClear->isEnabled());

    // History: Enter searches too (typed into the box, which hands the key
    // to its edit itself); an equal entry (ignoring case) moves to the top;
    // at most twenty entries, the oldest dropped.
    lw->FindString->clear();
    // Twenty-one searches, by Return and Enter in turn; the blanks round each word are trimmed,
    // and the twenty-first pushes out the oldest, word0, leaving word20 on top and word1 at the
    // bottom.
    for (int i = 0; i < 21; ++i) {
        lw->FindString->setEditText(u" word%1 "_qs.arg(i));
        QTest::keyClick(lw->FindString, i % 2 ? Qt::Key_Return : Qt::Key_Enter);
    }
    ASSERT_EQ(lw->FindString->count(), 20);
    EXPECT_EQ(lw->FindString->itemText(0), u"word20"_qs);
    EXPECT_EQ(lw->FindString->itemText(19), u"word1"_qs);
    EXPECT_EQ(lw->FindString->currentText(), u"word20"_qs);
    // WORD5 matches word5 regardless of case, so it takes that entry's place at the top and the
    // count stays 20.
    Search(u"WORD5"_qs);
    EXPECT_EQ(lw->FindString->count(), 20);
    EXPECT_EQ(lw->FindString->itemText(0), u"WORD5"_qs);
    EXPECT_EQ(lw->FindString->findText(u"word5"_qs), -1);

    {
        // Message boxes are answered in order: No keeps the history on the first delete, Yes
        // clears it on the second.
        DialogScript script;
        script.Press(msgdlg::No).Press(msgdlg::Yes);
        lw->HistDelete->trigger();
        EXPECT_EQ(lw->FindString->count(), 20);
        lw->HistDelete->trigger();
        EXPECT_EQ(lw->FindString->count(), 0);
        EXPECT_EQ(script.messages().at(0), u"履歴リストを消去します\r\nよろしいですか？"_qs);
    }
}

TEST_F(ListWindowTest, ToDoPageListsDeadlinesPastTheFiltersButSecretsOnlyWhenShown)
{
    Add({ "未完A", kToday, -1, 4 });
    Add({ "完了B", kToday - 1, -1, 4, true });
    Add({ "会社C", kToday + 2, 600, 4, false, 0, -1, 2 });
    Add({ "秘密D", kToday + 3, -1, 4, false, 0, -1, 1 });
    Add({ "普通E", kToday, -1, 1 });
    // Priority filter 0 and dropping kind bit 4 hide the deadlines and company items from the
    // search, which is why "C" finds nothing.
    Cal()->SetPriorityFilter(0); // the calendar and the search hide every deadline...
    Cal()->SetKindMask(Cal()->GetKindMask() & ~4); // ...and company items
    Search(u"C"_qs);
    EXPECT_EQ(lw->FindList->topLevelItemCount(), 0);

    // The to-do page ignores both filters: the open deadlines A and C show, ordered by date, while
    // E (priority 1) and the secret D do not.
    lw->InfoPage->setCurrentWidget(lw->TabTodo);
    EXPECT_EQ(Subjects(lw->TodoList), (QStringList { u"未完A"_qs, u"会社C"_qs }));
    EXPECT_EQ(lw->TodoKind->title(), u"全 2 件"_qs);
    EXPECT_EQ(Row(lw->TodoList, 1),
              (QStringList { u"2024/05/12"_qs, u"10:00"_qs, u"未"_qs, u"会社C"_qs }));
    EXPECT_EQ(lw->ShownItem(), lw->SelectedItem(lw->TodoList));
    // Button 1 lists the done deadlines only, where B shows "○"; button 2 lists all of them: A, B
    // and C, as D is still secret.
    lw->TodoKind->Button(1)->click();
    EXPECT_EQ(Subjects(lw->TodoList), QStringList { u"完了B"_qs });
    EXPECT_EQ(Row(lw->TodoList, 0)[2], u"○"_qs);
    lw->TodoKind->Button(2)->click();
    EXPECT_EQ(lw->TodoKind->title(), u"全 3 件"_qs);

    // Turning the secret display on lets D into the to-do list at the next refill, done here by
    // button 0.
    Cal()->SetDispKinds(Cal()->DispKinds() | KindSet(dkSecret));
    lw->TodoKind->Button(0)->click();
    EXPECT_EQ(Subjects(lw->TodoList), (QStringList { u"未完A"_qs, u"会社C"_qs, u"秘密D"_qs }));

    // A click moves the calendar to the item's date; the day list follows
    // unseen and leaves the pane alone.
    ClickRow(lw->TodoList, 2);
    // Row 2 is D on kToday + 3, so the click moves the calendar there.
    EXPECT_EQ(Cal()->CurrentDate(), kToday + 3);
    EXPECT_EQ(Subjects(lw->TodoList).value(2), u"秘密D"_qs);
    EXPECT_EQ(lw->ShownItem()->Subject, sjis::FromUtf8("秘密D"));
}

TEST_F(ListWindowTest, AlarmMenuMarksWithoutSavingAndRemovesWithSaving)
{
    PEventData item = Add({ "鳴る", kToday, 600, 0, false, 0, -1, 0, "", "", "", 30 });
    // The file is removed before each step, so any write shows up as the file appearing again.
    const std::string sch = form->Calendar->ScheduleFileName();
    ASSERT_FALSE(sch.empty());
    auto fileThere = [&] { return QFile::exists(QString::fromStdString(sch)); };
    lw->AddDayItem(item);
    Select(lw->SchedList, 0);
    ASSERT_EQ(TListWindow::Popup(lw->BevelLabel3), lw->AlermPopup);

    struct Step
    {
        QAction* action;
        bool nAlerm, nAgain;
        bool alarmed;
        QString caption;
    };
    QFile::remove(QString::fromStdString(sch));
    // NAlerm marks the alarm as rung and is enabled only while it is not; NAgain undoes the mark;
    // the caption shows "[済]" while marked.
    for (const Step& s : { Step { lw->NAlerm, true, false, true, u" 05/10 09:30 [済]"_qs },
                           Step { lw->NAgain, false, true, false, u" 05/10 09:30 "_qs } }) {
        // Emitting aboutToShow runs the menu's enabling logic without opening the menu.
        emit lw->AlermPopup->aboutToShow();
        EXPECT_EQ(lw->NAlerm->isEnabled(), s.nAlerm);
        EXPECT_EQ(lw->NAgain->isEnabled(), s.nAgain);
        EXPECT_TRUE(lw->NCancel->isEnabled());
        s.action->trigger();
        EXPECT_EQ(item->Alarmed, s.alarmed);
        EXPECT_EQ(lw->BevelLabel3->Caption(), s.caption);
        EXPECT_FALSE(fileThere()) << "a mark alone is not written";
    }
    // A change that is still waiting for its write is not dropped by a mark.
    Store().Modified = true;
    emit lw->AlermPopup->aboutToShow();
    lw->NAlerm->trigger();
    EXPECT_TRUE(fileThere());
    EXPECT_FALSE(Store().Modified);

    QFile::remove(QString::fromStdString(sch));
    // Cancelling sets AlarmBefore to 0 and is written at once; the label loses its menu.
    lw->NCancel->trigger();
    EXPECT_EQ(item->AlarmBefore, 0);
    EXPECT_TRUE(fileThere());
    EXPECT_EQ(lw->BevelLabel3->Caption(), u"無し"_qs);
    EXPECT_EQ(TListWindow::Popup(lw->BevelLabel3), nullptr);
}

TEST_F(ListWindowTest, RowsNeverReachItemsThatLeftTheStore)
{
    // Six deadlines on six days in a row, so both lists hold them in date order.
    for (int i = 0; i < 6; ++i)
        Add({ "項目" + std::to_string(i), kToday + i, -1, 4 });
    lw->InfoPage->setCurrentWidget(lw->TabFind);
    Search(u"項目"_qs);
    lw->TodoKind->Button(2)->click();
    ASSERT_EQ(lw->FindList->topLevelItemCount(), 6);
    ASSERT_EQ(lw->TodoList->topLevelItemCount(), 6);
    Select(lw->FindList, 5);

    // Deleted on another page: the shown item goes, both lists drop it.
    PEventData last = lw->ShownItem();
    ASSERT_NE(last, nullptr);
    // DeleteEvent goes through the calendar, so every page is told and drops the row.
    Cal()->DeleteEvent(last);
    EXPECT_EQ(lw->FindList->topLevelItemCount(), 5);
    EXPECT_EQ(lw->TodoList->topLevelItemCount(), 5);
    EXPECT_NE(lw->ShownItem(), last);

    // Taken out behind the window's back: the rows stay but lead nowhere.
    PEventData first = lw->RowItem(lw->FindList->topLevelItem(0));
    // RemoveEvent on the store bypasses the window; RowItem then yields nullptr, and a click on
    // that row neither moves the calendar nor shows anything.
    Store().RemoveEvent(first);
    EXPECT_EQ(lw->RowItem(lw->FindList->topLevelItem(0)), nullptr);
    ClickRow(lw->FindList, 0);
    EXPECT_EQ(Cal()->CurrentDate(), kToday);
    EXPECT_EQ(lw->ShownItem(), nullptr);
    lw->UpdateItem(first, false); // a stale pointer is never read
    // The row whose item left the store is dropped, 5 rows becoming 4; the to-do list drops it
    // too.
    EXPECT_EQ(lw->FindList->topLevelItemCount(), 4);

    // Bulk delete: several removed, one notice.
    Select(lw->TodoList, 1);
    Store().RemoveEvent(lw->RowItem(lw->TodoList->topLevelItem(1)));
    Store().RemoveEvent(lw->RowItem(lw->TodoList->topLevelItem(2)));
    // SetModified is the one notice after the direct removals; both lists refresh, leaving 項目1 and
    // 項目4.
    Cal()->SetModified(true);
    EXPECT_EQ(Subjects(lw->FindList), (QStringList { u"項目1"_qs, u"項目4"_qs }));
    EXPECT_EQ(lw->TodoKind->title(), u"全 2 件"_qs);

    // A merge that brings duplicates removes them as a bulk delete does.
    const std::string merged = dir + "merged.sch";
    // The merged file is a copy of the schedule file read back from the fixture's folder, so it
    // brings the items the store already holds.
    ASSERT_TRUE(files::WriteAtomic(merged, Read("Kalvero.sch")));
    ASSERT_TRUE(Store().Merge(merged, MergeSource::Schedule).read);
    Cal()->SetModified(true);
    EXPECT_EQ(lw->FindList->topLevelItemCount(), 2);
    // A new file replaces every item.
    ASSERT_TRUE(Cal()->LoadSchedule(merged));
    Cal()->SetModified(true);
    EXPECT_EQ(lw->FindList->topLevelItemCount(), 0);
    EXPECT_EQ(lw->TodoList->topLevelItemCount(), 0);
    EXPECT_EQ(lw->FindBox->title(), u"検索結果：全 0 件"_qs);
    EXPECT_FALSE(lw->ResultClear->isEnabled());
}

TEST_F(ListWindowTest, SelectionMakesTheCurrentItemAndTheListsRunItsCommands)
{
    Add({ "単発", kToday, 600, 0, false, 0, -1, 0, "", "", "本文" });
    Add({ "毎日", kToday, 660, 0, false, kDaily });
    // Moving away and back makes the main window fill the day list for kToday and select its first
    // row.
    Cal()->SetCurrentDate(kToday + 1);
    Cal()->SetCurrentDate(kToday);
    ASSERT_EQ(Subjects(lw->SchedList), (QStringList { u"単発"_qs, u"毎日"_qs }));
    // The first row is selected: the current item, its memo in the memo view.
    ASSERT_NE(form->CurrentItem(), nullptr);
    EXPECT_EQ(form->CurrentItem(), lw->ShownItem());
    EXPECT_EQ(form->MemoForm->windowTitle(), u"単発"_qs);
    EXPECT_EQ(form->MemoForm->Memo1->toPlainText(), u"本文"_qs);
    EXPECT_TRUE(form->EditAction->isEnabled());
    EXPECT_TRUE(form->CutAction->isEnabled());
    EXPECT_FALSE(form->PasteAction->isEnabled());
    Select(lw->SchedList, 1);
    EXPECT_EQ(form->CurrentItem()->Subject, sjis::FromUtf8("毎日"));
    EXPECT_FALSE(form->CutAction->isEnabled()); // a series is not cut
    EXPECT_TRUE(form->DelAction->isEnabled());

    // Insert and a double click open the entry dialog; Delete asks first and
    // the row goes with the item.
    {
        // Each modal dialog shown is handed to the next step, which rejects it; shown() counts
        // them: one from Insert, one from the double click on row 1.
        ModalDriver driver;
        driver.Then([](QDialog* d) { d->reject(); }).Then([](QDialog* d) { d->reject(); });
        QTest::keyClick(lw->SchedList, Qt::Key_Insert);
        EXPECT_EQ(driver.shown(), 1);
        const QRect r = lw->SchedList->visualItemRect(lw->SchedList->topLevelItem(1));
        QTest::mouseClick(lw->SchedList->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(lw->SchedList->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_EQ(driver.shown(), 2);
    }
    {
        // The first Delete is answered No and keeps both items; the second, Yes, removes the
        // series from the store and the list.
        DialogScript script;
        script.Press(msgdlg::No).Press(msgdlg::Yes);
        QTest::keyClick(lw->SchedList, Qt::Key_Delete);
        EXPECT_EQ(Store().Count(), 2);
        QTest::keyClick(lw->SchedList, Qt::Key_Delete);
    }
    EXPECT_EQ(Store().Count(), 1);
    EXPECT_EQ(Subjects(lw->SchedList), QStringList { u"単発"_qs });
    // After the delete the remaining row is selected and is the main window's current item again.
    EXPECT_EQ(form->CurrentItem(), lw->ShownItem());

    // Without a selection there is no current item, so the edit actions disable and the memo view
    // empties.
    lw->SchedList->clearSelection();
    EXPECT_EQ(form->CurrentItem(), nullptr);
    EXPECT_FALSE(form->EditAction->isEnabled());
    EXPECT_FALSE(form->CutAction->isEnabled());
    EXPECT_EQ(form->MemoForm->windowTitle(), QString());
}

TEST(SearchTerms, RandomBytesSplitAndMatchByCharacters)
{
    // Random Shift_JIS-like queries and fields (lead bytes, trail bytes,
    // full-width spaces, commas, quotes, blanks) never break the split, and a
    // term matches a field exactly where it starts at a character start of
    // the field, found here by a walk of our own.
    std::mt19937 rng(20240510);
    const std::string pieces[] = { "\x81\x40", "\x83\x41", "A",    "@",    ",",    "\"",      " ",
                                   "\x82\x81", "\x81",     "\xE0", "\x41", "\x00", "\xFC\xFC" };
    // Joins 0 to 11 random pieces, so empty queries and fields occur too.
    auto randomText = [&] {
        std::string text;
        for (int n = int(rng() % 12); n > 0; --n)
            text += pieces[rng() % std::size(pieces)];
        return text;
    };
    // The reference walk: bytes 0x81-0x9F and 0xE0-0xFC start a two-byte character, all others are
    // one byte; a term counts only where it begins at such a start.
    auto foundAtCharacterStart = [](const std::string& field, const std::string& term) {
        for (std::size_t pos = 0; pos < field.size();) {
            if (field.compare(pos, term.size(), term) == 0)
                return true;
            const unsigned char c = static_cast<unsigned char>(field[pos]);
            pos += ((c >= 0x81 && c <= 0x9F) || c >= 0xE0) && c <= 0xFC ? 2 : 1;
        }
        return false;
    };
    int allMatched = 0, someMatched = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string query = randomText(), field = randomText();
        const std::vector<std::string> terms = TListWindow::SearchTerms(query);
        std::size_t found = 0;
        for (const std::string& term : terms) {
            // The full-width space only separates terms and never ends up inside one.
            EXPECT_EQ(sjis::Find(term, sjis::FromUtf8("\u3000")), std::string::npos) << round;
            // An empty term never counts as found, so any empty term makes AND fail.
            found += !term.empty() && foundAtCharacterStart(field, term);
        }
        // AND needs at least one term and all of them found; OR needs any one, so no terms match
        // neither way.
        const bool all = !terms.empty() && found == terms.size();
        EXPECT_EQ(TListWindow::MatchTerms(field, terms, true), all) << round;
        EXPECT_EQ(TListWindow::MatchTerms(field, terms, false), found > 0) << round;
        allMatched += all;
        someMatched += found > 0;
    }
    // The random texts reach both outcomes of both modes.
    EXPECT_GT(allMatched, 50);
    EXPECT_LT(someMatched, 2950);
    EXPECT_FALSE(TListWindow::MatchTerms(sjis::FromUtf8("ア"), { "A" }, false));
    EXPECT_TRUE(TListWindow::MatchTerms(sjis::FromUtf8("ア A"), { "A" }, true));
    EXPECT_FALSE(TListWindow::MatchTerms("abc", {}, false));
    EXPECT_FALSE(TListWindow::MatchTerms("abc", { "a", "" }, true));
    EXPECT_TRUE(TListWindow::MatchTerms("abc", { "a", "" }, false));
}

} // namespace
