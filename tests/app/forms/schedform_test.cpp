// The main window driven through its components: a fresh start, settings in
// and out, the hot keys, the settings flow, bounds, failing start-up steps,
// shutdown and the export history.
#include "mainwin_fixture.h"
#include "support/testutil.h"

#include "app/forms/enterform.h"
#include "app/forms/listwindow.h"
#include "app/forms/memoform.h"
#include "controls/bevlabel.h"
#include "controls/btnlabel.h"
#include "controls/customdock.h"
#include "core/sjis.h"
#include "gui/qtext.h"
#include "view/wscheduler.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Splits text on CRLF only, so a lone LF stays inside its line. "a\r\nb\r\n" gives {"a", "b"},
// because the loop stops once start reaches the end and adds no empty last line; empty text gives
// no lines at all.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // Steps past both bytes of the CRLF pair, so the next line starts right after it.
        start = end + 2;
    }
    return lines;
}

std::string Value(const std::string& ini, const std::string& key)
{
    for (const std::string& line : Lines(ini))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return "<none>";
}

TEST_F(MainWindowTest, FreshStartShowsTheDefaultWindowAndWritesOnlyTheSettings)
{
    Create();
    Show();
    // With no settings file the window takes the default 520 by 420, which the written MAINVIEW
    // line below records as 0,0,520,420.
    EXPECT_EQ(form->size(), QSize(520, 420));
    EXPECT_EQ(form->Calendar->GridType(), gtMonthly);
    EXPECT_EQ(form->ListWindow->DockedArea(), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(form->ListWindow->isVisible());
    EXPECT_EQ(form->MemoForm->DockedArea(), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(form->MemoForm->isVisible());
    // Every page of the list window can be reached without scrolling, its
    // tab whole in view.
    QTabBar* tabs = form->ListWindow->InfoPage->tabBar();
    // Five pages are expected, and each tab's rectangle must lie inside the tab bar's own
    // rectangle.
    ASSERT_EQ(tabs->count(), 5);
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << tabs->tabText(i).toStdString();
    // Every day number is drawn whole at the default size.
    TWScheduler* cal = form->Calendar;
    // 42 cells are six rows of seven days counted from FirstCellDate, so the whole monthly grid is
    // checked, including the days shown from the months on either side.
    for (int i = 0; i < 42; ++i) {
        const TGridCoord cell = cal->DateCell(cal->FirstCellDate() + i);
        const calpaint::CellModel m = cal->CellModel(cell.X, cell.Y, 0);
        const calpaint::TextPiece* number = m.Find(calpaint::TextRole::DayNumber);
        ASSERT_NE(number, nullptr);
        const QFontMetrics metrics(number->font);
        // The number's drawn box, taken as the font's advance by its height, must fit inside the
        // cell's content rectangle; on failure the number and the content height are printed.
        EXPECT_TRUE(m.content.contains(
            QRect(number->box.topLeft(),
                  QSize(metrics.horizontalAdvance(number->text), metrics.height()))))
            << number->text.toStdString() << " in " << m.content.height() << " pixels";
    }
    EXPECT_TRUE(form->ViewListBtn->isChecked());
    EXPECT_EQ(form->ViewListBtn->property("imageIndex").toInt(), 14);
    EXPECT_EQ(form->MemoView->property("imageIndex").toInt(), 16);
    EXPECT_EQ(form->windowTitle(), qtext::ToQ(strconst::ProgramProductName()));
    EXPECT_EQ(msgdlg::AppTitle(), form->windowTitle());
    EXPECT_EQ(form->ListWindow->windowTitle(), u"リストビュー"_qs);
    EXPECT_EQ(form->HereLabel->Caption(), u"2025年 3月"_qs); // the fixture's today
    // No hot key is set in a fresh settings file.
    EXPECT_EQ(keys->RegisteredCount(), 0u);
    EXPECT_TRUE(form->AlermTimer1->isActive());
    form->close();
    Close();

    // A fresh start writes only the settings file: closing creates no schedule file.
    EXPECT_EQ(Files(), QStringList({ u"Kalvero.ini"_qs }));
    const std::vector<std::string> lines = Lines(Read("Kalvero.ini"));
    // The line count pins the whole set of keys written, while only the first three lines and the
    // last one are checked by value.
    EXPECT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines.front(), "MAINVIEW=0,0,520,420");
    EXPECT_EQ(lines[1], "LISTVIEW=3,1,0,0,0,230,210");
    EXPECT_EQ(lines[2], "MEMOVIEW=2,1,0,0,0,230,210");
    EXPECT_EQ(lines.back(), "DISPROKUYO=1");
}

TEST_F(MainWindowTest, ComponentsCarryTheirNamesAndTexts)
{
    Create();
    for (const char* name :
         { "ToolBar1",    "HideBtn",     "AddFileBtn",   "NewBtn",     "EditBtn",
           "ToolButton4", "ToolButton7", "DelBtn",       "EraseBtn",   "ViewListBtn",
           "MemoView",    "ExportBtn",   "SetupBtn",     "Separater",  "GridType",
           "Padding",     "Personal",    "Official",     "ImportBtn",  "CalendarPanel",
           "ToolBar2",    "PrevYear",    "PrevPage",     "HereLabel",  "NextPage",
           "NextYear",    "Calendar",    "TitleCaption", "ListWindow", "MemoForm",
           "Memo1",       "InfoPage",    "MemoData",     "SchedList",  "FindString" })
        EXPECT_NE(form->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    // These are looked up as plain QObjects, since the test needs only an object of that name, not
    // a widget.
    for (const char* name : { "DockLeft", "DockRight", "DockBottom", "AlermTimer1", "OptPopup",
                              "EditPopup", "DispPriority", "MoveDirect" })
        EXPECT_NE(form->findChild<QObject*>(QLatin1String(name)), nullptr) << name;

    EXPECT_EQ(form->DispPriority->property("tag").toInt(), -1);
    EXPECT_EQ(form->PM_Mid->property("tag").toInt(), 2);
    EXPECT_EQ(form->PrevYear->toolTip(), u"前の年へ"_qs);
    EXPECT_EQ(form->NextYear->property("tag").toInt(), 21);
    EXPECT_EQ(form->ImportBtn->property("imageIndex").toInt(), 26);

    // The program's own captions and items.
    EXPECT_EQ(form->HideBtn->toolTip(), u"タスクトレイに入れる"_qs);
    EXPECT_EQ(form->SendTo->title(), u"コピー＆送信..."_qs);
    EXPECT_TRUE(form->PImport->isVisible());
    EXPECT_FALSE(form->QuickLink->menuAction()->isVisible());
    EXPECT_FALSE(form->N2->isVisible());
    // The list window's pages.
    QTabWidget* pages = form->ListWindow->InfoPage;
    ASSERT_EQ(pages->count(), 5);
    EXPECT_EQ(pages->tabText(0), u"予定リスト"_qs);
    EXPECT_EQ(pages->tabText(4), u"ToDo"_qs);
}

TEST_F(MainWindowTest, SettingsAreAppliedAndWrittenBack)
{
    CopyHolidays();
    // Each key here differs from the fresh default, so every check below shows the key was read.
    // FOO is a key the program does not use. SUBJECT, PLACE, TYPES and LASTKIND belong to the
    // entry dialog's histories.
    Write("Kalvero.ini",
          SJ("TITLE=仕事の予定\r\nWEEKLYDISP=1\r\nSTARTOFWEEK=1\r\nDISPTYPE=7\r\n"
             "LISTVIEW=4,1,0,0,0,200,180\r\nMEMOVIEW=3,0,0,0,0,230,210\r\n"
             "MAINVIEW=10,20,2010,320\r\nEVENTFONT=IPAGothic,128,$0000FF,1,14,2\r\n"
             "MEMOFONT=IPAPGothic,128,$008000,0,11,0\r\n"
             "BACKCOLOR=$E0FFE0\r\nTODAYCOLOR=$C0C0FF\r\nSCHEDCOLOR=$D0D0D0\r\n"
             "MEMOTITLE=ノート\r\nPHONETAB=0\r\nAUTOTITLE=0\r\nTIMEDISP=1\r\n"
             "FINDLIST=会議,\"a b\"\r\nREDUCEDAY=1\r\nDATECOLUMN=120\r\nFOO=kept\r\n"
             "SUBJECT=定例会,\"x y\"\r\nPLACE=本社\r\nTYPES=仕事:FF0000\r\nLASTKIND=1\r\n"));
    Create();
    Show();
    // The title from the file is used both for the window and for the message boxes' caption.
    EXPECT_EQ(form->windowTitle(), u"仕事の予定"_qs);
    EXPECT_EQ(msgdlg::AppTitle(), u"仕事の予定"_qs);
    EXPECT_EQ(form->Calendar->GridType(), gtWeekly);
    EXPECT_TRUE(form->GridAction->isChecked());
    EXPECT_EQ(form->GridAction->property("imageIndex").toInt(), 37);
    EXPECT_EQ(form->PrevPage->toolTip(), u"前週へ"_qs);
    EXPECT_EQ(form->NextPage->toolTip(), u"翌週へ"_qs);
    EXPECT_EQ(form->Calendar->StartOfWeek(), 1);
    // The secret bit never survives a start.
    EXPECT_EQ(form->Calendar->GetKindMask(), 6);
    EXPECT_FALSE(form->NSecret->isChecked());
    EXPECT_EQ(form->PrivAction->property("tag").toInt(), 0);
    EXPECT_EQ(form->WorkAction->property("imageIndex").toInt(), 12);
    EXPECT_EQ(form->ListWindow->DockedArea(), Qt::RightDockWidgetArea);
    EXPECT_EQ(form->MemoForm->DockedArea(), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(form->MemoForm->isVisible());
    // 2000 wide does not fit the screen: half the screen's width.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // MAINVIEW=10,20,2010,320 asks for 2000 by 300. The width is replaced by half the primary
    // screen's width, while the height of 300 is kept.
    EXPECT_EQ(form->width(), screen.width() / 2);
    EXPECT_EQ(form->height(), 300);
    EXPECT_EQ(form->Calendar->EventFont().pointSize(), 14);
    EXPECT_TRUE(form->Calendar->EventFont().bold());
    EXPECT_EQ(form->Calendar->EventFontColor(), 0x0000FF);
    EXPECT_EQ(form->MemoForm->Memo1->font().pointSize(), 11);
    EXPECT_EQ(form->MemoForm->Memo1->palette().color(QPalette::Text), QColor(0, 128, 0));
    EXPECT_EQ(form->Calendar->Color(), 0xE0FFE0);
    EXPECT_EQ(form->Calendar->TodayColor(), 0xC0C0FF);
    EXPECT_EQ(form->ListWindow->SchedList->palette().color(QPalette::Base),
              QColor(0xD0, 0xD0, 0xD0));
    EXPECT_EQ(form->ListWindow->InfoPage->tabText(2), u"ノート"_qs);
    // PHONETAB=0 hides the phone page, while the find page stays.
    EXPECT_FALSE(form->ListWindow->PageVisible(form->ListWindow->TabPhone));
    EXPECT_TRUE(form->ListWindow->PageVisible(form->ListWindow->TabFind));
    EXPECT_FALSE(form->NAutoMark->isChecked());
    EXPECT_TRUE(form->NBegTime->isChecked());
    EXPECT_FALSE(form->NBegTime->isEnabled());
    EXPECT_TRUE(form->Calendar->ThinHoliday());
    EXPECT_EQ(form->Calendar->DateWidth(), 120);
    ASSERT_EQ(form->ListWindow->FindString->count(), 2);
    EXPECT_EQ(form->ListWindow->FindString->itemText(1), u"a b"_qs);

    // The view switches changed through the window go back into the file.
    form->GridAction->trigger();
    // Triggering the action turns the weekly view from the file back to monthly, which is why
    // WEEKLYDISP is written as 0 below.
    EXPECT_EQ(form->Calendar->GridType(), gtMonthly);
    EXPECT_EQ(form->PrevPage->toolTip(), u"前月へ"_qs);
    // Moved to 30,40 and sized 500 by 350, the window is written back as MAINVIEW=30,40,530,390:
    // right is left plus width and bottom is top plus height.
    form->move(30, 40);
    form->resize(500, 350);
    Settle();
    // A search term inserted at the front leads FINDLIST on save, ahead of the two that were
    // loaded.
    form->ListWindow->FindString->insertItem(0, u"新しい"_qs);
    Close();

    const std::string ini = Read("Kalvero.ini");
    EXPECT_EQ(Value(ini, "TITLE"), SJ("仕事の予定"));
    EXPECT_EQ(Value(ini, "WEEKLYDISP"), "0");
    // The file said DISPTYPE=7; once the secret bit was dropped at start the mask was 6, and that
    // is the value written back.
    EXPECT_EQ(Value(ini, "DISPTYPE"), "6");
    EXPECT_EQ(Value(ini, "STARTOFWEEK"), "1");
    EXPECT_EQ(Value(ini, "MAINVIEW"), "30,40,530,390");
    // Only the leading fields of the dock lines are pinned; the rest of each line is not checked.
    EXPECT_EQ(Value(ini, "LISTVIEW").substr(0, 4), "4,1,");
    EXPECT_EQ(Value(ini, "MEMOVIEW").substr(0, 4), "3,0,");
    EXPECT_EQ(Value(ini, "FINDLIST"), SJ("新しい,会議,\"a b\""));
    EXPECT_EQ(Value(ini, "EVENTFONT"), "IPAGothic,128,$0000FF,1,14,2");
    // Read as "$E0FFE0", the colour is written back in decimal as 14745568.
    EXPECT_EQ(Value(ini, "BACKCOLOR"), std::to_string(0xE0FFE0));
    EXPECT_EQ(Value(ini, "TIMEDISP"), "1");
    EXPECT_EQ(Value(ini, "FOO"), "kept");
    // The entry dialog's histories pass through it unchanged.
    EXPECT_EQ(Value(ini, "SUBJECT"), SJ("定例会,\"x y\""));
    EXPECT_EQ(Value(ini, "PLACE"), SJ("本社"));
    EXPECT_EQ(Value(ini, "TYPES"), SJ("仕事:FF0000"));
    EXPECT_EQ(Value(ini, "LASTKIND"), "1");
}

TEST_F(MainWindowTest, BoundsOfNoSizeOrOffEveryScreenAreMended)
{
    // Right equal to left and bottom above top give no area, so the default 520 by 420 is used
    // instead.
    Write("Kalvero.ini", "MAINVIEW=100,50,100,-20\r\n");
    Create();
    EXPECT_EQ(form->size(), QSize(520, 420));
    // Each case needs a window of its own, so the previous one is destroyed before the next
    // settings file is read.
    form.reset();

    Write("Kalvero.ini", "MAINVIEW=9000,-7000,9300,-6800\r\n");
    Create();
    // A window far off every screen keeps its 300 by 200 size but is placed inside the available
    // area.
    EXPECT_EQ(form->size(), QSize(300, 200));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form->geometry())) << form->geometry().x();
    form.reset();

    // Partly off the screen: moved wholly onto it.
    Write("Kalvero.ini", "MAINVIEW=-100,10,300,310\r\n");
    Create();
    // Only x is out of bounds here, so it moves to the screen's left edge while y keeps its 10.
    EXPECT_EQ(form->pos(), QPoint(screen.left(), 10));
}

TEST_F(MainWindowTest, HotKeysShowHideRaiseAndMaximise)
{
    Write("Kalvero.ini", "INVOKE=49227\r\nRESIZE=49229\r\n"); // Ctrl+Alt+K, Ctrl+Alt+M
    // The file's 49227 and 49229 are 0xC04B and 0xC04D, the values the fake key registry reports
    // and presses.
    const std::uint16_t invoke = 0xC04B, resize = 0xC04D;
    Create();
    EXPECT_EQ(keys->Registered(0), invoke);
    EXPECT_EQ(keys->Registered(1), resize);
    Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // In front: hidden. Hidden: shown and in front.
    EXPECT_TRUE(keys->Press(invoke));
    Settle();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(keys->Press(invoke));
    Settle();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // Behind another window: brought forward, not hidden.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(form->isActiveWindow());
    keys->Press(invoke);
    Settle();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));

    // RESIZE toggles maximised.
    keys->Press(resize);
    Settle();
    EXPECT_TRUE(form->isMaximized());
    keys->Press(resize);
    Settle();
    EXPECT_FALSE(form->isMaximized());

    // On a hidden window RESIZE opens the settings without showing it; no
    // hot key is held while the dialog is open.
    form->hide();
    // These start values must be overwritten by the callback. If the dialog never ran, 99 and true
    // would fail the checks below.
    std::size_t heldDuringDialog = 99;
    bool visibleDuringDialog = true;
    setup->onExecute = [&] {
        heldDuringDialog = keys->RegisteredCount();
        visibleDuringDialog = form->isVisible();
        return false;
    };
    keys->Press(resize);
    Settle();
    EXPECT_EQ(setup->executed, 1);
    EXPECT_EQ(heldDuringDialog, 0u);
    EXPECT_FALSE(visibleDuringDialog);
    EXPECT_FALSE(form->isVisible());
    // After the dialog both keys are registered again in their first slots.
    EXPECT_EQ(keys->Registered(0), invoke);
    EXPECT_EQ(keys->Registered(1), resize);
}

TEST_F(MainWindowTest, SettingsFlowAppliesAfterOkAndAlwaysRestoresTheKeys)
{
    Write("Kalvero.ini", "INVOKE=49227\r\nCLOCKDISP=1\r\n");
    Create();
    Show();
    // Text planted in the clock label; after the cancelled flow the test expects the label to be
    // empty.
    form->Separater->setText(u"12:00"_qs);

    // Cancel: the changes the dialog left are not applied.
    setup->onExecute = [&] {
        InitParam.Title = "Changed";
        return false;
    };
    form->SetupAction->trigger();
    // The title set inside the callback is not taken over on Cancel.
    EXPECT_NE(form->windowTitle(), u"Changed"_qs);
    EXPECT_TRUE(form->Separater->text().isEmpty());
    EXPECT_EQ(keys->Registered(0), 0xC04B);

    // OK: the settings reach the window; a new key is registered.
    setup->onExecute = [&] {
        InitParam.Title = "Changed";
        InitParam.WeeklyDisp = true;
        InitParam.Resize = 0x2000 | 0x71; // Shift+F2
        // The settings flow cannot start twice.
        form->ShowSetup();
        return true;
    };
    form->SetupAction->trigger();
    EXPECT_EQ(setup->executed, 2);
    EXPECT_EQ(form->windowTitle(), u"Changed"_qs);
    EXPECT_EQ(form->Calendar->GridType(), gtWeekly);
    EXPECT_EQ(form->PrevPage->toolTip(), u"前週へ"_qs);
    // Shift+F2 is 0x2000 | 0x71 = 0x2071, now held in the RESIZE slot.
    EXPECT_EQ(keys->Registered(1), 0x2071);

    // A dialog that fails: reported, and the keys are back all the same.
    DialogScript script;
    script.Press(msgdlg::Ok);
    setup->onExecute = []() -> bool { throw std::runtime_error("dialog broke"); };
    form->SetupAction->trigger();
    // The exception's message is shown once, with a full stop added.
    EXPECT_EQ(script.messages(), std::vector<QString>({ u"dialog broke."_qs }));
    EXPECT_EQ(keys->Registered(0), 0xC04B);
    EXPECT_EQ(keys->Registered(1), 0x2071);
    // The view switches were stored before the dialog opened.
    EXPECT_TRUE(InitParam.WeeklyDisp);
}

TEST_F(MainWindowTest, WhileAModalDialogIsOpenSetupWaitsAndInvokeOnlyRaises)
{
    Write("Kalvero.ini", "INVOKE=49227\r\n");
    Create();
    Show();
    QDialog dialog(form.get());
    dialog.setModal(true);
    dialog.show();
    Settle();
    // Precondition: the dialog must be the active modal widget, or the checks below would prove
    // nothing.
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    form->ShowSetup();
    // While a modal dialog is open, ShowSetup does not run the settings dialog.
    EXPECT_EQ(setup->executed, 0);
    form->activateWindow();
    Settle();
    keys->Press(0xC04B);
    Settle();
    // The invoke key here neither hides the window nor closes the modal dialog.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
    form->ShowSetup();
    // Once the modal dialog is hidden, the same call runs the settings dialog once.
    EXPECT_EQ(setup->executed, 1);
}

TEST_F(MainWindowTest, HistoriesLoadNoMoreEntriesThanTheyKeep)
{
    std::string many;
    // 25 entries, e0 to e24, each followed by a comma, so every line ends in an empty field.
    for (int i = 0; i < 25; ++i)
        many += "e" + std::to_string(i) + ",";
    Write("Kalvero.ini", "FINDLIST=" + many + "\r\nSUBJECT=" + many + "\r\nPLACE=" + many + "\r\n");
    Create();
    for (const QComboBox* box :
         { form->ListWindow->FindString, form->EnterForm->Subject, form->EnterForm->Place }) {
        // All three boxes stop at 20 entries and keep the first 20 in file order, so the last one
        // is e19.
        ASSERT_EQ(box->count(), 20) << box->objectName().toStdString();
        EXPECT_EQ(box->itemText(19), u"e19"_qs);
    }
}

TEST_F(MainWindowTest, FailingStartUpStepIsReportedOnceAndTheRestRuns)
{
    // A folder where the holiday file belongs cannot be read.
    ASSERT_TRUE(QDir(tmp.path()).mkdir(u"Kalvero.hol"_qs));
    // An empty schedule file loads without trouble, so the holiday step is the only one that
    // fails.
    Write("Kalvero.sch", "");
    Write("Kalvero.ini", "INVOKE=49227\r\nWEEKLYDISP=1\r\n");
    {
        DialogScript script;
        script.Press(msgdlg::Ok);
        Create();
        // The failed step gives exactly one message, and it is an error.
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].kind, msgdlg::Kind::Error);
    }
    // The schedule, the grid and the hot keys came after the failure.
    EXPECT_EQ(form->Calendar->ScheduleFileName(), dir + "Kalvero.sch");
    EXPECT_EQ(form->Calendar->GridType(), gtWeekly);
    EXPECT_EQ(keys->Registered(0), 0xC04B);
    TEventData item;
    item.Date = days::Encode(2025, 3, 14);
    item.Subject = "saved";
    // AddEvent writes through to the file at once. The saved subject showing up proves the
    // schedule was set up after the failed step.
    form->Calendar->AddEvent(item);
    EXPECT_NE(Read("Kalvero.sch").find("saved"), std::string::npos);
}

TEST_F(MainWindowTest, RecordsWithoutAShownDateAreCountedAtLoadAndKept)
{
    const std::string old = TestData("schedule/subject-line-break.resaved.sch");
    Write("Kalvero.sch", old);
    DialogScript script;
    // Two presses, one for each load below; the script's messages are read by index, 0 and then 1.
    script.Press(msgdlg::Ok).Press(msgdlg::Ok);
    Create();
    EXPECT_NE(script.shown().at(0).sjisText().find(SJ("表示できない予定が1件")), std::string::npos);
    // Once the store is marked modified, the file is expected to hold exactly the original bytes,
    // so the record without a shown date is kept as it was read.
    form->Calendar->Store().SetModified(true);
    EXPECT_EQ(Read("Kalvero.sch"), old);
    // A date that does not read is no date before 1900; the file is kept as its backup.
    const std::string unread = "*2024/05/01,2026/13/45,-1,-1,\"x\",\"\",\"\",\"\",0,0,0,\"\"\r\n";
    // The second load uses a record whose date has month 13. Its message must speak of an
    // unreadable date and must not use the wording for dates before 1900.
    form.reset();
    Write("Kalvero.sch", unread);
    Create();
    const std::string said = script.shown().at(1).sjisText();
    EXPECT_NE(said.find(SJ("日付が読めない予定が1件")), std::string::npos) << said;
    EXPECT_EQ(said.find(SJ("より前")), std::string::npos) << said;
    form->Calendar->Store().SetModified(true);
    // After the store is marked modified, the file that could not be read is kept byte for byte as
    // Kalvero.bak.
    EXPECT_EQ(Read("Kalvero.bak"), unread);
}

TEST_F(MainWindowTest, ADamagedScheduleIsReportedOnceAtLoadAndKeptBeforeItIsRewritten)
{
    // Builds one SJIS schedule line for a record with the given subject and fixed dates and times,
    // ending in CRLF.
    auto record = [](const char* subject) {
        return "*2024/01/01,2024/01/31,10:00,11:00,\"" + sjis::FromUtf8(subject) +
            "\",\"\",\"\",\"\",0,0,0@" + SJ("分前") + ",\"\"\r\n";
    };
    // A quote typed into a subject, and a line of no record at the end.
    const std::string original = record("会議") + record("出\"張") + record("歯医者") + "garbage";
    Write("Kalvero.sch", original);
    {
        DialogScript script;
        script.Press(msgdlg::Ok);
        Create();
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].kind, msgdlg::Kind::Warning);
        EXPECT_EQ(
            script.shown()[0].sjisText(),
            SJ("予定表ファイル Kalvero.sch に読み込めない予定が2件あったため、読み飛ばしました。"
               "\r\n　2行目: 項目の数が正しくありません\r\n　4行目: 項目の数が正しくありま"
               "せん\r\n元のファイルは、最初に保存するときに Kalvero.bak として同じフォルダ"
               "に残します。"));
    }
    // Of the four lines, only the first and third records load.
    EXPECT_EQ(form->Calendar->Store().Count(), 2);
    EXPECT_EQ(Read("Kalvero.sch"), original);
    // Loading alone writes nothing: the file keeps its bytes and no backup exists yet.
    EXPECT_FALSE(files::Exists(dir + "Kalvero.bak"));

    DialogScript none;
    TEventData item;
    item.Date = days::Encode(2025, 3, 14);
    item.Subject = "new";
    // The first save after the damaged load writes Kalvero.bak with the original bytes. The
    // rewritten schedule still holds the third record.
    form->Calendar->AddEvent(item);
    EXPECT_EQ(Read("Kalvero.bak"), original);
    EXPECT_NE(Read("Kalvero.sch").find(record("歯医者")), std::string::npos);
}

TEST_F(MainWindowTest, ShutdownSavesAModifiedScheduleBeforeAnythingIsFreed)
{
    Create();
    // The first write fails (a folder in the file's place): the change stays
    // marked in memory.
    ASSERT_TRUE(QDir(tmp.path()).mkdir(u"Kalvero.sch"_qs));
    // The schedule now points at the path the folder occupies, so the next write fails.
    form->Calendar->LoadSchedule(dir + "Kalvero.sch");
    {
        DialogScript script;
        script.Press(msgdlg::Ok);
        TEventData item;
        item.Date = days::Encode(2025, 3, 14);
        item.Subject = "pending";
        form->Calendar->AddEvent(item);
        // The failed write is reported exactly once.
        EXPECT_EQ(script.shown().size(), 1u);
    }
    // The failed write leaves the store marked modified. Close saves it once the folder is gone.
    EXPECT_TRUE(form->Calendar->Store().Modified);
    ASSERT_TRUE(QDir(tmp.path()).rmdir(u"Kalvero.sch"_qs));
    Close();
    EXPECT_NE(Read("Kalvero.sch").find("pending"), std::string::npos);
}

TEST_F(MainWindowTest, ClosingSavesTheScheduleAndHideMinimisesWithoutATray)
{
    Write("Kalvero.sch", "");
    Create();
    // With no tray available, hiding falls back to minimising the window.
    trayIcon->available = false;
    Show();
    form->HideBtnClick();
    Settle();
    EXPECT_TRUE(form->isMinimized());
    // BringForward restores the window from its minimised state and shows it.
    form->BringForward();
    Settle();
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(form->isVisible());

    // A change still marked as not written (a write that failed earlier)
    // reaches the file when the window closes.
    TEventData item;
    item.Date = days::Encode(2025, 3, 14);
    item.Subject = "before";
    form->Calendar->AddEvent(item);
    // Changing the subject directly does not write the file. The file keeps the old text until
    // Modified is set and the window closes.
    form->Calendar->Store().All().front()->Subject = "changed in memory";
    form->Calendar->Store().Modified = true;
    EXPECT_EQ(Read("Kalvero.sch").find("changed in memory"), std::string::npos);
    form->CloseAction->trigger();
    Settle();
    EXPECT_FALSE(form->isVisible());
    EXPECT_NE(Read("Kalvero.sch").find("changed in memory"), std::string::npos);
}

TEST_F(MainWindowTest, ExportKeepsItsFileHistory)
{
    // The history has an empty middle entry and a quoted name that contains a space.
    Write("Kalvero.ini", "EXPORTFILE=a.vcs,,\"my file.csv\"\r\n");
    Create();
    std::vector<std::string> offered;
    bool noSecretEnabled = true;
    onExport = [&](FakeExportDialog& d) {
        offered = d.names;
        noSecretEnabled = d.noSecretEnabled;
        d.names.insert(d.names.begin(), "new.vcs");
        return true;
    };
    form->ExportBtn->click();
    // The empty entry is not offered, and the offered name has lost its quotes.
    EXPECT_EQ(offered, std::vector<std::string>({ "a.vcs", "my file.csv" }));
    // The flag starts true here and comes back false while NSecret is unchecked, which shows the
    // dialog set it.
    EXPECT_FALSE(noSecretEnabled);
    // The name the dialog added goes first, and the name with a space is quoted again.
    EXPECT_EQ(InitParam.ExportFile, "new.vcs,a.vcs,\"my file.csv\"");

    // Nothing exported: the history stays.
    onExport = [&](FakeExportDialog& d) {
        d.names = { "x.csv" };
        return false;
    };
    form->NSecret->setChecked(true);
    // The dialog returns false, so its changed list is thrown away.
    form->ExportBtn->click();
    EXPECT_EQ(InitParam.ExportFile, "new.vcs,a.vcs,\"my file.csv\"");
}

TEST_F(MainWindowTest, ClockShowsTheFixedFormWhenSwitchedOn)
{
    // 9*60+7 minutes plus 3 seconds gives 9:07:03. The hour is not padded, and a space ends the
    // text.
    EXPECT_EQ(TSchedForm::ClockText(days::MomentOf(days::Encode(2024, 3, 5), 9 * 60 + 7) + 3),
              u"2024年3月5日 9:07:03 "_qs);
    // The fixed clock stands at 23:59:59 on the last day of the year, which gives the widest date.
    days::FixedClock clock(days::MomentOf(days::Encode(2024, 12, 31), 23 * 60 + 59) + 59);
    Write("Kalvero.ini", "CLOCKDISP=1\r\n");
    Create();
    Show();
    // The timer slot is called directly, so the label updates without waiting for the timer.
    form->AlermTimer1Timer();
    Settle();
    // At the default size the clock gives way, its date first, and the
    // buttons after it stay on the bar.
    EXPECT_EQ(form->Separater->text(), u"23:59:59 "_qs);
    for (QWidget* button : { form->GridType, form->Personal, form->Official, form->ImportBtn })
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
    // At 900 wide there is room for the date as well.
    form->resize(900, 420);
    Settle();
    EXPECT_EQ(form->Separater->text(), u"2024年12月31日 23:59:59 "_qs);
    // Switched off, the label keeps its last text.
    InitParam.ClockDisp = false;
    // A one-second step would change the text if the clock were still being drawn.
    clock.Advance(1);
    form->AlermTimer1Timer();
    EXPECT_EQ(form->Separater->text(), u"2024年12月31日 23:59:59 "_qs);
}

} // namespace
