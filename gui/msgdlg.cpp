/*
 * Puts every dialog the program shows behind one set of functions: message boxes, an input query,
 * open and save file dialogs, colour and font pickers, and cursor notices. Each call first
 * describes itself as a test::Shown and asks Consult. In unattended mode the answer is always the
 * cancelling one. With a test::Script installed, the script's next queued answer is used. On the
 * offscreen platform the run fails. Only when none of these applies is a real Qt dialog built and
 * run modally. A Script registers itself as current on construction and restores the previous one
 * on destruction. Take hands out the queued answers in order and checks that each fits the call.
 * The title, frame hook, unattended flag and current script live in function-local statics shared
 * by all calls.
 */
#include "gui/msgdlg.h"

#include "core/report.h"
#include "gui/mnemonic.h"
#include "gui/qtext.h"
#include "gui/screens.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace msgdlg {

namespace {

// A function-local static, so the title exists on first use. Until SetAppTitle runs it stays a
// null QString.
QString& TitleStore()
{
    static QString title;
    return title;
}

// Set through SetDialogFrame. While it is null, LikeOwnDialogs applies no frame.
void (*DialogFrame)(QWidget*) = nullptr;

// A message or input dialog as the application's own dialogs: kept on the
// screen, in their frame.
void LikeOwnDialogs(QDialog* dialog)
{
    // Drops the title-bar help button that Qt dialogs can carry.
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    screens::KeepOnScreen(dialog);
    if (DialogFrame)
        DialogFrame(dialog);
}

// Every Shift_JIS overload below reaches its QString twin through this conversion.
QString Sj(std::string_view s)
{
    return qtext::ToQ(s);
}

// CR LF and bare CR of Shift_JIS texts become line breaks on screen.
QString DisplayText(const QString& text)
{
    QString t = text;
    // CR LF must become one break before bare CRs are replaced; in the other order each CR LF
    // would turn into two line breaks.
    t.replace(u"\r\n"_qs, u"\n"_qs);
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString KindCaption(Kind kind)
{
    switch (kind) {
    case Kind::Information:
        return u"情報"_qs;
    case Kind::Warning:
        return u"警告"_qs;
    case Kind::Error:
        return u"エラー"_qs;
    case Kind::Confirmation:
        return u"確認"_qs;
    case Kind::Plain:
        break;
    }
    // Plain messages take the application title, so they have an empty caption until SetAppTitle
    // is called.
    return AppTitle();
}

// The "&" marks the mnemonic letter. The same text also becomes the button's object name, so a
// button can be found by it.
QString ButtonText(Button b)
{
    switch (b) {
    case Yes:
        return u"はい(&Y)"_qs;
    case No:
        return u"いいえ(&N)"_qs;
    case Ok:
        return u"OK"_qs;
    case Cancel:
        return u"キャンセル"_qs;
    case NoButton:
        break;
    }
    return QString();
}

// The left-to-right order of the buttons, and the fallback order for picking a default.
constexpr Button kOrder[] = { Yes, No, Ok, Cancel };

Buttons Normalised(Buttons buttons)
{
    // An empty set becomes Ok alone, so a box always shows at least one button, and the escape and
    // default choices name a shown button.
    return buttons.toInt() != 0 ? buttons : Buttons(Ok);
}

// The answer for Escape, the close box and a cancelled script. Example: Yes|No gives No, and Yes
// alone gives Yes.
Button EscapeButton(Buttons buttons)
{
    if (buttons.testFlag(Cancel))
        return Cancel;
    if (buttons.testFlag(No))
        return No;
    if (buttons.testFlag(Ok))
        return Ok;
    return Yes;
}

// Ok wins over Yes. Example: Yes|No|Cancel makes Yes the default; No|Cancel reaches the loop and
// gives No.
Button DefaultButton(Buttons buttons)
{
    if (buttons.testFlag(Ok))
        return Ok;
    if (buttons.testFlag(Yes))
        return Yes;
    for (Button b : kOrder)
        if (buttons.testFlag(b))
            return b;
    return Ok;
}

QWidget* ParentOr(QWidget* parent)
{
    // The active window can itself be null, in which case the dialog has no parent.
    return parent ? parent : QApplication::activeWindow();
}

const char* CallName(test::Call call)
{
    switch (call) {
    case test::Call::Message:
        return "message box";
    case test::Call::Input:
        return "input query";
    case test::Call::OpenFile:
        return "open-file dialog";
    case test::Call::SaveFile:
        return "save-file dialog";
    case test::Call::Color:
        return "colour dialog";
    case test::Call::Font:
        return "font dialog";
    case test::Call::Notice:
        return "notice";
    }
    return "dialog";
}

// Builds, for example, message box "警告": text, for stderr and failure messages. toStdString yields
// UTF-8.
std::string Describe(const test::Shown& s)
{
    std::string d = CallName(s.call);
    d += " \"";
    d += s.caption.toStdString();
    d += "\"";
    if (!s.text.isEmpty()) {
        d += ": ";
        d += DisplayText(s.text).toStdString();
    }
    return d;
}

// Prints and aborts. It is used when a Script gets no handler and when an unanswered dialog meets
// the offscreen platform.
void DefaultFailure(const std::string& problem)
{
    std::fprintf(stderr, "Kalvero: %s\n", problem.c_str());
    std::fflush(stderr);
    std::abort();
}

// The innermost live Script, or null. Script's constructor and destructor push and pop it.
test::Script*& CurrentScript()
{
    static test::Script* current = nullptr;
    return current;
}

bool NobodyToAsk()
{
    return QGuiApplication::platformName() == u"offscreen"_qs;
}

// What a call does in test mode (or where nobody could answer): nothing when
// the dialog should really be shown, else the answer (or no answer, meaning
// the cancelling one).
struct Scripted
{
    // True means the real dialog is skipped.
    bool active = false;
    // Empty means the cancelling answer.
    std::optional<test::Script::Answer> answer;
};

bool& UnattendedFlag()
{
    static bool unattended = false;
    return unattended;
}

// Order matters: the unattended flag is checked before the script, so in unattended mode an
// installed script neither records the call nor spends an answer.
Scripted Consult(const test::Shown& shown)
{
    if (UnattendedFlag()) {
        // Nobody is there to answer: the text goes where it can be read
        // later, the answer is the cancelling one.
        std::fprintf(stderr, "Kalvero: %s\n", Describe(shown).c_str());
        std::fflush(stderr);
        return { true, std::nullopt };
    }
    if (test::Script* s = CurrentScript())
        return { true, s->Take(shown) };
    if (NobodyToAsk()) {
        DefaultFailure("unanswered " + Describe(shown) +
                       " (no person can answer on this platform)");
        return { true, std::nullopt };
    }
    return {};
}

// The message box: icon, text and the buttons in their fixed order.
class MessageDialog : public QDialog
{
public:
    // escape_ is fixed from the button set here and is later used by reject.
    MessageDialog(QWidget* parent, Kind kind, const QString& caption, const QString& text,
                  Buttons buttons)
        : QDialog(parent), escape_(EscapeButton(buttons))
    {
        setWindowTitle(caption);
        LikeOwnDialogs(this);
        auto* top = new QHBoxLayout;
        // SP_CustomBase serves as "no icon", so a Plain message gets no icon label.
        QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
        switch (kind) {
        case Kind::Information:
            icon = QStyle::SP_MessageBoxInformation;
            break;
        case Kind::Warning:
            icon = QStyle::SP_MessageBoxWarning;
            break;
        case Kind::Error:
            icon = QStyle::SP_MessageBoxCritical;
            break;
        case Kind::Confirmation:
            icon = QStyle::SP_MessageBoxQuestion;
            break;
        case Kind::Plain:
            break;
        }
        if (icon != QStyle::SP_CustomBase) {
            auto* iconLabel = new QLabel;
            // The icon size comes from the style, matching the platform's message boxes.
            const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
            iconLabel->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(size, size));
            iconLabel->setAlignment(Qt::AlignTop);
            top->addWidget(iconLabel);
        }
        auto* label = new QLabel(DisplayText(text));
        // Plain text keeps a message with "<" from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        top->addWidget(label, 1);
        auto* row = new QHBoxLayout;
        row->addStretch();
        const Button def = DefaultButton(buttons);
        for (Button b : kOrder) {
            if (!buttons.testFlag(b))
                continue;
            auto* button = new QPushButton(ButtonText(b));
            // With auto-default off, moving focus between buttons does not change which one Enter
            // presses; only def stays default.
            button->setAutoDefault(false);
            if (b == def) {
                button->setDefault(true);
                button->setFocus();
            }
            button->setObjectName(ButtonText(b));
            // The pressed Button becomes exec's return value, which Message casts back.
            connect(button, &QPushButton::clicked, this, [this, b] { done(b); });
            row->addWidget(button);
        }
        row->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addLayout(row);
        // The dialog takes the size of its content and cannot be resized.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    // Escape and the close box answer with the escape button.
    void reject() override { done(escape_); }

protected:
    // "Y" alone answers "はい(&Y)", "N" "いいえ(&N)".
    void keyPressEvent(QKeyEvent* event) override
    {
        // A key that mnemonic handling uses is not passed to QDialog.
        if (mnemonic::ClickButtonFor(this, event))
            return;
        QDialog::keyPressEvent(event);
    }

private:
    Button escape_;
};

// Names and patterns of a "name|pattern|name|pattern" list.
QStringList FilterList(const QString& filter)
{
    QStringList out;
    if (filter.isEmpty())
        return out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Pairs are read two parts at a time. Example: "Text|*.txt;*.csv|All|" gives "Text (*.txt
    // *.csv)" and "All (*)". An odd last name gets "*".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString name = parts[i];
        QString pattern = i + 1 < parts.size() ? parts[i + 1] : QString();
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        pattern = pattern.simplified();
        if (pattern.isEmpty())
            pattern = u"*"_qs;
        out << name + u" ("_qs + pattern + u")"_qs;
    }
    return out;
}

QString WithDefaultExt(const QString& name, const QString& ext)
{
    // Example: "report" with ".csv" becomes "report.csv"; "a.txt", an empty name or an empty
    // extension leave the name unchanged.
    if (ext.isEmpty() || name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    QString e = ext;
    if (e.startsWith(QLatin1Char('.')))
        e.remove(0, 1);
    return name + QLatin1Char('.') + e;
}

QString FileDialogCaption(bool save, const FileDialogOptions& o)
{
    return o.title.isEmpty() ? (save ? u"名前を付けて保存"_qs : u"開く"_qs) : o.title;
}

std::unique_ptr<QFileDialog> NewFileDialog(bool save, const FileDialogOptions& o, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(ParentOr(parent), FileDialogCaption(save, o));
    screens::KeepOnScreen(dialog.get());
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!o.initialDir.isEmpty())
        dialog->setDirectory(o.initialDir);
    if (!o.fileName.isEmpty()) {
        const QFileInfo info(o.fileName);
        // A name with a directory part overrides initialDir. A bare name keeps initialDir, or uses
        // its absolute path (the current directory) when there is none.
        if (info.path() != u"."_qs || o.initialDir.isEmpty())
            dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
    }
    const QStringList filters = FilterList(o.filter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        const int count = static_cast<int>(filters.size());
        // filterIndex is 1-based; a value outside 1..count selects the first filter.
        const int index = o.filterIndex >= 1 && o.filterIndex <= count ? o.filterIndex : 1;
        dialog->selectNameFilter(filters[index - 1]);
    }
    if (!o.defaultExt.isEmpty())
        dialog->setDefaultSuffix(o.defaultExt);
    // The overwrite question is asked only when overwritePrompt is set.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !o.overwritePrompt);
    return dialog;
}

FileChoice ChosenFile(const QFileDialog& dialog)
{
    FileChoice choice;
    const QStringList files = dialog.selectedFiles();
    choice.fileName = files.isEmpty() ? QString() : files.constFirst();
    const qsizetype chosen = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    // Maps the chosen filter back to its 1-based index; a filter not found in the list counts as
    // 1.
    choice.filterIndex = chosen < 0 ? 1 : static_cast<int>(chosen) + 1;
    return choice;
}

std::optional<FileChoice> FileDialog(bool save, const FileDialogOptions& o, QWidget* parent)
{
    test::Shown shown;
    shown.call = save ? test::Call::SaveFile : test::Call::OpenFile;
    shown.caption = FileDialogCaption(save, o);
    shown.initial = o.fileName;
    shown.filter = o.filter;
    shown.filterIndex = o.filterIndex;
    shown.initialDir = o.initialDir;
    const QStringList filters = FilterList(o.filter);
    // With no filters a single index is allowed, so a scripted index of 1 still passes.
    const int count = filters.isEmpty() ? 1 : static_cast<int>(filters.size());
    if (Scripted s = Consult(shown); s.active) {
        if (!s.answer || s.answer->sort == test::Script::Answer::Sort::Cancel)
            return std::nullopt;
        FileChoice choice;
        // A scripted name gets the default extension, as setDefaultSuffix would give it in the
        // real dialog.
        choice.fileName = WithDefaultExt(s.answer->text, o.defaultExt);
        choice.filterIndex = s.answer->filterIndex;
        if (choice.filterIndex < 1 || choice.filterIndex > count) {
            // A present answer only comes from a script, so CurrentScript is non-null here.
            CurrentScript()->Fail("scripted filter index " + std::to_string(choice.filterIndex) +
                                  " is not in the list of " + Describe(shown));
            return std::nullopt;
        }
        return choice;
    }

    const std::unique_ptr<QFileDialog> dialog = NewFileDialog(save, o, parent);
    // An accepted dialog that returns no file counts as cancelled.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return ChosenFile(*dialog);
}

} // namespace

void SetUnattended(bool unattended)
{
    UnattendedFlag() = unattended;
}

bool Unattended()
{
    return UnattendedFlag();
}

void SetAppTitle(const QString& title)
{
    TitleStore() = title;
}

void SetDialogFrame(void (*frame)(QWidget* dialog))
{
    DialogFrame = frame;
}

QString AppTitle()
{
    return TitleStore();
}

Button Message(Kind kind, const QString& text, Buttons buttons, QWidget* parent,
               const QString& caption)
{
    // Normalising first lets the recorded buttons and the escape fallback see Ok when no button
    // was given.
    buttons = Normalised(buttons);
    test::Shown shown;
    shown.call = test::Call::Message;
    shown.kind = kind;
    // Only a null caption selects the kind's caption; an empty but non-null caption stays empty.
    shown.caption = caption.isNull() ? KindCaption(kind) : caption;
    shown.text = text;
    shown.buttons = buttons;
    if (Scripted s = Consult(shown); s.active) {
        if (!s.answer || s.answer->sort == test::Script::Answer::Sort::Cancel)
            return EscapeButton(buttons);
        // Take has already checked that this button is among the shown ones.
        return s.answer->button;
    }
    MessageDialog dialog(ParentOr(parent), kind, shown.caption, text, buttons);
    return static_cast<Button>(dialog.exec());
}

Button Message(Kind kind, std::string_view sjisText, Buttons buttons, QWidget* parent,
               const QString& caption)
{
    return Message(kind, Sj(sjisText), buttons, parent, caption);
}

void Information(const QString& text, QWidget* parent)
{
    Message(Kind::Information, text, Ok, parent);
}
void Information(std::string_view sjisText, QWidget* parent)
{
    Information(Sj(sjisText), parent);
}
void Warning(const QString& text, QWidget* parent)
{
    Message(Kind::Warning, text, Ok, parent);
}
void Warning(std::string_view sjisText, QWidget* parent)
{
    Warning(Sj(sjisText), parent);
}
void Notice(const QString& text, QWidget* field)
{
    test::Shown shown;
    shown.call = test::Call::Notice;
    shown.text = text;
    // Record only logs the notice; no queued answer is spent.
    if (test::Script* script = CurrentScript())
        script->Record(shown);
    if (!field || UnattendedFlag())
        return;
    // The cursor rectangle is in widget coordinates. When it is invalid, the tooltip is placed at
    // the left edge below the whole field.
    QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (!cursor.isValid())
        cursor = QRect(0, 0, 1, field->height());
    QToolTip::showText(field->mapToGlobal(cursor.bottomLeft()), text, field);
}

void Error(const QString& text, QWidget* parent)
{
    Message(Kind::Error, text, Ok, parent);
}
void Error(std::string_view sjisText, QWidget* parent)
{
    Error(Sj(sjisText), parent);
}
void ShowMessage(const QString& text, QWidget* parent)
{
    Message(Kind::Plain, text, Ok, parent);
}
void ShowMessage(std::string_view sjisText, QWidget* parent)
{
    ShowMessage(Sj(sjisText), parent);
}

void ShowException(const QString& message, QWidget* parent)
{
    QString text = message;
    // Example: "Disk full" becomes "Disk full.". An empty text stays empty.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    // While no title is set, this caption is null, so Message falls back to "エラー".
    Message(Kind::Error, text, Ok, parent, AppTitle());
}
void ShowException(std::string_view sjisMessage, QWidget* parent)
{
    ShowException(Sj(sjisMessage), parent);
}

bool AskYesNo(const QString& text, Kind kind, QWidget* parent)
{
    // Any answer but Yes, including Escape (which gives No), counts as false.
    return Message(kind, text, Yes | No, parent) == Yes;
}
bool AskYesNo(std::string_view sjisText, Kind kind, QWidget* parent)
{
    return AskYesNo(Sj(sjisText), kind, parent);
}
Button AskYesNoCancel(const QString& text, Kind kind, QWidget* parent)
{
    // Cancel is present, so Escape and the close box give Cancel.
    return Message(kind, text, Yes | No | Cancel, parent);
}
Button AskYesNoCancel(std::string_view sjisText, Kind kind, QWidget* parent)
{
    return AskYesNoCancel(Sj(sjisText), kind, parent);
}

std::optional<QString> InputQuery(const QString& caption, const QString& prompt,
                                  const QString& initial, QWidget* parent)
{
    test::Shown shown;
    shown.call = test::Call::Input;
    shown.caption = caption;
    shown.text = prompt;
    shown.initial = initial;
    if (Scripted s = Consult(shown); s.active) {
        if (!s.answer || s.answer->sort == test::Script::Answer::Sort::Cancel)
            return std::nullopt;
        return s.answer->text;
    }
    QDialog dialog(ParentOr(parent));
    dialog.setWindowTitle(caption);
    LikeOwnDialogs(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(DisplayText(prompt));
    label->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(initial);
    // The initial text is selected, so typing replaces it.
    edit->selectAll();
    label->setBuddy(edit);
    auto* box = new QDialogButtonBox;
    // Ok is the default button, so Enter accepts.
    box->addButton(ButtonText(Ok), QDialogButtonBox::AcceptRole)->setDefault(true);
    box->addButton(ButtonText(Cancel), QDialogButtonBox::RejectRole);
    box->setCenterButtons(true);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(box);
    dialog.setMinimumWidth(300);
    edit->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->text();
}

std::optional<std::string> InputQuery(std::string_view sjisCaption, std::string_view sjisPrompt,
                                      std::string_view sjisInitial, QWidget* parent)
{
    std::optional<QString> text =
        InputQuery(Sj(sjisCaption), Sj(sjisPrompt), Sj(sjisInitial), parent);
    if (!text)
        return std::nullopt;
    // The entered text is converted back to Shift_JIS.
    return qtext::FromQ(*text);
}

std::string FileChoice::path() const
{
    // The name as bytes in the local file-system encoding.
    return QFile::encodeName(fileName).toStdString();
}

std::optional<FileChoice> OpenFile(const FileDialogOptions& options, QWidget* parent)
{
    return FileDialog(false, options, parent);
}

std::optional<FileChoice> SaveFile(const FileDialogOptions& options, QWidget* parent)
{
    return FileDialog(true, options, parent);
}

std::optional<QColor> ChooseColor(const QColor& initial, QWidget* parent)
{
    test::Shown shown;
    shown.call = test::Call::Color;
    shown.caption = u"色の設定"_qs;
    shown.color = initial;
    if (Scripted s = Consult(shown); s.active) {
        if (!s.answer || s.answer->sort == test::Script::Answer::Sort::Cancel)
            return std::nullopt;
        return s.answer->color;
    }
    // Qt's own dialog on every desktop: the same everywhere, and a test can
    // reach its widgets.
    const QColor c = QColorDialog::getColor(initial, ParentOr(parent), shown.caption,
                                            QColorDialog::DontUseNativeDialog);
    // An invalid colour means the dialog was cancelled.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QFont> ChooseFont(const QFont& initial, QWidget* parent)
{
    test::Shown shown;
    shown.call = test::Call::Font;
    shown.caption = u"フォント"_qs;
    shown.font = initial;
    if (Scripted s = Consult(shown); s.active) {
        if (!s.answer || s.answer->sort == test::Script::Answer::Sort::Cancel)
            return std::nullopt;
        return s.answer->font;
    }
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, ParentOr(parent), shown.caption,
                                         QFontDialog::DontUseNativeDialog);
    if (!ok)
        return std::nullopt;
    return f;
}

void InstallReportSink()
{
    // Routes core reports to message boxes. The string_view wrapping selects the Shift_JIS
    // overloads.
    report::SetSink([](report::Kind kind, const std::string& text) {
        switch (kind) {
        case report::Kind::Error:
            Error(std::string_view(text));
            break;
        case report::Kind::Warning:
            Warning(std::string_view(text));
            break;
        case report::Kind::Information:
            Information(std::string_view(text));
            break;
        }
    });
}

QString QtFilter(const QString& filter)
{
    // Example: "Text|*.txt|All|*.*" gives "Text (*.txt);;All (*.*)".
    return FilterList(filter).join(u";;"_qs);
}

namespace test {

std::string Shown::sjisText() const
{
    return qtext::FromQ(text);
}

// An empty handler falls back to DefaultFailure, which aborts. The previous script is kept so that
// nested scripts restore it.
Script::Script(FailureHandler onFailure)
    : onFailure_(onFailure ? std::move(onFailure) : FailureHandler(DefaultFailure)),
      previous_(CurrentScript())
{
    CurrentScript() = this;
}

Script::~Script()
{
    // The previous script is restored first. After that, unused answers are reported as a failure.
    CurrentScript() = previous_;
    if (pendingAnswers() != 0)
        Fail(std::to_string(pendingAnswers()) + " scripted dialog answer(s) never used");
}

Script& Script::Press(Button button)
{
    Answer a;
    a.sort = Answer::Sort::Button;
    a.button = button;
    answers_.push_back(a);
    return *this;
}

Script& Script::Enter(const QString& text)
{
    Answer a;
    a.sort = Answer::Sort::Text;
    a.text = text;
    answers_.push_back(a);
    return *this;
}

Script& Script::ChooseFile(const QString& fileName, int filterIndex)
{
    Answer a;
    a.sort = Answer::Sort::File;
    a.text = fileName;
    a.filterIndex = filterIndex;
    answers_.push_back(a);
    return *this;
}

Script& Script::ChooseColor(const QColor& color)
{
    Answer a;
    a.sort = Answer::Sort::Color;
    a.color = color;
    answers_.push_back(a);
    return *this;
}

Script& Script::ChooseFont(const QFont& font)
{
    Answer a;
    a.sort = Answer::Sort::Font;
    a.font = font;
    answers_.push_back(a);
    return *this;
}

Script& Script::Cancel()
{
    // A default-constructed answer.
    answers_.push_back(Answer {});
    return *this;
}

std::vector<QString> Script::messages() const
{
    std::vector<QString> out;
    // Only message boxes, in the order shown; calls that found no fitting answer are included,
    // because Take records before checking.
    for (const Shown& s : shown_)
        if (s.call == Call::Message)
            out.push_back(s.text);
    return out;
}

void Script::Fail(const std::string& problem)
{
    onFailure_(problem);
}

std::optional<Script::Answer> Script::Take(const Shown& shown)
{
    // Recorded before any check, so failed calls still appear in the log.
    shown_.push_back(shown);
    if (next_ >= answers_.size()) {
        Fail("unanswered " + Describe(shown));
        return std::nullopt;
    }
    // next_ advances even when the answer does not fit, so a misfit answer is spent.
    const Answer a = answers_[next_++];
    using S = Answer::Sort;
    // A cancel fits every call kind that consults the script.
    bool fits = a.sort == S::Cancel;
    switch (shown.call) {
    case Call::Message:
        // The button must be one of the shown buttons and one of the four real ones.
        fits = fits ||
            (a.sort == S::Button && shown.buttons.testFlag(a.button) &&
             (a.button == Yes || a.button == No || a.button == Ok || a.button == msgdlg::Cancel));
        break;
    case Call::Input:
        fits = fits || a.sort == S::Text;
        break;
    case Call::OpenFile:
    case Call::SaveFile:
        fits = fits || a.sort == S::File;
        break;
    case Call::Color:
        fits = fits || a.sort == S::Color;
        break;
    case Call::Font:
        fits = fits || a.sort == S::Font;
        break;
    case Call::Notice:
        break;
    }
    if (!fits) {
        Fail("scripted answer does not fit the " + Describe(shown));
        return std::nullopt;
    }
    return a;
}

Script* Current()
{
    return CurrentScript();
}

std::unique_ptr<QDialog> MakeMessageBox(Kind kind, const QString& text, Buttons buttons,
                                        const QString& caption)
{
    buttons = Normalised(buttons);
    // Builds the box without a parent and without consulting a script, so its widgets can be
    // reached directly.
    return std::make_unique<MessageDialog>(
        nullptr, kind, caption.isNull() ? KindCaption(kind) : caption, text, buttons);
}

std::unique_ptr<QFileDialog> MakeFileDialog(bool save, const FileDialogOptions& options)
{
    return NewFileDialog(save, options, nullptr);
}

FileChoice FileDialogChoice(const QFileDialog& dialog)
{
    return ChosenFile(dialog);
}

} // namespace test

} // namespace msgdlg
