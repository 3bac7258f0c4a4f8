// The main window's navigation and views driven through its buttons, menus
// and keys: page moves, the direct-date menu and typed dates, the grid type,
// the filters, secret items behind the password, and merging other files.
#include "mainwin_fixture.h"
#include "modal_driver.h"

#include "app/directdate.h"
#include "app/forms/enterform.h"
#include "app/forms/listwindow.h"
#include "app/forms/memoform.h"
#include "app/forms/passform.h"
#include "controls/bevlabel.h"
#include "controls/btnlabel.h"
#include "core/sjis.h"
#include "gui/qtext.h"
#include "view/wscheduler.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <random>

namespace {

// Drives the main window through clicks, triggered actions, key presses and pre-answered modal
// dialogs, then checks the calendar's current date, the items it shows and the state of buttons
// and actions. Each ViewsTest writes a schedule file, builds and shows the form against a fixed
// clock, and reads results back through Current and Subjects. DialogScript queues typed answers,
// file choices and button presses before the action that opens a dialog, and ModalDriver runs a
// handler on a given form type. Both record what was shown, so counts and captions can be checked
// afterwards. One test needs no window and feeds randomly mutated text to the date parser.
int Prop(const QObject* object, const char* name)
{
    // A property that was never set gives an invalid QVariant, which reads here as 0.
    return object->property(name).toInt();
}

// A record line of a single item (kind bits and priority in the flags).
std::string Record(const char* date, const char* subject, int flags = 0, const char* memo = "")
{
    // Joins the fields of one record: date, fixed times 10:00 to 11:00, the quoted subject, three
    // empty quoted fields, the flags, two zeros with a reminder field, and the quoted memo, ended
    // by CRLF. The memo is not escaped, so a CRLF inside it stays within the quotes, as the merge
    // test needs.
    return SJ("*2024/01/01,") + date + ",10:00,11:00,\"" + sjis::FromUtf8(subject) +
        "\",\"\",\"\",\"\"," + std::to_string(flags) + ",0,0@" + SJ("分前") + ",\"" +
        sjis::FromUtf8(memo) + "\"\r\n";
}

class ViewsTest : public MainWindowTest
{
protected:
    // Today is 31 January 2024, so that month steps meet the end-of-month
    // rule.
    days::FixedClock clock { days::MomentOf(days::Encode(2024, 1, 31), 10 * 60) };

    // The schedule file must be written before Create, which loads it; the default writes an empty
    // schedule.
    void Start(const std::string& schedule = {})
    {
        Write("Kalvero.sch", schedule);
        Create();
        Show();
    }
    // Gives the date as yyyy/mm/dd, the form every expected date below uses.
    std::string Current() const { return days::Format(form->Calendar->CurrentDate()); }
    // The subjects shown on the current date (or all items), sorted, in
    // UTF-8 and joined by blanks.
    std::string Subjects(bool all = false)
    {
        // Refills DayList for the current date first, so the result reflects the latest move or
        // filter change.
        form->Calendar->SelectCurrentDay();
        const TSchedList& store = form->Calendar->Store();
        std::vector<std::string> out;
        for (const TEventData* item : all ? store.All() : store.DayList)
            out.push_back(sjis::ToUtf8(item->Subject));
        // Sorting makes the result independent of store order; UTF-8 bytes sort by code point, so
        // "会社 個人 未分類 締切" (U+4F1A, U+500B, U+672A, U+7DE0) is the order a check must use.
        std::sort(out.begin(), out.end());
        std::string joined;
        for (const std::string& s : out)
            joined += (joined.empty() ? "" : " ") + s;
        return joined;
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go straight to the calendar widget, whatever has focus.
        QTest::keyClick(form->Calendar, Qt::Key(key), modifiers);
    }
};

TEST_F(ViewsTest, PagesStepMonthsWeeksAndYearsWithTheEndOfMonthRule)
{
    Start();
    EXPECT_EQ(form->HereLabel->Caption(), u"2024年 1月"_qs);
    // From 31 January a month on gives the last of February (a leap year),
    // and a year on from 29 February the 28th; in the week grid pages are
    // weeks.
    QToolButton* grid = form->GridType;
    // Trace: 31 Jan plus a month clamps to 29 Feb 2024; plus a year clamps to 28 Feb 2025; back a
    // month keeps the 28th (28 Jan 2025); back a year gives 28 Jan 2024. In the week grid NextPage
    // adds seven days (4 Feb), while the year buttons still step whole years.
    const std::pair<QAbstractButton*, const char*> steps[] = {
        { form->NextPage, "2024/02/29" }, { form->NextYear, "2025/02/28" },
        { form->PrevPage, "2025/01/28" }, { form->PrevYear, "2024/01/28" },
        { grid, "2024/01/28" },           { form->NextPage, "2024/02/04" },
        { form->PrevPage, "2024/01/28" }, { form->NextYear, "2025/01/28" },
        { grid, "2025/01/28" },
    };
    for (const auto& [button, expected] : steps) {
        button->click();
        // The button's object name marks which step failed.
        EXPECT_EQ(Current(), expected) << button->objectName().toStdString();
    }
    EXPECT_EQ(form->HereLabel->Caption(), u"2025年 1月"_qs);
    // The month caption returns to today from the fixed clock and resets its own text.
    form->HereLabel->Click();
    EXPECT_EQ(Current(), "2024/01/31");
    EXPECT_EQ(form->HereLabel->Caption(), u"2024年 1月"_qs);

    // Two clicks run weekly then monthly, so the grid ends where it began; each state must also
    // reach the saved setting, the action image and both page tooltips.
    for (bool weekly : { true, false }) {
        grid->click();
        EXPECT_EQ(form->Calendar->GridType(), weekly ? gtWeekly : gtMonthly);
        EXPECT_EQ(InitParam.WeeklyDisp, weekly);
        EXPECT_EQ(Prop(form->GridAction, "imageIndex"), weekly ? 37 : 24);
        EXPECT_EQ(form->PrevPage->toolTip(), weekly ? u"前週へ"_qs : u"前月へ"_qs);
        EXPECT_EQ(form->NextPage->toolTip(), weekly ? u"翌週へ"_qs : u"翌月へ"_qs);
    }
    EXPECT_EQ(form->PrevYear->toolTip(), u"前の年へ"_qs);
    EXPECT_EQ(form->NextYear->toolTip(), u"次の年へ"_qs);
    // The month caption fills the bar between the page buttons.
    for (int width : { 520, 900 }) {
        form->resize(width, 500);
        // Lets the resize reach the layout before positions are read.
        Settle();
        // The caption's right edge must sit at most 4 pixels left of NextPage, and NextYear must
        // end within 8 pixels of the toolbar's end, at both widths.
        const int right = form->HereLabel->x() + form->HereLabel->width();
        EXPECT_LE(right, form->NextPage->x());
        EXPECT_GE(right, form->NextPage->x() - 4);
        EXPECT_GE(form->NextYear->x() + form->NextYear->width(), form->ToolBar2->width() - 8);
    }
}

TEST_F(ViewsTest, DirectMenuListsNineYearsWithTheMonthsOfTheCurrentOne)
{
    Start();
    auto check = [&](int year, int month) {
        const QList<QAction*> items = form->MoveDirect->actions();
        // Eleven entries: nine years from year-3 to year+5, a separator, and the direct-input
        // entry, so index 3 is always the current year.
        ASSERT_EQ(items.size(), 11);
        for (int i = 0; i < 9; ++i) {
            const int y = year - 3 + i;
            EXPECT_EQ(items[i]->text(), QStringLiteral("%1年").arg(y));
            EXPECT_EQ(Prop(items[i], "tag"), y);
            EXPECT_EQ(items[i]->isChecked(), y == year);
            // Only the current year is checked and carries the month submenu.
            EXPECT_EQ(items[i]->menu() != nullptr, y == year);
        }
        const QList<QAction*> months = items[3]->menu()->actions();
        ASSERT_EQ(months.size(), 12);
        for (int m = 1; m <= 12; ++m) {
            EXPECT_EQ(months[m - 1]->text(), QStringLiteral("%1月").arg(m));
            EXPECT_EQ(Prop(months[m - 1], "tag"), m);
            EXPECT_EQ(months[m - 1]->isChecked(), m == month);
        }
        EXPECT_TRUE(items[9]->isSeparator());
        EXPECT_EQ(items[10]->text(), u"直接入力..."_qs);
        // The direct-input entry is told apart by tag -1.
        EXPECT_EQ(Prop(items[10], "tag"), -1);
    };
    check(2024, 1);
    // A year or a month moves there, and the menu follows at once.
    form->MoveDirect->actions()[8]->trigger();
    EXPECT_EQ(Current(), "2029/01/31");
    check(2029, 1);
    // Month index 1 is February, and 2029 is no leap year, so the 31st clamps to the 28th.
    form->MoveDirect->actions()[3]->menu()->actions()[1]->trigger();
    EXPECT_EQ(Current(), "2029/02/28");
    check(2029, 2);
    // Once deferred deletions run, submenus from earlier rebuilds must be gone, leaving one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->MoveDirect->findChildren<QMenu*>().size(), 1);
    EXPECT_EQ(form->ToolBar2->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(ViewsTest, TypedDatesMoveOnlyWhenTheyReadAsOneDate)
{
    Start();
    const std::pair<const char*, const char*> cases[] = {
        { "2005", "2005/01/31" },
        { "2005/2/30", "2005/02/28" },
        { "2005.2", "2005/02/28" },
        { "2004-2-29", "2004/02/29" },
        { "2005/2/", "2005/02/28" },
        { "1899/5/5", "2024/05/05" }, // below 1900 is no year
        { " 2010 / 12 / 5 ", "2024/01/31" }, // blanks are no separators
        { "3/15", "2024/01/31" }, // month 15 rejected, no day
        { "2005-2/3", "2024/01/31" }, // mixed separators
        { "2005年", "2024/01/31" },
        { "10000/1/1", "2024/01/31" },
        { "99999999999999999999", "2024/01/31" },
        { "2005/2/99999999999999999", "2024/01/31" },
        { "", "2024/01/31" },
        { nullptr, "2024/01/31" }, // Cancel
    };
    for (const auto& [typed, expected] : cases) {
        // Each case starts again from 31 January 2024, so rejected text must leave exactly this
        // date.
        form->Calendar->SetCurrentDate(days::Encode(2024, 1, 31));
        DialogScript script;
        // A null entry stands for pressing Cancel in the prompt.
        if (typed)
            script.Enter(qtext::ToQ(sjis::FromUtf8(typed)));
        else
            script.Cancel();
        // The last menu entry is the direct-input command.
        form->MoveDirect->actions().last()->trigger();
        EXPECT_EQ(Current(), expected) << (typed ? typed : "Cancel");
        // The prompt only: a date that leads nowhere brings no message.
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].caption, u"直接入力"_qs);
        EXPECT_EQ(script.shown()[0].text, u"表示する日付(1900以降)を入力してください:"_qs);
        // The prompt always opens empty, not prefilled with the current date.
        EXPECT_EQ(script.shown()[0].initial, QString());
    }
}

TEST(DirectDate, HostileTextNeverGivesAnInvalidDate)
{
    // A fixed seed makes every run mutate the same texts.
    std::mt19937 random(20261209);
    const std::string seeds[] = { "2005/2/30", "2004-12-31", SJ("９９９９年"), "9999/12/31" };
    for (int round = 0; round < 20000; ++round) {
        // The four seeds are used in turn, round modulo 4.
        std::string text = seeds[round % 4];
        // random() % 6 gives 0 to 5, so each round applies one to six edits.
        for (int e = static_cast<int>(random() % 6); e >= 0; --e) {
            const std::size_t at = random() % (text.size() + 1);
            // Half the time any byte value, otherwise an ASCII digit, so numeric-looking
            // corruption is common.
            const char byte = static_cast<char>(random() % 2 ? random() : '0' + random() % 10);
            // A third of the edits delete a byte, but only when the position lies inside the text;
            // all others insert.
            if (random() % 3 == 0 && at < text.size())
                text.erase(at, 1);
            else
                text.insert(at, 1, byte);
        }
        // The result is checked only when the parser reports success; -1 would decode to no valid
        // date.
        days::Day out = -1;
        if (ParseDirectDate(text, days::Encode(2024, 1, 31), out)) {
            const days::Ymd d = days::Decode(out);
            ASSERT_TRUE(days::IsValidDate(d.year, d.month, d.day) && d.year >= 1900) << text;
        }
    }
    std::size_t pos = 0;
    std::int32_t n = -1;
    // The largest int32 value, 2147483647, must still be accepted.
    EXPECT_TRUE(ParseNumber(SJ("第2147483647号"), pos, n));
    EXPECT_EQ(n, 2147483647);
    pos = 0;
    // One more than that fails, with the position left after all ten digits.
    EXPECT_FALSE(ParseNumber("2147483648", pos, n));
    EXPECT_EQ(pos, 10u);
}

TEST_F(ViewsTest, CategoryAndPriorityFiltersSwitchTheirButtonsAndTheCalendar)
{
    // Personal, company and unclassified items of priorities 0, 2, 3, and a
    // deadline that is done; both categories shown at the start.
    Write("Kalvero.ini", "DISPTYPE=6\r\n");
    // All four items fall on today, so Subjects() sees every one while no filter hides it.
    Start(Record("2024/01/31", "個人", 0) + Record("2024/01/31", "会社", 2 + 32) +
          Record("2024/01/31", "未分類", 4 + 48) + Record("2024/01/31", "締切", 8 + 512));
    EXPECT_EQ(Subjects(), "会社 個人 未分類 締切");
    struct Click
    {
        QAbstractButton* button;
        QAction* action;
        int tag, image;
        const char* shown;
    };
    // Trace: Personal hides 個人 and 締切, leaving 会社 未分類; Official then hides 会社 too; Personal again
    // brings back its two items while company ones stay hidden; Official again restores all. The
    // action's tag goes 1 then 0 with each button's image.
    const Click clicks[] = {
        { form->Personal, form->PrivAction, 1, 11, "会社 未分類" },
        { form->Official, form->WorkAction, 1, 13, "未分類" },
        { form->Personal, form->PrivAction, 0, 10, "個人 未分類 締切" },
        { form->Official, form->WorkAction, 0, 12, "会社 個人 未分類 締切" },
    };
    for (const Click& c : clicks) {
        c.button->click();
        EXPECT_EQ(Prop(c.action, "tag"), c.tag);
        EXPECT_EQ(Prop(c.action, "imageIndex"), c.image);
        EXPECT_EQ(Subjects(), c.shown);
    }
    // The priority button: off before any level was chosen, then the level
    // chosen last, on and off.
    struct Level
    {
        QObject* what;
        int filter, image;
        const char* shown;
    };
    // Trace of the button alone: first press with no level chosen stays off (-1); after PM_High a
    // press turns it off, and the next press restores level 3, the last one chosen.
    const Level levels[] = {
        { form->ImportBtn, -1, 26, "会社 個人 未分類 締切" },
        { form->PM_Mid, 2, 29, "会社 未分類 締切" },
        { form->PM_None, 0, 27, "個人" },
        { form->ToDo, 4, 31, "締切" },
        { form->PM_High, 3, 30, "未分類 締切" },
        { form->ImportBtn, -1, 26, "会社 個人 未分類 締切" },
        { form->ImportBtn, 3, 30, "未分類 締切" },
    };
    for (const Level& l : levels) {
        // Menu levels are actions and the button is not, so the cast picks how to press the entry.
        if (auto* item = qobject_cast<QAction*>(l.what)) {
            item->trigger();
            EXPECT_TRUE(item->isChecked());
            EXPECT_EQ(Prop(form->DispPriority, "tag"), l.filter);
        } else {
            form->ImportBtn->click();
        }
        // The button's tag is 1 whenever a level filter is active, 0 when off.
        EXPECT_EQ(Prop(form->ImportBtn, "tag"), l.filter >= 0 ? 1 : 0);
        EXPECT_EQ(Prop(form->ImportBtn, "imageIndex"), l.image);
        EXPECT_EQ(form->Calendar->PriorityFilter(), l.filter);
        EXPECT_EQ(Subjects(), l.shown) << l.what->objectName().toStdString();
    }
}

TEST_F(ViewsTest, DisplaySwitchesFollowTheirChecks)
{
    Start();
    TWScheduler* cal = form->Calendar;
    // Auto mark must be on first: NBegTime is enabled only while it is on, as the loop below
    // shows, and a disabled QAction ignores trigger().
    if (!form->NAutoMark->isChecked())
        form->NAutoMark->trigger();
    const std::pair<QAction*, std::function<bool()>> switches[] = {
        { form->NBegTime, [cal] { return cal->DisplayTime(); } },
        { form->NEvent3, [cal] { return cal->DispEvent3(); } },
        { form->NEventHint, [cal] { return cal->MakeHint(); } },
        { form->N_Todo, [cal] { return cal->DoneHide(); } },
    };
    // Two rounds flip each switch twice, leaving all of them as they started.
    for (int round = 0; round < 2; ++round)
        for (const auto& [item, state] : switches) {
            const bool before = item->isChecked();
            item->trigger();
            EXPECT_NE(item->isChecked(), before);
            EXPECT_EQ(state(), item->isChecked()) << item->objectName().toStdString();
        }
    // Auto mark starts on, so the first trigger turns it off and disables NBegTime.
    for (bool on : { false, true }) {
        form->NAutoMark->trigger();
        EXPECT_EQ(cal->AutoTitle(), on);
        EXPECT_EQ(form->NBegTime->isEnabled(), on);
    }
    form->NEventHint->trigger();
    const bool hint = form->NEventHint->isChecked();
    // The hint state is stored in the settings only when the form and the fixture close.
    form->close();
    Close();
    EXPECT_EQ(InitParam.EventHint, hint);
}

TEST_F(ViewsTest, SecretItemsNeedThePasswordToShowAndLeaveTheViewsWhenHidden)
{
    // Flags 1 marks the first item secret, so it is hidden at the start.
    Start(Record("2024/01/31", "秘密", 1, "秘密のメモ") + Record("2024/01/31", "普通", 0));
    EXPECT_EQ(Subjects(), "普通");
    // No password: no prompt; switching off never asks.
    InitParam.SecretKey.clear();
    {
        ModalDriver driver;
        form->NSecret->trigger();
        EXPECT_TRUE(form->NSecret->isChecked());
        EXPECT_EQ(Subjects(), "普通 秘密");
        form->NSecret->trigger();
        EXPECT_FALSE(form->NSecret->isChecked());
    }
    InitParam.SecretKey = SJ("ひらけ");
    // Builds a handler that types the text and presses BitBtn1 to accept or BitBtn2 to cancel.
    auto answer = [](const QString& typed, bool ok) {
        return [typed, ok](TPassForm* f) {
            f->Edit1->setText(typed);
            (ok ? f->BitBtn1 : f->BitBtn2)->click();
        };
    };
    {
        // Cancel in the password dialog changes nothing.
        ModalDriver driver;
        driver.Then<TPassForm>(answer(u"ひらけ"_qs, false));
        form->NSecret->trigger();
        EXPECT_FALSE(form->NSecret->isChecked());
        EXPECT_EQ(Subjects(), "普通");
        // Exactly one password dialog appeared.
        EXPECT_EQ(driver.shown(), 1);
    }
    {
        ModalDriver driver;
        driver.Then<TPassForm>(answer(u"ひらけ"_qs, true));
        form->NSecret->trigger();
        EXPECT_TRUE(form->NSecret->isChecked());
        EXPECT_EQ(Subjects(), "普通 秘密");
    }
    // Hiding the current item's kind empties the caption, the memo view and
    // the search results; an item still shown stays current.
    TListWindow* lw = form->ListWindow;
    // An AND search for the secret subject finds exactly that item, so clearing the list can be
    // checked later.
    lw->AndString->setChecked(true);
    lw->FindString->setEditText(u"秘密"_qs);
    lw->FindExec->click();
    ASSERT_EQ(lw->FindList->topLevelItemCount(), 1);
    PEventData secret = nullptr, plain = nullptr;
    // Sorts the two stored items into the secret and the plain one with IsSecret.
    for (PEventData item : form->Calendar->Store().All())
        (IsSecret(*item) ? secret : plain) = item;
    // Puts the secret item into the caption and memo view by hand, so the next switch-off has
    // something to clear.
    form->TitleCaption->SetData(secret);
    form->TitleCaption->SetCaption(u"◆ 秘密"_qs);
    form->MemoForm->setWindowTitle(u"秘密"_qs);
    form->MemoForm->Memo1->setPlainText(u"秘密のメモ"_qs);
    {
        ModalDriver driver;
        // Switching off needs no password, so no handler is queued.
        form->NSecret->trigger();
    }
    // The refilled day list makes its first row, a visible one, current.
    EXPECT_NE(form->CurrentItem(), secret);
    EXPECT_NE(form->TitleCaption->Caption(), u"◆ 秘密"_qs);
    EXPECT_NE(form->MemoForm->windowTitle(), u"秘密"_qs);
    EXPECT_NE(form->MemoForm->Memo1->toPlainText(), u"秘密のメモ"_qs);
    EXPECT_EQ(lw->FindList->topLevelItemCount(), 0);
    // The day list was refilled and shows its first row, never the secret one.
    EXPECT_NE(lw->ShownItem(), secret);
    // Making the plain item current again: the N_Todo switch keeps it, since it stays visible, but
    // Personal hides its kind (flags 0), leaving no current item.
    form->TitleCaption->SetData(plain);
    form->N_Todo->trigger();
    EXPECT_EQ(form->CurrentItem(), plain);
    form->Personal->click();
    EXPECT_EQ(form->CurrentItem(), nullptr);
    // Resets the key that this test set.
    InitParam.SecretKey.clear();
}

TEST_F(ViewsTest, CalendarKeysMoveAndRunTheItemCommands)
{
    Start(Record("2024/01/31", "会議"));
    form->Calendar->setFocus();
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Trace: Ctrl moves years with Left/Right and months with Up/Down, clamping 31 Jan 2025 to 28
    // Feb; Ctrl+Return and keypad Ctrl+Enter return to today; Ctrl+Shift+Down still steps a month
    // (29 Feb 2024); Ctrl+Alt+Left and Ctrl+Delete leave the date.
    const std::tuple<int, Qt::KeyboardModifiers, const char*> presses[] = {
        { Qt::Key_Right, ctrl, "2025/01/31" },
        { Qt::Key_Down, ctrl, "2025/02/28" },
        { Qt::Key_Left, ctrl, "2024/02/28" },
        { Qt::Key_Up, ctrl, "2024/01/28" },
        { Qt::Key_Right, Qt::NoModifier, "2024/01/29" }, // the grid's own step
        { Qt::Key_Return, ctrl, "2024/01/31" },
        { Qt::Key_Down, ctrl | Qt::ShiftModifier, "2024/02/29" },
        { Qt::Key_Enter, ctrl | Qt::KeypadModifier, "2024/01/31" },
        { Qt::Key_Left, ctrl | Qt::AltModifier, "2024/01/31" },
        { Qt::Key_Delete, ctrl, "2024/01/31" },
    };
    for (const auto& [key, modifiers, expected] : presses) {
        Key(key, modifiers);
        EXPECT_EQ(Current(), expected) << key;
    }
    {
        // The new-item command opens the entry dialog.
        ModalDriver driver;
        driver.Then<TEnterForm>([](TEnterForm* dialog) { dialog->CancelBtn->click(); });
        // Ctrl+Shift+Return opens the entry dialog, which the handler cancels.
        Key(Qt::Key_Return, ctrl | Qt::ShiftModifier);
        EXPECT_EQ(driver.shown(), 1);
    }
    // Delete asks about the current item of the day.
    ASSERT_NE(form->CurrentItem(), nullptr);
    // No must keep the item and Yes remove it; the question must name the subject.
    for (msgdlg::Button answer : { msgdlg::No, msgdlg::Yes }) {
        DialogScript script;
        script.Press(answer);
        Key(Qt::Key_Delete);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_NE(script.shown()[0].text.indexOf(u"会議"_qs), -1);
        EXPECT_EQ(form->Calendar->Store().Count(), answer == msgdlg::Yes ? 0 : 1);
    }
}

TEST_F(ViewsTest, MergeAddsTheReadableRecordsSavesAtOnceAndCountsTheRest)
{
    Start(Record("2024/01/31", "会議") + Record("2024/02/01", "歯医者"));
    // Filter index 1 picks the schedule type and 2 the CSV type; with a message expected, its OK
    // is pressed and two dialogs must appear.
    auto merge = [&](const std::string& file, int filter, const char* message = nullptr,
                     msgdlg::Kind kind = msgdlg::Kind::Warning) {
        DialogScript script;
        script.ChooseFile(qtext::ToQ(dir + file), filter);
        if (message)
            script.Press(msgdlg::Ok);
        form->AddFileBtn->click();
        const auto& shown = script.shown();
        ASSERT_EQ(shown.size(), message ? 2u : 1u) << file;
        EXPECT_EQ(shown[0].caption, u"マージする予定表ファイルを指定してください"_qs);
        EXPECT_EQ(shown[0].filter, u"スケジュール(SCH)|*.sch|CSVファイル|*.csv"_qs);
        if (message) {
            EXPECT_EQ(shown[1].kind, kind);
            // rfind at position 0 checks that the Shift-JIS message text starts with the expected
            // sentence.
            EXPECT_EQ(shown[1].sjisText().rfind(sjis::FromUtf8(message), 0), 0u) << file;
        }
    };
    {
        // Cancelling the file chooser must merge nothing and show no message.
        DialogScript script;
        script.Cancel();
        form->AddFileBtn->click();
    }
    // One item we have and a new one: only the new one comes.
    Write("other.sch",
          Record("2024/01/31", "会議") + Record("2024/01/31", "出張", 0, "一行目\r\n二行目"));
    // 会議 is already stored, so only 出張 is added.
    merge("other.sch", 1);
    EXPECT_EQ(Subjects(true), "会議 出張 歯医者");
    EXPECT_EQ(Subjects(), "会議 出張");
    // Merging saves at once, so nothing is left unsaved.
    EXPECT_FALSE(form->Calendar->Store().Modified);
    std::string saved = Read("Kalvero.sch");
    // The two-line memo must be written back with its CRLF inside the quotes.
    EXPECT_NE(saved.find(SJ("\"出張\",\"\",\"\",\"\",0,0,0@分前,\"一行目\r\n二行目\"")),
              std::string::npos);

    // Lines that cannot be read cost only themselves and are counted; a CSV
    // header is no such line; a file that cannot be read adds nothing.
    Write("bad.sch", Record("2024/01/31", "新しい") + "garbage line\r\n");
    Write("bad.csv",
          SJ("\"件名\",x,0,日付,開始,終了,分類,メモ\r\n\"旅行\",,0,2024/03/01,,,,\r\n"
             "\"休み\",,0,2024/13/01,,,,\r\n"));
    Write("header.csv",
          SJ("\"件名\",x,0,日付,開始,終了,分類,メモ\r\n\"帰省\",,0,2024/03/02,,,,\r\n"));
    Write("garbage.sch", "garbage line\r\n");
    // A folder named like a schedule file passes the chooser but cannot be read.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir + "folder.sch")));
    // 新しい is still added; only the garbage line is counted.
    merge("bad.sch", 1, "予定表として読めない行が1件あったため、その行は追加しませんでした。");
    // The header line is not counted; 旅行 is added and the month-13 row is the one counted.
    merge("bad.csv", 2, "CSVファイルとして読めない行が1件あったため、その行は追加しませんでした。");
    merge("header.csv", 2);
    Write("old.csv", "x,,0,1899/12/29,,,,\r\n");
    // A date before the range gets its own message and count.
    merge("old.csv", 2, "1件の予定は日付が範囲外のため、追加しませんでした。");
    EXPECT_EQ(Subjects(true), "会議 出張 帰省 新しい 旅行 歯医者");
    saved = Read("Kalvero.sch");
    EXPECT_NE(saved.find(SJ("\"帰省\"")), std::string::npos);
    merge("garbage.sch", 1, "予定表として読めない行が1件あったため、その行は追加しませんでした。");
    merge("folder.sch", 1, "ファイルを読み込めません。", msgdlg::Kind::Error);
    EXPECT_EQ(Subjects(true), "会議 出張 帰省 新しい 旅行 歯医者");
    // Failing merges must leave the saved file untouched.
    EXPECT_EQ(Read("Kalvero.sch"), saved);

    // CSV rows become items (a repeated row once); the schedule merged into
    // itself adds nothing.
    Write("in.csv",
          SJ("\"旅行\",,0,2024/03/01,9:00,17:00,\"休暇\",\"持ち物\"\r\n"
             "会社,,0,2024/03/02,,,,\r\n"
             "\"旅行\",,0,2024/03/01,9:00,17:00,\"休暇\",\"持ち物\"\r\n"));
    // The third row repeats the first and is dropped; the row differs from bad.csv's 旅行 in times
    // and category, so both remain.
    merge("in.csv", 2);
    const char* all = "会社 会議 出張 帰省 新しい 旅行 旅行 歯医者";
    EXPECT_EQ(Subjects(true), all);
    saved = Read("Kalvero.sch");
    // The seventh CSV column lands in the third quoted field, and 9:00 is written as 09:00.
    EXPECT_NE(saved.find(SJ("2024/03/01,09:00,17:00,\"旅行\",\"\",\"休暇\",\"\",0,")),
              std::string::npos);
    // Empty CSV times are written as 00:00.
    EXPECT_NE(saved.find(SJ("2024/03/02,00:00,00:00,\"会社\",\"\",\"\",\"\",2,")),
              std::string::npos);
    // Every record matches one already stored, so neither the items nor the file change.
    merge("Kalvero.sch", 1);
    EXPECT_EQ(Subjects(true), all);
    EXPECT_EQ(Read("Kalvero.sch"), saved);
}

} // namespace
