/*
 * Converts between days::Day values and QDate, and provides a date edit confined to the shown
 * range that helps with typed digits. A digit key first realigns the edit's field to the one under
 * a text selection. The key then goes to QDateEdit, and a tooltip names the range when the key was
 * refused and the year could not reach the range. A mouse click selects the field under the caret.
 * TCheckDatePicker puts a check box beside the picker that enables it, and emits Changed on either
 * change.
 */
#include "app/forms/datepicker.h"

#include "app/settings/consts.h"
#include "gui/qtext.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

namespace forms {

namespace {

// Day 0 is 1899-12-30, so day 1 is 1899-12-31 and day -1 is 1899-12-29.
const qint64 kJulianOfDayZero = QDate(1899, 12, 30).toJulianDay();

} // namespace

QDate ToQDate(days::Day day)
{
    return QDate::fromJulianDay(kJulianOfDayZero + day);
}

days::Day FromQDate(const QDate& date)
{
    return static_cast<days::Day>(date.toJulianDay() - kJulianOfDayZero);
}

} // namespace forms

namespace {

constexpr int kYearDigits = 4;

// Some year of the picker's range begins with these digits.
bool ReachesRange(const QString& digits, int firstYear, int lastYear)
{
    // Padding the typed digits with zeros and with nines gives the least and most years they can
    // start, e.g. "2" spans 2000..2999 and "3" spans 3000..3999. They reach the range when those
    // spans overlap it. More than four digits never fit.
    if (digits.size() > kYearDigits)
        return false;
    const int pad = kYearDigits - static_cast<int>(digits.size());
    const int least = (digits + QString(pad, u'0')).toInt();
    const int most = (digits + QString(pad, u'9')).toInt();
    return most >= firstYear && least <= lastYear;
}

} // namespace

TDatePicker::TDatePicker(QWidget* parent) : QDateEdit(parent)
{
    // The line edit's mouse releases come through eventFilter to select the clicked field.
    setCalendarPopup(true);
    setDisplayFormat(u"yyyy/MM/dd"_qs);
    setDateRange(forms::ToQDate(MinDay()), forms::ToQDate(MaxDay()));
    lineEdit()->installEventFilter(this);
}

days::Day TDatePicker::MinDay()
{
    return days::kFirstShownDay;
}

days::Day TDatePicker::MaxDay()
{
    return days::kLastShownDay;
}

QString TDatePicker::RangeHint()
{
    return qtext::ToQ(strconst::ShownDatesOnly());
}

void TDatePicker::keyPressEvent(QKeyEvent* event)
{
    // Only a single digit gets the extra handling; every other key goes straight to QDateEdit.
    const QString typed = event->text();
    if (typed.size() != 1 || typed[0] < u'0' || typed[0] > u'9') {
        QDateEdit::keyPressEvent(event);
        return;
    }
    SelectFieldOfSelection();
    const bool year = currentSection() == QDateTimeEdit::YearSection;
    // The prospective year is computed before QDateEdit changes the text.
    const QString yearAfter = year ? YearWith(typed[0]) : QString();
    const QString before = text();
    QDateEdit::keyPressEvent(event);
    // Unchanged text means QDateEdit refused the digit; the tooltip appears only when the year's
    // prefix also cannot reach the range.
    if (year && text() == before &&
        !ReachesRange(yearAfter, minimumDate().year(), maximumDate().year()))
        QToolTip::showText(mapToGlobal(QPoint(0, height())), RangeHint(), this);
}

QString TDatePicker::YearWith(QChar digit) const
{
    const QLineEdit* edit = lineEdit();
    // The year is the text before the first '/'. The selection, or the caret as an empty span, is
    // clamped into it and replaced by the digit. For example, "2024" with its last two digits
    // selected and '3' typed gives "203".
    QString year = edit->text();
    if (const qsizetype end = year.indexOf(u'/'); end >= 0)
        year.truncate(end);
    const auto inYear = [&](int at) { return std::clamp(at, 0, static_cast<int>(year.size())); };
    const int from =
        inYear(edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition());
    const int to = inYear(edit->hasSelectedText() ? edit->selectionEnd() : from);
    return year.replace(from, to - from, digit);
}

bool TDatePicker::eventFilter(QObject* watched, QEvent* event)
{
    // The caret is placed when the button goes down; a drag or a double
    // click selects text of its own.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        !lineEdit()->hasSelectedText())
        setSelectedSection(currentSection());
    return QDateEdit::eventFilter(watched, event);
}

void TDatePicker::SelectFieldOfSelection()
{
    // The edit replaces a field only when its own section selection covers
    // it; a selection made by the mouse or with Shift is only text.
    const QLineEdit* edit = lineEdit();
    if (!edit->hasSelectedText())
        return;
    const QString shown = edit->text();
    // Leading non-digits of the selection are skipped; the number of '/' before the first selected
    // digit gives the field. For example, a selection starting at "/05" in "2024/05/01" moves to
    // index 5 after one slash, so field 1.
    int at = edit->selectionStart();
    const int end = at + static_cast<int>(edit->selectedText().size());
    while (at < end && !shown[at].isDigit())
        ++at;
    // A selection with no digit, or one past the last section, leaves the edit's current section
    // as it was.
    if (at == end)
        return;
    const int field = static_cast<int>(shown.left(at).count(u'/'));
    if (field >= sectionCount())
        return;
    setCurrentSectionIndex(field);
    setSelectedSection(sectionAt(field));
}

days::Day TDatePicker::Day() const
{
    return forms::FromQDate(date());
}

void TDatePicker::SetDay(days::Day day)
{
    // Days outside the shown range are clamped to its nearest end.
    setDate(forms::ToQDate(std::clamp(day, MinDay(), MaxDay())));
}

TCheckDatePicker::TCheckDatePicker(QWidget* parent) : QWidget(parent)
{
    Check = new QCheckBox(this);
    Edit = new TDatePicker(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(Check);
    row->addWidget(Edit, 1);
    // The picker stays disabled until the box is checked; Changed follows both a toggle and a date
    // change.
    Edit->setEnabled(false);
    connect(Check, &QCheckBox::toggled, this, [this](bool on) {
        Edit->setEnabled(on);
        emit Changed();
    });
    connect(Edit, &QDateEdit::dateChanged, this, [this] { emit Changed(); });
}

bool TCheckDatePicker::Checked() const
{
    return Check->isChecked();
}

void TCheckDatePicker::SetChecked(bool checked)
{
    Check->setChecked(checked);
}
