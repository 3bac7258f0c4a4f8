// Random changes through the main window's commands, with the list window's pages filled
// and an alarm window open: no row ever names an item the store no longer holds.
#include "mainwin_fixture.h"
#include "modal_driver.h"

#include "app/forms/alermform.h"
#include "app/forms/listwindow.h"
#include "app/forms/radiogroup.h"
#include "app/forms/removeview.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <random>

TEST_F(MainWindowTest, RowsOfEveryPageNameItemsTheStoreHoldsWhateverChanges)
{
    Create();
    Show();
    InitParam.RepCheck = true;
    TListWindow* lw = form->ListWindow;
    TSchedList& store = form->Calendar->Store();
    const days::Day today = days::Today();
    // The fixed seed makes all 300 steps repeat the same way each run, so the step index recorded
    // in problem can be replayed.
    std::mt19937 rng(36);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Few subjects and days, so that copies and merges meet items they equal.
    const auto randomItem = [&] {
        TEventData e;
        e.Subject = "item" + std::to_string(pick(3));
        e.Date = today + pick(3);
        // Half the items get kPriorityDeadline and the rest a priority from 0 to 3.
        e.Priority = pick(2) ? kPriorityDeadline : pick(4);
        e.AlarmBefore = 15;
        return e;
    };
    const auto merge = [&](const std::string& text, MergeSource source) {
        Write("merge", text);
        form->MergeFile(dir + "merge", source);
    };
    const auto step = [&] {
        PEventData item = store.Count() ? store.Items(pick(store.Count())) : nullptr;
        const std::string line = item ? store.EventToLine(*item, 1) + "\r\n" : "";
        // One CSV row of an item9 on one of three days; case 5 merges it twice, so the merge meets
        // a duplicate.
        const std::string row = "item9,,0," + days::Format(today + pick(3)) + ",,,,\r\n";
        DialogScript script;
        ModalDriver driver;
        switch (item ? pick(8) : 0) {
        case 0:
            return form->Calendar->AddEvent(randomItem());
        case 1:
            item->Done = !item->Done;
            return form->Calendar->UpdateEvent(item, *item);
        case 2:
            script.Press(msgdlg::Yes);
            return form->DeleteSchedule(item);
        case 3: // a copy pasted onto the same day equals its original
            form->Calendar->SetCurrentDate(item->Date);
            form->ShowCurrentItem(item, true);
            form->CopyActionExecute(nullptr);
            return form->PasteActionExecute();
        case 4:
            // The picked item's record appears twice next to a new random one, so the merge sees
            // an item equal to one it holds and a repeat within the file.
            return merge(line + line + store.EventToLine(randomItem(), 1) + "\r\n",
                         MergeSource::Schedule);
        case 5:
            return merge(row + row, MergeSource::Csv);
        case 6:
            // The driver's handler is set before the click, because the erase button opens the
            // remove view modally. The handler takes past dates two times in three or else all
            // items, with a cut day from yesterday to tomorrow.
            driver.Then<TRemoveView>([&](TRemoveView* view) {
                (pick(3) ? view->PrevDate : view->AllSched)->setChecked(true);
                view->SetRmDay(today - 1 + pick(3));
                view->DelExec->click();
            });
            return form->EraseBtn->click();
        default:
            form->Calendar->SetCurrentDate(today + pick(3));
            lw->InfoPage->setCurrentIndex(pick(lw->InfoPage->count()));
            lw->OrString->setChecked(true);
            lw->FindString->setEditText(QStringLiteral("item"));
            lw->FindExec->click();
            lw->TodoKind->Button(2)->click();
        }
    };

    std::string problem; // the first row found naming no item of the store
    form->Calendar->AddEvent(randomItem());
    ModalDriver driver;
    driver.Then<TAlermForm>([&](TAlermForm* alarm) {
        for (int index = 0; index < 300 && problem.empty(); ++index) {
            step();
            // Each top-level row of the three lists must map to an item the store still holds. The
            // first row that fails records its step and list name, and that ends both loops.
            for (QTreeWidget* list : { lw->SchedList, lw->FindList, lw->TodoList })
                for (int i = 0; i < list->topLevelItemCount() && problem.empty(); ++i)
                    if (const PEventData item = lw->RowItem(list->topLevelItem(i));
                        !item || !store.Contains(item))
                        problem = std::to_string(index) + ": " + list->objectName().toStdString();
        }
        alarm->Button1->click();
    });
    TAlermForm alarm(form.get());
    alarm.ShowAlarm(std::string(), store.Items(0), &store);
    EXPECT_EQ(driver.shown(), 1);
    EXPECT_EQ(problem, "");
}
