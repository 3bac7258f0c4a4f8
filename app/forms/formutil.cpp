/*
 * Small helpers shared by the dialogs. They centre a window on the screen it belongs to, trim
 * blanks from edit text, keep an integer "tag" as a dynamic property, and build buttons, an
 * OK/Cancel row and password edits with their object names set. ScreenOf chooses the screen, and
 * both CenterOnScreen and AvailableScreenWidth go through it.
 */
#include "app/forms/formutil.h"

#include "gui/qtext.h"
#include "gui/savablefield.h"
#include "gui/screens.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace forms {

namespace {

// Prefers the parent's screen, then the window's own, then the primary screen. The result can
// still be null when the application has no screen, and callers check for that.
QScreen* ScreenOf(const QWidget* window)
{
    if (window->parentWidget() && window->parentWidget()->screen())
        return window->parentWidget()->screen();
    if (window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

void CenterOnScreen(QWidget* window)
{
    QScreen* screen = ScreenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // Centres the whole frame, title bar included, inside the available area. For example, an area
    // at 0,0 of 1920x1040 and a frame of 340x300 give a position of 790,370.
    window->move(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2);
    screens::KeepOnScreen(window);
}

int AvailableScreenWidth(const QWidget* window)
{
    QScreen* screen = ScreenOf(window);
    return screen ? screen->availableGeometry().width() : 0;
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Every code unit up to 0x20 counts as blank, so control characters are trimmed along with
    // spaces. An all-blank text comes back empty.
    while (first < last && text[first].unicode() <= 0x20)
        ++first;
    while (last > first && text[last - 1].unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

void TrimEdit(QLineEdit* edit)
{
    const QString text = TrimBlanks(edit->text());
    // setText runs only on a real change, because QLineEdit::setText also resets the cursor and
    // the undo history.
    if (text != edit->text())
        edit->setText(text);
}

std::string EditText(const QLineEdit* edit)
{
    return qtext::FromQ(edit->text());
}

// A missing property converts to 0, so an object that never had a tag reads as 0.
int Tag(const QObject* object)
{
    return object->property("tag").toInt();
}

void SetTag(QObject* object, int tag)
{
    object->setProperty("tag", tag);
}

QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok, const QString& okName,
                         QPushButton*& cancel, const QString& cancelName)
{
    ok = new QPushButton(u"OK"_qs, dialog);
    ok->setObjectName(okName);
    // OK is the default button, so Return presses it. Only Cancel is wired here (to reject), which
    // leaves the caller to connect OK.
    ok->setDefault(true);
    cancel = new QPushButton(u"キャンセル"_qs, dialog);
    cancel->setObjectName(cancelName);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QPushButton* Button(QWidget* parent, const QString& text, const QString& name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // With autoDefault off, a focused button does not become the one that Return presses in a
    // dialog.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* PasswordEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    savable::Guard(edit);
    return edit;
}

} // namespace forms
