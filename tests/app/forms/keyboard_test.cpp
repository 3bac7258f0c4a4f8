// Tab reaches every control of a dialog that the mouse works, once, in the
// dialog's order from top left to bottom right, its closing buttons last.
#include "app/forms/alermform.h"
#include "app/forms/enterform.h"
#include "app/forms/kindform.h"
#include "app/forms/setupform.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace {

// The outermost widget at or above w that takes the focus or is a button (a
// set of radio buttons, one stop for Tab, is their parent; a page's tab
// widget is none).
QWidget* ControlOf(QWidget* w, const QWidget* dialog)
{
    QWidget* found = nullptr;
    for (; w && w != dialog; w = w->parentWidget())
        if (auto* radio = qobject_cast<QRadioButton*>(w); radio && radio->autoExclusive())
            found = w = w->parentWidget();
        else if (!qobject_cast<QTabWidget*>(w) &&
                 (w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w)))
            found = w;
    return found;
}

QRect InDialog(const QWidget* w, const QWidget* dialog)
{
    return QRect(w->mapTo(dialog, QPoint()), w->size());
}

bool SameRow(const QRect& a, const QRect& b)
{
    return a.bottom() >= b.top() && a.top() <= b.bottom();
}

// a lies before b: above it in its column, left of it in its row, or both.
bool Before(QWidget* a, QWidget* b, const QWidget* dialog)
{
    const QRect ra = InDialog(a, dialog), rb = InDialog(b, dialog);
    return (ra.bottom() < rb.top() && rb.right() >= ra.left()) ||
        (ra.right() < rb.left() && SameRow(ra, rb));
}

// A button of the dialog's closing row: the row of its default button.
bool Closing(QWidget* w, const QWidget* dialog)
{
    const auto buttons = dialog->findChildren<QPushButton*>();
    const auto ok = std::ranges::find_if(buttons, &QPushButton::isDefault);
    return ok != buttons.end() &&
        (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) &&
        SameRow(InDialog(w, dialog), InDialog(*ok, dialog));
}

TEST(Keyboard, TabReachesEveryControlOnceInOrder)
{
    TEnterForm entry; // with every control shown
    for (const char* name : { "RepeatInput", "RepType2", "MonthOption2", "ExceptCheck" })
        entry.findChild<QAbstractButton*>(QLatin1String(name))->click();
    TSetupForm setup(nullptr);
    auto* pages = setup.findChild<QTabWidget*>();
    TAlermForm alarm(nullptr);
    alarm.show();
    alarm.findChild<QWidget*>(u"NoteBtn"_qs)->setEnabled(true); // as for an item with a memo
    TKindForm kinds;
    for (QWidget* dialog : std::initializer_list<QWidget*> { &entry, &setup, &alarm, &kinds }) {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        qApp->removeEventFilter(dialog); // the alarm window's key guard has had its time
        for (int page = 0; page < (dialog == &setup ? pages->count() : 1); ++page) {
            if (pages->setCurrentIndex(page); !pages->isTabVisible(page))
                continue;
            SCOPED_TRACE(dialog->objectName().toStdString() + std::to_string(page));
            std::set<QWidget*> controls;
            for (QWidget* w : dialog->findChildren<QWidget*>())
                if (w->isVisible() && w->isEnabled() && ControlOf(w, dialog))
                    controls.insert(ControlOf(w, dialog));
            // From the top left control round to it again; the parts of a
            // date take a Tab each but count as one stop.
            std::vector<QWidget*> stops { *std::ranges::min_element(controls, {}, [&](QWidget* w) {
                return std::pair(w->mapTo(dialog, QPoint()).y(), w->mapTo(dialog, QPoint()).x());
            }) };
            // Bounded: a control that keeps the focus on Tab ends the walk.
            stops[0]->setFocus(Qt::TabFocusReason);
            for (std::size_t tabs = 0;
                 tabs < 3 * controls.size() && (stops.size() == 1 || stops.back() != stops[0]);
                 ++tabs) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                if (QWidget* at = ControlOf(QApplication::focusWidget(), dialog);
                    at != stops.back())
                    stops.push_back(at);
            }
            ASSERT_EQ(stops.back(), stops[0])
                << "Tab stays in " << qPrintable(QApplication::focusWidget()->objectName());
            stops.pop_back();
            ASSERT_EQ(std::count(stops.begin(), stops.end(), nullptr), 0) << "a stop is no control";
            for (std::size_t i = 0; i < stops.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(Before(stops[i], stops[j], dialog)) << qPrintable(
                        stops[i]->objectName() + u" after "_qs + stops[j]->objectName());
            // The closing buttons end the walk.
            const auto closing = [&](QWidget* w) { return Closing(w, dialog); };
            EXPECT_TRUE(std::all_of(std::ranges::find_if(stops, closing), stops.end(), closing));
            for (QWidget* control : controls)
                EXPECT_EQ(std::count(stops.begin(), stops.end(), control), 1)
                    << control->objectName().toStdString();
        }
        dialog->hide();
    }
}

} // namespace
