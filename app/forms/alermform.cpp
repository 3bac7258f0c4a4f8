/*
 * Announces a scheduled item in a stay-on-top tool window that shows its subject, date and place.
 * The window also offers a re-notify check box, a check box to return to the previous mail, a mail
 * send-or-reply button and a note button. ShowAlarm fills the controls from the item and the
 * settings and blocks in exec(). When the window closes it writes the re-notify time back to the
 * item, found again in the store, and may restore the previous mail. FormShow runs on each
 * programmatic show: it applies the colours, sizes the window to the labels within the screen,
 * starts the countdown and holds back keys until the key guard's first tick. Both ticks come from
 * a replaceable factory and fall back to a one-second QTimer.
 */
#include "app/forms/alermform.h"

#include "app/forms/formutil.h"
#include "app/forms/noteform.h"
#include "app/forms/variant.h"
#include "app/settings/initparam.h"
#include "controls/focusframe.h"
#include "controls/labelpaint.h"
#include "core/schedlist.h"
#include "core/sjis.h"
#include "gui/colors.h"
#include "gui/mnemonic.h"
#include "gui/msgdlg.h"
#include "gui/qtext.h"
#include "platform/dialogframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <qdrawutil.h>

#include <algorithm>
#include <exception>

namespace {

// Resource metrics of the window, in pixels.
constexpr int kLabelLeft = 8;
constexpr int kClientHeight = 150;
constexpr int kMinClientWidth = 220;
constexpr int kButtonLeft = 70;
constexpr int kGlyphButton = 24;
constexpr int kTimeLabelWidth = 40;
constexpr int kTimeLabelHeight = 14;
// What the window frame takes beyond the client area, kept free when the
// width is capped at the screen.
constexpr int kFrameAllowance = 16;

// A function-local static holding whatever SetTickFactory stored; while it is empty the
// constructor uses TimerTick.
TAlarmTickFactory& TickFactory()
{
    static TAlarmTickFactory factory;
    return factory;
}

// The default tick fires OnTick once a second while running; an empty OnTick is checked on every
// timeout and skipped.
class TimerTick : public TAlarmTick
{
public:
    TimerTick()
    {
        timer_.setInterval(1000);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (OnTick)
                OnTick();
        });
    }
    void Start() override { timer_.start(); }
    void Stop() override { timer_.stop(); }
    bool Running() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

// Runs an event handler; what it throws is shown, not passed on.
template<typename Fn> void Guarded(QWidget* window, Fn fn)
{
    // A std::exception shows its what() text decoded as UTF-8; anything else shows a fixed
    // message, and the handler then returns normally.
    try {
        fn();
    } catch (const std::exception& e) {
        msgdlg::ShowException(QString::fromUtf8(e.what()), window);
    } catch (...) {
        msgdlg::ShowException(u"Unknown error"_qs, window);
    }
}

// Pixel size rather than point size, so text sizes match the fixed pixel geometry of the controls.
QFont PixelFont(const QFont& base, int pixels, bool bold)
{
    QFont f(base);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The colour of a label's or a check box's text; a check box keeps the box
// and the mark of the other dialogs.
void SetTextColor(QWidget* w, const QColor& color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    w->setPalette(pal);
}

// The mail button's glyphs, drawn here: an envelope to send, an envelope
// with a returning arrow to reply to the linked mail.
QIcon MailGlyph(bool reply)
{
    // A 16x16 transparent pixmap: the envelope is a 13x9 rectangle at (1,3) whose flap is two
    // lines meeting at (8,8); the reply glyph adds a red two-pixel arrow along the bottom edge.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(255, 255, 240));
    p.drawRect(1, 3, 13, 9);
    p.drawLine(1, 3, 8, 8);
    p.drawLine(14, 3, 8, 8);
    if (reply) {
        p.setPen(QPen(QColor(192, 0, 0), 2));
        p.drawLine(6, 14, 13, 14);
        p.drawLine(6, 14, 8, 12);
    }
    return QIcon(pm);
}

QIcon NoteGlyph()
{
    // A page with ruled lines at y 4, 7 and 10; the loop stops once y passes 11.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(255, 255, 200));
    p.drawRect(3, 1, 10, 13);
    for (int y = 4; y <= 11; y += 3)
        p.drawLine(5, y, 11, y);
    return QIcon(pm);
}

QString TwoDigits(int n)
{
    // Zero-padded to two digits, e.g. 5 gives "05".
    return QString::asprintf("%02d", n);
}

// "再通知する＠mm/dd hh:nn"
QString ReNotifyCaption(days::Moment at)
{
    // The time comes from the seconds of the day, e.g. 45000 gives 45000/3600 = 12 hours and
    // 45000%3600/60 = 30 minutes, so "12:30".
    const days::Ymd ymd = days::Decode(days::DayOf(at));
    const std::int64_t secs = days::SecondsOfDay(at);
    return u"再通知する＠"_qs + TwoDigits(ymd.month) + u'/' + TwoDigits(ymd.day) + u' ' +
        TwoDigits(static_cast<int>(secs / 3600)) + u':' +
        TwoDigits(static_cast<int>(secs % 3600 / 60));
}

QString DateLine(const TEventData& item)
{
    // Month and day are not padded; the start and end times are added only when the item has a
    // time.
    const days::Ymd ymd = days::Decode(item.NextDate);
    QString line = u"【日時】 "_qs + QString::number(ymd.month) + u'/' + QString::number(ymd.day);
    if (item.HasTime) {
        line += u"  "_qs + qtext::ToQ(MinutesToStr(item.StartTime)) + u"～"_qs +
            qtext::ToQ(MinutesToStr(item.EndTime));
    }
    return line;
}

} // namespace

TAlarmTick::~TAlarmTick() = default;

// Affects only forms constructed afterwards, because each constructor takes its two ticks once.
void TAlermForm::SetTickFactory(TAlarmTickFactory factory)
{
    TickFactory() = std::move(factory);
}

// Tag 1 is the reply mode set by ShowAlarm; any other value means sending this schedule.
QString TAlermForm::MailSendHint(int tag)
{
    return tag == 1 ? u"リンクメールに返信する"_qs : u"この予定をメール送信する"_qs;
}

// Tool window with a title but no border icons, kept above other windows; the highlight background
// and white text set here last only until FormShow applies the settings' colours.
TAlermForm::TAlermForm(QWidget* owner)
    : QDialog(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"AlermForm"_qs);
    dialogframe::WithoutBorderIcons(this);
    setWindowTitle(u"■予定のお知らせです！"_qs);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors::ToQColor(colors::clHighlight));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    // Labels are placed at kLabelLeft with no size; FitLabel sizes them once their text and the
    // window width are known.
    auto makeLabel = [this](const char* name, int top, int pixels, bool bold) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setFont(PixelFont(font(), pixels, bold));
        label->move(kLabelLeft, top);
        return label;
    };
    Label1 = makeLabel("Label1", 6, 16, true);
    Label2 = makeLabel("Label2", 32, 13, false);
    Label3 = makeLabel("Label3", 52, 13, false);

    NoteBtn = new QToolButton(this);
    NoteBtn->setObjectName(u"NoteBtn"_qs);
    NoteBtn->setAutoRaise(true);
    NoteBtn->setToolTip(u"メモを見る"_qs);
    NoteBtn->setIcon(NoteGlyph());
    NoteBtn->setGeometry(0, 117, kGlyphButton, kGlyphButton);

    mailSend = new QToolButton(this);
    mailSend->setObjectName(u"mailSend"_qs);
    mailSend->setAutoRaise(true);
    mailSend->setIcon(MailGlyph(false));
    mailSend->setGeometry(0, 2, kGlyphButton, kGlyphButton);

    ReAlerm = new QCheckBox(this);
    ReAlerm->setObjectName(u"ReAlerm"_qs);
    ReAlerm->setFont(PixelFont(font(), 11, false));
    SetTextColor(ReAlerm, Qt::white);
    ReAlerm->setGeometry(kLabelLeft, 76, 200, 16);

    // Hidden until ShowAlarm decides whether a previous mail can be returned to.
    ReturnCheck = new QCheckBox(u"直前のメールに戻る"_qs, this);
    ReturnCheck->setObjectName(u"ReturnCheck"_qs);
    ReturnCheck->adjustSize();
    ReturnCheck->move(kLabelLeft, 94);
    ReturnCheck->hide();

    Button1 = new QPushButton(u"了解！(&Y)"_qs, this);
    Button1->setObjectName(u"Button1"_qs);
    Button1->setDefault(true);
    Button1->setGeometry(kButtonLeft, 116, 100, 26);

    TimeLabel = new QLabel(u"0:00"_qs, this);
    TimeLabel->setObjectName(u"TimeLabel"_qs);
    TimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TimeLabel->setFont(PixelFont(font(), 11, false));
    SetTextColor(TimeLabel, Qt::white);
    TimeLabel->resize(kTimeLabelWidth, kTimeLabelHeight);

    // FormCreate: the countdown sits at the bottom of the client area.
    resize(kMinClientWidth, kClientHeight);
    // A provisional spot at the bottom right of the minimum width, e.g. 220-40-2 = 178 and
    // 150-14-2 = 134; FormShow moves the label again after choosing the width.
    TimeLabel->move(width() - kTimeLabelWidth - 2, kClientHeight - kTimeLabelHeight - 2);

    // An empty factory, or one that returns null, gives a TimerTick.
    auto makeTick = [] {
        std::unique_ptr<TAlarmTick> tick = TickFactory() ? TickFactory()() : nullptr;
        return tick ? std::move(tick) : std::make_unique<TimerTick>();
    };
    keyGuard_ = makeTick();
    // The guard's first tick stops it and removes the key filter, so keys are held back for only
    // one tick after showing.
    keyGuard_->OnTick = [this] {
        keyGuard_->Stop();
        qApp->removeEventFilter(this);
    };
    timer_ = makeTick();
    // Drives the countdown; FormShow starts it only when auto-close time is set.
    timer_->OnTick = [this] { Timer1Timer(); };

    // Tab goes from the top right down to the buttons.
    setTabOrder(mailSend, ReAlerm);
    setTabOrder(ReAlerm, ReturnCheck);
    setTabOrder(ReturnCheck, Button1);
    setTabOrder(Button1, NoteBtn);

    // The focus shows on whatever colours the settings give the window.
    focusframe::Use(this);

    // The acknowledge button simply accepts; all the write-back happens in ShowAlarm after exec
    // returns.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(NoteBtn, &QToolButton::clicked, this, &TAlermForm::NoteBtnClick);
    connect(mailSend, &QToolButton::clicked, this, &TAlermForm::mailSendClick);
}

TAlermForm::~TAlermForm()
{
    // The filter may still be installed if the window is destroyed while the guard runs. The
    // ticks' callbacks capture this, so they are stopped and cleared before the member ticks are
    // destroyed.
    qApp->removeEventFilter(this);
    for (TAlarmTick* tick : { keyGuard_.get(), timer_.get() }) {
        tick->Stop();
        tick->OnTick = nullptr;
    }
}

void TAlermForm::ShowAlarm(const std::string& prevMailId, PEventData item, TSchedList* store)
{
    // A null item shows nothing and changes nothing.
    if (!item)
        return;
    TBuildVariant& variant = BuildVariant();

    mailSendTag_ = 0;
    // A copy serves the note and mail buttons while the window is open; the id is kept to find the
    // item again afterwards.
    shown_ = *item;
    const std::uint64_t id = item->Id;

    ReturnCheck->setVisible(variant.HasHostMail() && !prevMailId.empty());
    // Reply mode needs host mail, a linked mail id on the item, the ReplyMail setting, and the
    // current mail id equal to the item's, ignoring case.
    if (variant.HasHostMail() && !item->MailID.empty() && InitParam.ReplyMail &&
        sjis::EqualsNoCase(variant.CurrentMailID(), item->MailID)) {
        mailSendTag_ = 1;
        mailSend->setIcon(MailGlyph(true));
    }
    mailSend->setProperty("Tag", mailSendTag_);
    mailSend->setToolTip(MailSendHint(mailSendTag_));
    // isHidden reflects setVisible even before the window is shown, so the box starts checked
    // whenever it will be visible.
    ReturnCheck->setChecked(!ReturnCheck->isHidden());

    // ReNotifyMoment gives visibility, enabledness and the moment; a disabled box is forced
    // checked, and FormShow leaves its check as is.
    reNotify_ = ReNotifyMoment(*item, days::Now(), InitParam);
    ReAlerm->setVisible(reNotify_.Visible);
    if (reNotify_.Visible)
        ReAlerm->setText(ReNotifyCaption(reNotify_.At));
    ReAlerm->setEnabled(reNotify_.Enabled);
    if (!reNotify_.Enabled)
        ReAlerm->setChecked(true);

    // The full texts are kept because FitLabel may show them cut short and needs the originals for
    // the tooltip and for later widths.
    texts_[0] = u"【件名】 "_qs + qtext::ToQ(item->Subject);
    texts_[1] = DateLine(*item);
    texts_[2] = u"【場所】 "_qs + qtext::ToQ(item->Place);
    Label1->setText(texts_[0]);
    Label2->setText(texts_[1]);
    Label3->setText(texts_[2]);

    exec();
    // Whatever closed the window, both ticks are stopped and the key filter is removed before
    // anything is written back.
    timer_->Stop();
    keyGuard_->Stop();
    qApp->removeEventFilter(this);

    // The item may have left the store while the window was open: it is
    // looked up again by its identity, and one no longer held is left alone.
    PEventData held = store ? store->FindById(id) : item;
    // The re-notify moment becomes the alarm time and Alarmed is cleared together with it.
    if (ReAlerm->isChecked() && held) {
        held->AlarmTime = reNotify_.At;
        held->Alarmed = false;
    }
    // Only a non-empty previous mail id is restored.
    if (ReturnCheck->isChecked() && !prevMailId.empty())
        variant.SetCurrentMail(prevMailId);
}

// Only non-spontaneous shows, those caused by show or exec, rerun FormShow; a show sent by the
// window system does not reset the countdown or the layout.
void TAlermForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Text wider than the budget is cut with a trailing ellipsis, a negative budget counting as zero.
// The full text becomes the tooltip only when it was cut. The label gets the shown width plus 2,
// at least 3 pixels.
void TAlermForm::FitLabel(QLabel* label, const QString& text, int width)
{
    const QFontMetrics fm(label->font());
    const QString shown = fm.horizontalAdvance(text) > width
        ? fm.elidedText(text, Qt::ElideRight, std::max(width, 0))
        : text;
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
    label->resize(std::max(fm.horizontalAdvance(shown), 1) + 2, fm.height());
}

void TAlermForm::FormShow()
{
    // The RepCheck setting applies only to an enabled, visible box; a hidden one ends up
    // unchecked.
    if (ReAlerm->isEnabled())
        ReAlerm->setChecked(InitParam.RepCheck && !ReAlerm->isHidden());
    // AutoClose minutes are clamped to 0..10 and turned into seconds, e.g. 3 gives 180; 0 means no
    // countdown.
    secondsLeft_ = std::clamp(InitParam.AutoClose, 0, 10) * 60;

    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors::ToQColor(InitParam.WinColor));
    pal.setColor(QPalette::WindowText, colors::ToQColor(InitParam.FontColor));
    setPalette(pal);
    const QColor fontColor = colors::ToQColor(InitParam.FontColor);
    for (QLabel* label : { Label1, Label2, Label3 })
        SetTextColor(label, fontColor);
    // Re-notify and the countdown are white, as on the default blue; on a
    // light window of the user's choosing white would not show: black there.
    const QColor hintColor = labelpaint::BlackOrWhiteOn(colors::ToQColor(InitParam.WinColor));
    SetTextColor(ReAlerm, hintColor);
    SetTextColor(TimeLabel, hintColor);

    // The width that shows every label whole, but never wider than the
    // screen: there the labels are cut short and show their text as a hint.
    auto natural = [](const QLabel* label, const QString& text) {
        return QFontMetrics(label->font()).horizontalAdvance(text) + 2;
    };
    // The widest line wins. With the button sizes set in the constructor, the button row alone
    // needs 100+24+2*70+10 = 274 pixels, more than kMinClientWidth. The subject line also leaves
    // room for the mail button at its right.
    int width = std::max({ Button1->width() + NoteBtn->width() + 2 * kButtonLeft + 10,
                           2 * ReturnCheck->x() + ReturnCheck->width(),
                           natural(Label1, texts_[0]) + 2 * Label1->x() + mailSend->width(),
                           natural(Label2, texts_[1]) + 2 * Label2->x(),
                           natural(Label3, texts_[2]) + 2 * Label3->x(), kMinClientWidth });
    const int screenWidth = forms::AvailableScreenWidth(this);
    // A non-positive screen width means no cap; the cap never goes below kMinClientWidth, e.g. a
    // 1024 pixel screen gives 1008.
    if (screenWidth > 0)
        width = std::min(width, std::max(kMinClientWidth, screenWidth - kFrameAllowance));
    // Each label is fitted to the same budget its natural width was measured against, so labels
    // are cut only when the screen cap applied.
    FitLabel(Label1, texts_[0], width - 2 * Label1->x() - mailSend->width());
    FitLabel(Label2, texts_[1], width - 2 * Label2->x());
    FitLabel(Label3, texts_[2], width - 2 * Label3->x());
    setFixedSize(width, kClientHeight);

    // Controls anchored to the right are moved once the final width is known; the acknowledge
    // button is centred.
    mailSend->move(width - mailSend->width(), mailSend->y());
    TimeLabel->move(width - TimeLabel->width() - 2, kClientHeight - TimeLabel->height() - 2);
    Button1->move((width - Button1->width()) / 2, Button1->y());
    NoteBtn->move(width - NoteBtn->width() - 10, NoteBtn->y());
    NoteBtn->setEnabled(!shown_.Memo.empty());
    // The re-notify box stops one pixel before the countdown so the two do not overlap, and keeps
    // a width of at least 1.
    ReAlerm->resize(std::max(TimeLabel->x() - 1, 1), ReAlerm->height());
    // The countdown stays blank until the first tick writes the time left.
    TimeLabel->clear();
    forms::CenterOnScreen(this);

    if (secondsLeft_ > 0)
        timer_->Start();
    // Keys reach the focused control before the window: they are held back
    // application-wide until the guard's first tick.
    qApp->installEventFilter(this);
    // The filter is installed before the guard starts, so keys are held from the moment of showing
    // until the guard's first tick.
    keyGuard_->Start();
    Button1->setFocus();
    raise();
    activateWindow();
}

// Each tick takes one second off and shows m:ss, e.g. 125 gives "2:05". At zero the countdown
// stops, ReNotifyAfterAutoClose decides the re-notify box, and the window accepts.
void TAlermForm::Timer1Timer()
{
    Guarded(this, [this] {
        --secondsLeft_;
        const int left = std::max(secondsLeft_, 0);
        TimeLabel->setText(QString::asprintf("%d:%2.2d", left / 60, left % 60));
        if (secondsLeft_ <= 0) {
            timer_->Stop();
            ReAlerm->setChecked(ReNotifyAfterAutoClose(reNotify_, InitParam));
            accept();
        }
    });
}

void TAlermForm::NoteBtnClick()
{
    Guarded(this, [this] {
        // The countdown pauses while the note is open. It resumes only if it was running, time
        // remains and this window is still visible. The note window is scoped so it is gone before
        // the countdown resumes.
        const bool running = timer_->Running();
        timer_->Stop();
        {
            TNoteForm note(this);
            note.ShowNote(shown_.Subject, shown_.Memo);
        }
        if (running && secondsLeft_ > 0 && isVisible())
            timer_->Start();
    });
}

void TAlermForm::mailSendClick()
{
    Guarded(this, [this] {
        TBuildVariant& variant = BuildVariant();
        if (mailSendTag_ == 1)
            variant.ReplyToCurrentMail();
        else
            variant.SendScheduleMail(std::string(), shown_, this);
    });
    // Outside the guard, so the window closes even when sending or replying failed.
    accept();
}

void TAlermForm::reject()
{
    // Escape and the close request count as acknowledgement; ShowAlarm does not look at the dialog
    // result.
    accept();
}

bool TAlermForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // While TakesKeys() is false, key presses, releases and shortcut overrides for widgets of
        // this window are consumed; keys for other windows pass on.
        if (!TakesKeys() && widget && widget->window() == this) {
            // An accepted override keeps the key from the shortcuts too.
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TAlermForm::keyPressEvent(QKeyEvent* event)
{
    // "Y" alone acknowledges, as "了解！(&Y)" promises.
    if (mnemonic::ClickButtonFor(this, event))
        return;
    // Keys that no button mnemonic takes get the dialog's usual handling.
    QDialog::keyPressEvent(event);
}

void TAlermForm::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The sunken client edge.
    QPainter p(this);
    // Drawn after the base paint so the sunken panel frames the whole client area.
    qDrawWinPanel(&p, rect(), palette(), true, nullptr);
}

void TAlermForm::mousePressEvent(QMouseEvent* event)
{
    // Buttons other than the left get the base handling.
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    // Pressing on the window's surface drags the window.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    dragging_ = true;
    // The offset from the frame's top-left corner keeps the window at the same place under the
    // pointer while dragging.
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TAlermForm::mouseMoveEvent(QMouseEvent* event)
{
    // Without a manual drag in progress, moves go to the base class.
    if (dragging_)
        move(event->globalPosition().toPoint() - dragOffset_);
    else
        QDialog::mouseMoveEvent(event);
}

void TAlermForm::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release ends a manual drag.
    dragging_ = false;
    QDialog::mouseReleaseEvent(event);
}
