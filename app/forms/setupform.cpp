/*
 * Builds a settings dialog from five tab pages, each a TSetupPage that creates its own controls in
 * its constructor, fills them from a TInitParam in Load and copies them back in Store.
 * TSetupForm::Execute loads every page from the global InitParam, runs the dialog modally and
 * stores every page back only when the dialog is accepted. The password, sender-list and kind
 * buttons act outside that cycle: they edit InitParam or the owner form at once, so Cancel does
 * not undo them. Parts that need a host mail client are hidden when BuildVariant reports none.
 */
#include "app/forms/setupform.h"

#include "app/forms/enterform.h"
#include "app/forms/formutil.h"
#include "app/forms/passwdform.h"
#include "app/forms/radiogroup.h"
#include "app/forms/userlistform.h"
#include "app/forms/variant.h"
#include "app/settings/consts.h"
#include "app/settingsqt/settingsqt.h"
#include "controls/btnlabel.h"
#include "controls/hotkeyedit.h"
#include "controls/spinbtns.h"
#include "gui/colors.h"
#include "gui/msgdlg.h"
#include "gui/qtext.h"
#include "gui/savablefield.h"
#include "platform/dialogframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

// One page of the dialog: fills its controls from the settings and writes
// them back.
class TSetupPage : public QWidget
{
public:
    using QWidget::QWidget;
    // Called before the dialog is shown; it must set every control the page owns, because the
    // constructors leave them at their widget defaults.
    virtual void Load(const TInitParam& settings) = 0;
    // Each page assigns only the fields named in its own body, and no two pages assign the same
    // field, so the order of the pages does not matter; fields no page assigns, such as SecretKey
    // and UserList, keep what they held.
    virtual void Store(TInitParam& settings) const = 0;
};

namespace {

// Returns the same pointer with its own type, so a fresh widget can be named and stored in one
// expression.
template<typename T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption)
{
    // Every factory below sets the object name before returning, so each control can be looked up
    // by the same name as its member.
    return Named(new QCheckBox(caption, parent), name);
}

QLineEdit* Edit(QWidget* parent, const char* name)
{
    // The edit passes through savable::Guard before it is handed back, so every line edit on the
    // pages gets that treatment.
    auto* edit = Named(new QLineEdit(parent), name);
    savable::Guard(edit);
    return edit;
}

TValueSpin* Spin(QWidget* parent, const char* name, int min, int max)
{
    // The range is set before the size is frozen below, so the size it takes can depend on the
    // range.
    auto* spin = Named(new TValueSpin(parent), name);
    spin->SetMin(min);
    spin->SetMax(max);
    // The spin box sizes itself; the layouts keep that size.
    spin->setFixedSize(spin->size());
    return spin;
}

THotKeyEdit* HotKey(QWidget* parent, const char* name)
{
    auto* edit = Named(new THotKeyEdit(parent), name);
    // Without a minimum width the hot-key field would shrink to fit the text it holds.
    edit->setMinimumWidth(150);
    return edit;
}

QGroupBox* Group(QWidget* parent, const QString& caption)
{
    return new QGroupBox(caption, parent);
}

// A label, the control it names and an optional text after it, in one row.
QHBoxLayout* Row(QWidget* parent, const QString& before, QWidget* control,
                 const QString& after = QString())
{
    auto* row = new QHBoxLayout;
    // An empty caption adds no label, so the control starts the row; the auto-close spin on the
    // alarm page relies on this.
    if (!before.isEmpty()) {
        auto* label = new QLabel(before, parent);
        label->setBuddy(control);
        row->addWidget(label);
    }
    row->addWidget(control);
    if (!after.isEmpty())
        row->addWidget(new QLabel(after, parent));
    // The trailing stretch keeps the label, control and after-text packed at the left when the
    // group is wider.
    row->addStretch(1);
    return row;
}

// The colour dialog for a swatch: after OK the swatch takes the colour.
void PickColor(TColorButton* swatch)
{
    // An empty result, as from Cancel, leaves the swatch's colour unchanged.
    if (const std::optional<QColor> chosen =
            msgdlg::ChooseColor(colors::ToQColor(swatch->Color()), swatch->window()))
        swatch->SetColor(colors::FromQColor(*chosen));
}

// The six colour swatches share one look and one click handler; their tag
// says which setting they show.
TColorButton* Swatch(QWidget* parent, const char* name, const QString& caption, int tag)
{
    // Tags run 0 to 5 over SchedColor, PhoneColor, MemoColor, FindColor, BackColor and
    // TodaysColor, in the order they are built.
    auto* swatch = Named(new TColorButton(parent), name);
    swatch->SetCaption(caption);
    swatch->SetAutoFontColor(false);
    swatch->SetDrawFocus(fbRect);
    swatch->SetDrawFrame(true);
    swatch->setMinimumSize(swatch->sizeHint());
    forms::SetTag(swatch, tag);
    // The connection's context is the swatch itself, so the lambda's captured pointer cannot
    // outlive the swatch it names.
    QObject::connect(swatch, &TColorButton::Clicked, swatch, [swatch] { PickColor(swatch); });
    return swatch;
}

// Converts a stored std::string to a QString through qtext::ToQ; the overload below goes the other
// way from a line edit's text.
QString Text(const std::string& sjis)
{
    return qtext::ToQ(sjis);
}

std::string Text(const QLineEdit* edit)
{
    return qtext::FromQ(edit->text());
}

// ---------------------------------------------------------------------------
// "全般"

class TGeneralPage : public TSetupPage
{
public:
    // Two columns: the window, display and hot-key groups on the left, which takes the extra
    // width, and the memo title and colour swatches on the right.
    explicit TGeneralPage(QWidget* parent) : TSetupPage(parent)
    {
        setObjectName(u"TabSheet1"_qs);
        auto* window = Group(this, u"予定表ウィンドウ"_qs);
        KalveroTitle = Edit(window, "KalveroTitle");
        StartWindow = Check(window, "StartWindow", u"起動時にウィンドウを表示"_qs);
        auto* windowBox = new QVBoxLayout(window);
        windowBox->addLayout(Row(window, u"タイトル"_qs, KalveroTitle));
        KalveroTitle->setMinimumWidth(170);
        windowBox->addWidget(StartWindow);

        auto* show = Group(this, u"表示"_qs);
        DispPhoneTab = Check(show, "DispPhoneTab", u"電話帳を表示"_qs);
        DispNoteTab = Check(show, "DispNoteTab", u"メモ帳を表示"_qs);
        DispFindTab = Check(show, "DispFindTab", u"検索タブ表示"_qs);
        ClockDisp = Check(show, "ClockDisp", u"ツールバーに時刻表示"_qs);
        DispTodoTab = Check(show, "DispTodoTab", u"ToDoタブ表示"_qs);
        auto* showGrid = new QGridLayout(show);
        showGrid->addWidget(DispPhoneTab, 0, 0);
        showGrid->addWidget(DispNoteTab, 1, 0);
        showGrid->addWidget(DispFindTab, 2, 0);
        showGrid->addWidget(ClockDisp, 0, 1);
        showGrid->addWidget(DispTodoTab, 1, 1);

        auto* keys = Group(this, u" ホットキー "_qs);
        Invoked = HotKey(keys, "Invoked");
        ResizeHotkey = HotKey(keys, "ResizeHotkey");
        auto* keyGrid = new QGridLayout(keys);
        auto* invokeLabel = new QLabel(u"Window表示・非表示"_qs, keys);
        invokeLabel->setBuddy(Invoked);
        auto* resizeLabel = new QLabel(u"サイズ変更　/　設定Window"_qs, keys);
        resizeLabel->setBuddy(ResizeHotkey);
        keyGrid->addWidget(invokeLabel, 0, 0);
        keyGrid->addWidget(Invoked, 0, 1);
        keyGrid->addWidget(resizeLabel, 1, 0);
        keyGrid->addWidget(ResizeHotkey, 1, 1);

        auto* memo = Group(this, u"メモ帳のタイトル"_qs);
        MemoTitle = Edit(memo, "MemoTitle");
        (new QVBoxLayout(memo))->addWidget(MemoTitle);

        auto* colours = Group(this, u"表示色"_qs);
        SchedColor = Swatch(colours, "SchedColor", u"予定リスト"_qs, 0);
        PhoneColor = Swatch(colours, "PhoneColor", u"電話帳"_qs, 1);
        MemoColor = Swatch(colours, "MemoColor", u"メモ"_qs, 2);
        FindColor = Swatch(colours, "FindColor", u"検索リスト"_qs, 3);
        auto* colourBox = new QVBoxLayout(colours);
        for (TColorButton* swatch : { SchedColor, PhoneColor, MemoColor, FindColor })
            colourBox->addWidget(swatch);
        colourBox->addStretch(1);

        auto* left = new QVBoxLayout;
        left->addWidget(window);
        left->addWidget(show);
        left->addWidget(keys);
        left->addStretch(1);
        auto* right = new QVBoxLayout;
        right->addWidget(memo);
        // The colour group takes the extra height of the right column; the stretch in its own box
        // keeps the four swatches at its top.
        right->addWidget(colours, 1);
        auto* page = new QHBoxLayout(this);
        page->addLayout(left, 1);
        page->addLayout(right);
    }

    void Load(const TInitParam& s) override
    {
        // Titles are stored as std::string and go through Text in both directions; the other
        // fields are copied as they are.
        KalveroTitle->setText(Text(s.Title));
        StartWindow->setChecked(s.ShowStart);
        DispPhoneTab->setChecked(s.PhoneTab);
        DispNoteTab->setChecked(s.NoteTab);
        DispFindTab->setChecked(s.FindTab);
        ClockDisp->setChecked(s.ClockDisp);
        DispTodoTab->setChecked(s.TodoTab);
        Invoked->SetHotKey(s.Invoke);
        ResizeHotkey->SetHotKey(s.Resize);
        MemoTitle->setText(Text(s.MemoTitle));
        SchedColor->SetColor(s.SchedColor);
        PhoneColor->SetColor(s.PhoneColor);
        MemoColor->SetColor(s.MemoColor);
        FindColor->SetColor(s.FindColor);
    }

    void Store(TInitParam& s) const override
    {
        s.Title = Text(KalveroTitle);
        s.ShowStart = StartWindow->isChecked();
        s.PhoneTab = DispPhoneTab->isChecked();
        s.NoteTab = DispNoteTab->isChecked();
        s.FindTab = DispFindTab->isChecked();
        s.ClockDisp = ClockDisp->isChecked();
        s.TodoTab = DispTodoTab->isChecked();
        // The hot keys are stored as the edits hold them; nothing here checks for two equal keys.
        s.Invoke = Invoked->HotKey();
        s.Resize = ResizeHotkey->HotKey();
        s.MemoTitle = Text(MemoTitle);
        s.SchedColor = SchedColor->Color();
        s.PhoneColor = PhoneColor->Color();
        s.MemoColor = MemoColor->Color();
        s.FindColor = FindColor->Color();
    }

private:
    QLineEdit* KalveroTitle;
    QCheckBox* StartWindow;
    QCheckBox* DispPhoneTab;
    QCheckBox* DispNoteTab;
    QCheckBox* DispFindTab;
    QCheckBox* ClockDisp;
    QCheckBox* DispTodoTab;
    THotKeyEdit* Invoked;
    THotKeyEdit* ResizeHotkey;
    QLineEdit* MemoTitle;
    TColorButton* SchedColor;
    TColorButton* PhoneColor;
    TColorButton* MemoColor;
    TColorButton* FindColor;
};

// ---------------------------------------------------------------------------
// "カレンダー"

class TCalendarPage : public TSetupPage
{
public:
    // The owner is held as a QPointer, so the kind button can test whether the schedule form still
    // exists before using it.
    TCalendarPage(QWidget* parent, QPointer<TSchedForm> owner)
        : TSetupPage(parent), owner_(std::move(owner))
    {
        setObjectName(u"TabSheet3"_qs);
        auto* fonts = Group(this, u"フォントと背景色"_qs);
        FontIndex = Named(new QComboBox(fonts), "FontIndex");
        FontIndex->addItems({ u"件名フォント"_qs, u"日付フォント"_qs, u"メモウィンドウ"_qs });
        SetFontBtn = Named(new QToolButton(fonts), "SetFontBtn");
        SetFontBtn->setText(u"Aa"_qs);
        QFont glyph = SetFontBtn->font();
        glyph.setBold(true);
        SetFontBtn->setFont(glyph);
        // The caption is left empty here; FontIndexChange writes it to match the chosen font.
        BackColor = Swatch(fonts, "BackColor", QString(), 4);
        // The swatch is also the sample of the chosen font on the calendar's
        // background, so it has room for a large one.
        BackColor->setMinimumSize(170, 44);
        TodaysColor = Swatch(fonts, "TodaysColor", u"当日色"_qs, 5);
        auto* fontRow = new QHBoxLayout;
        fontRow->addWidget(FontIndex, 1);
        fontRow->addWidget(SetFontBtn);
        auto* fontBox = new QVBoxLayout(fonts);
        fontBox->addLayout(fontRow);
        fontBox->addWidget(BackColor);
        fontBox->addWidget(TodaysColor);

        // Created in the order they stand, which Tab follows.
        StartWeek = Named(new TRadioGroup(u"開始曜日"_qs, this), "StartWeek");
        StartWeek->SetItems({ u"日曜"_qs, u"月曜"_qs });
        StartWeek->SetColumns(2);
        SecretDefine = forms::Button(this, u"パスワードの設定"_qs, u"SecretDefine"_qs);
        KindDef = forms::Button(this, u"分類設定"_qs, u"KindDef"_qs);

        auto* view = Group(this, u"表示設定"_qs);
        AutoTitle = Check(view, "AutoTitle", u"マーク・件名表示自動切替"_qs);
        DisplayTime = Check(view, "DisplayTime", u"開始時刻を付加する"_qs);
        DispEvent3 = Check(view, "DispEvent3", u"年数付きイベント表示"_qs);
        Reduced = Check(view, "Reduced", u"土・日を縮小表示する"_qs);
        DispWeekly = Check(view, "DispWeekly", u"週間予定で表示する"_qs);
        DateWidth = Spin(view, "DateWidth", 50, 200);
        DateBorder = Spin(view, "DateBorder", 0, 4);
        EventHint = Check(view, "EventHint", u"イベントをヒント表示"_qs);
        TodoHide = Check(view, "TodoHide", u"完了チェック項目を非表示"_qs);
        DispRokuyo = Check(view, "DispRokuyo", u"六曜を表示する"_qs);
        auto* viewBox = new QVBoxLayout(view);
        for (QCheckBox* check : { AutoTitle, DisplayTime, DispEvent3, Reduced, DispWeekly })
            viewBox->addWidget(check);
        auto* numbers = new QGridLayout;
        auto* widthLabel = new QLabel(u"日付列の幅"_qs, view);
        widthLabel->setBuddy(DateWidth);
        auto* borderLabel = new QLabel(u"日付境界線幅"_qs, view);
        borderLabel->setBuddy(DateBorder);
        numbers->addWidget(widthLabel, 0, 0);
        numbers->addWidget(DateWidth, 0, 1);
        numbers->addWidget(borderLabel, 1, 0);
        numbers->addWidget(DateBorder, 1, 1);
        numbers->setColumnStretch(2, 1);
        viewBox->addLayout(numbers);
        for (QCheckBox* check : { EventHint, TodoHide, DispRokuyo })
            viewBox->addWidget(check);

        auto* left = new QVBoxLayout;
        left->addWidget(fonts);
        left->addWidget(StartWeek);
        left->addWidget(SecretDefine);
        left->addWidget(KindDef);
        left->addStretch(1);
        auto* page = new QHBoxLayout(this);
        page->addLayout(left);
        page->addWidget(view, 1, Qt::AlignTop);

        // QComboBox::activated fires only on a user's choice, not on setCurrentIndex, which is why
        // Load calls FontIndexChange itself.
        connect(FontIndex, &QComboBox::activated, this, [this] { FontIndexChange(); });
        connect(SetFontBtn, &QToolButton::clicked, this, [this] { SetFontBtnClick(); });
        // The new password is written straight into the global InitParam.SecretKey, not into the
        // copy that Store fills, so it stays even if the setup dialog is cancelled.
        connect(SecretDefine, &QPushButton::clicked, this,
                [this] { TPasswdForm::ChangePassword(InitParam.SecretKey, window()); });
        connect(KindDef, &QPushButton::clicked, this, [this] {
            // Either pointer can be null, the first after the owner form is destroyed; the click
            // then does nothing.
            if (owner_ && owner_->EnterForm)
                owner_->EnterForm->EditKinds(window());
        });
    }

    void Load(const TInitParam& s) override
    {
        // The fonts live only in fonts_, in the order of the combo box items: 0 subject, 1 date, 2
        // memo window.
        fonts_ = { s.EventFont, s.DateFont, s.MemoFont };
        BackColor->SetColor(s.BackColor);
        TodaysColor->SetColor(s.TodayColor);
        AutoTitle->setChecked(s.AutoTitle);
        DisplayTime->setChecked(s.TimeDisp);
        // The box shows NoEvent as it is stored, not inverted.
        DispEvent3->setChecked(s.NoEvent);
        Reduced->setChecked(s.ReduceDay);
        DispWeekly->setChecked(s.WeeklyDisp);
        DateWidth->SetValue(s.DateColumn);
        DateBorder->SetValue(s.DateBorder);
        EventHint->setChecked(s.EventHint);
        TodoHide->setChecked(s.HideDone);
        DispRokuyo->setChecked(s.DispRokuyo);
        // Sets which of the two start-of-week items is chosen, before the first font sample is
        // drawn.
        StartWeek->SetItemIndex(s.StartOfWeek);
        // Selecting the first font and redrawing explicitly puts the subject font on the
        // background swatch, whatever was chosen before the dialog last closed.
        FontIndex->setCurrentIndex(0);
        FontIndexChange();
    }

    void Store(TInitParam& s) const override
    {
        s.EventFont = fonts_[0];
        s.DateFont = fonts_[1];
        s.MemoFont = fonts_[2];
        s.BackColor = BackColor->Color();
        s.TodayColor = TodaysColor->Color();
        s.AutoTitle = AutoTitle->isChecked();
        s.TimeDisp = DisplayTime->isChecked();
        s.NoEvent = DispEvent3->isChecked();
        s.ReduceDay = Reduced->isChecked();
        s.WeeklyDisp = DispWeekly->isChecked();
        s.DateColumn = DateWidth->Value();
        s.DateBorder = DateBorder->Value();
        s.EventHint = EventHint->isChecked();
        s.HideDone = TodoHide->isChecked();
        s.DispRokuyo = DispRokuyo->isChecked();
        // ItemIndex is -1 when no item is chosen; max turns that into 0, the first item, so the
        // stored value is always 0 or 1.
        s.StartOfWeek = std::max(0, StartWeek->ItemIndex());
    }

private:
    // The subject and date fonts show on the background swatch, as they
    // will on the calendar; the memo font has no sample there.
    void FontIndexChange()
    {
        const int index = FontIndex->currentIndex();
        // For index 2 (memo window) or -1 the swatch keeps the caption and font of the last sample
        // shown.
        if (index != 0 && index != 1)
            return;
        BackColor->SetCaption(index == 0 ? u"予定・背景色"_qs : u"1,2,3,..."_qs);
        // Index is 0 or 1 here, so the cast and the lookup stay inside the three-element array.
        const TFontRec& font = fonts_[static_cast<std::size_t>(index)];
        // The sample uses both the record's font and its colour, so the swatch shows the text as
        // it will look on the chosen background.
        BackColor->setFont(settingsqt::ToQFont(font));
        BackColor->SetFontColor(font.Color);
    }

    // The calendar draws its texts plain: a style chosen in the dialog is
    // dropped. Character set and colour are not the dialog's to change.
    void SetFontBtnClick()
    {
        const int index = FontIndex->currentIndex();
        // Guards against -1, which the combo box reports with no current item, before the index is
        // cast to size_t.
        if (index < 0 || index > 2)
            return;
        TFontRec& font = fonts_[static_cast<std::size_t>(index)];
        const std::optional<QFont> chosen = msgdlg::ChooseFont(settingsqt::ToQFont(font), window());
        if (!chosen)
            return;
        // The dialog's result is merged into the existing record rather than replacing it, then
        // its style is cleared as the comment above says.
        settingsqt::FromQFont(*chosen, font);
        font.Style = 0;
        // Redraws the sample; for the memo font this returns early, since that font has no sample.
        FontIndexChange();
    }

    QPointer<TSchedForm> owner_;
    // Working copy of the three fonts; the font button edits it and Store copies it back.
    std::array<TFontRec, 3> fonts_;
    QComboBox* FontIndex;
    QToolButton* SetFontBtn;
    TColorButton* BackColor;
    TColorButton* TodaysColor;
    QCheckBox* AutoTitle;
    QCheckBox* DisplayTime;
    QCheckBox* DispEvent3;
    QCheckBox* Reduced;
    QCheckBox* DispWeekly;
    TValueSpin* DateWidth;
    TValueSpin* DateBorder;
    QCheckBox* EventHint;
    QPushButton* SecretDefine;
    QCheckBox* TodoHide;
    QCheckBox* DispRokuyo;
    TRadioGroup* StartWeek;
    QPushButton* KindDef;
};

// ---------------------------------------------------------------------------
// "インポート"

class TImportPage : public TSetupPage
{
public:
    explicit TImportPage(QWidget* parent) : TSetupPage(parent)
    {
        setObjectName(u"TabSheet2"_qs);
        TBuildVariant& variant = BuildVariant();
        // The group's caption comes from the build variant in program builds; otherwise it is a
        // fixed text.
        AutoEnter =
            Named(new TRadioGroup(
                      variant.IsProgram() ? variant.AutoPickupCaption() : u"受信時の動作"_qs, this),
                  "AutoEnter");
        QStringList items { u"登録しない"_qs, u"全て登録"_qs };
        // Trusted senders are a matter of mails that arrive.
        if (variant.HasHostMail())
            items << u"差出人指定"_qs;
        // Two items without a host mail client, three with one; only the third enables the sender
        // button.
        AutoEnter->SetItems(items);
        AutoEnter->SetColumns(3);
        Button1 = forms::Button(this, u"差出人設定"_qs, u"Button1"_qs);
        NoScanField = Check(this, "NoScanField",
                            u"コンテキストメニュー表示でインポートメールかを調べない"_qs);
        AlermReject = Check(this, "AlermReject", u"アラーム指定があっても登録しない"_qs);
        auto* page = new QVBoxLayout(this);
        page->addWidget(AutoEnter);
        auto* buttonRow = new QHBoxLayout;
        buttonRow->addStretch(1);
        buttonRow->addWidget(Button1);
        page->addLayout(buttonRow);
        page->addWidget(NoScanField);
        page->addWidget(AlermReject);
        page->addStretch(1);

        connect(AutoEnter, &TRadioGroup::Click, this, [this] { AutoEnterClick(); });
        connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
        // Runs once at construction so the sender button's state matches the group before any
        // click.
        AutoEnterClick();
    }

    void Load(const TInitParam& s) override
    {
        // A choice this build does not offer shows as the nearest it does
        // (registering from trusted senders only is registering all where
        // there are no senders to trust).
        AutoEnter->SetItemIndex(std::clamp(s.AutoPickup, 0, AutoEnter->Count() - 1));
        NoScanField->setChecked(s.NoScanField);
        AlermReject->setChecked(s.AlermReject);
        // SetItemIndex does not run the group's Click handler here, so the button state is
        // refreshed by hand.
        AutoEnterClick();
    }

    void Store(TInitParam& s) const override
    {
        // An empty choice (-1) is stored as 0, the first item.
        s.AutoPickup = std::max(0, AutoEnter->ItemIndex());
        s.NoScanField = NoScanField->isChecked();
        s.AlermReject = AlermReject->isChecked();
    }

private:
    // Index 2 exists only when the sender item was added, so without host mail the button stays
    // disabled.
    void AutoEnterClick() { Button1->setEnabled(AutoEnter->ItemIndex() == 2); }

    void Button1Click()
    {
        // The list dialog is modal and lives on the stack; its result goes straight into
        // InitParam.UserList, so the setup dialog's Cancel does not undo it.
        TUserListForm form(window());
        form.SetListText(InitParam.UserList);
        if (form.exec() == QDialog::Accepted)
            InitParam.UserList = form.ListText();
    }

    TRadioGroup* AutoEnter;
    QPushButton* Button1;
    QCheckBox* NoScanField;
    QCheckBox* AlermReject;
};

// ---------------------------------------------------------------------------
// "アラーム"

class TAlarmPage : public TSetupPage
{
public:
    explicit TAlarmPage(QWidget* parent) : TSetupPage(parent)
    {
        setObjectName(u"TabSheet4"_qs);
        auto* window = Group(this, u"アラームウィンドウ"_qs);
        AlermColor = Named(new TButtonLabel(window), "AlermColor");
        AlermColor->SetCaption(u"背景色"_qs);
        AlermColor->SetBorderWidth(4);
        AlermFont = Named(new TButtonLabel(window), "AlermFont");
        AlermFont->SetCaption(u"文字色"_qs);
        // Tab stop and focus rectangle make both labels reachable and visibly focused from the
        // keyboard, as buttons would be.
        for (TButtonLabel* label : { AlermColor, AlermFont }) {
            label->SetAlignment(taCenter);
            label->SetLayout(tlCenter);
            label->SetTabStop(true);
            label->SetDrawFocusRect(true);
        }
        auto* windowBox = new QHBoxLayout(window);
        windowBox->addWidget(AlermColor);
        windowBox->addWidget(AlermFont);

        auto* again = Group(this, u"再通知の間隔は"_qs);
        // Repeat interval from 1 to 168.
        AlermInterval = Spin(again, "AlermInterval", 1, 168);
        // The two radio buttons share one parent group box, so Qt makes them mutually exclusive
        // without a button group.
        DoNext = Named(new QRadioButton(u"時間後"_qs, again), "DoNext");
        BelongTime = Named(new QRadioButton(u"アラーム指定の単位に従う"_qs, again), "BelongTime");
        auto* againBox = new QVBoxLayout(again);
        auto* intervalRow = new QHBoxLayout;
        intervalRow->addWidget(AlermInterval);
        intervalRow->addWidget(DoNext);
        intervalRow->addStretch(1);
        againBox->addLayout(intervalRow);
        againBox->addWidget(BelongTime);

        auto* close = Group(this, u"自動クローズ"_qs);
        // Auto-close from 0 to 10, shown with a unit after the spin and no label before it.
        AutoClose = Spin(close, "AutoClose", 0, 10);
        ReAlerm = Check(close, "ReAlerm", u"自動クローズしたら再通知する"_qs);
        auto* closeBox = new QVBoxLayout(close);
        closeBox->addLayout(Row(close, QString(), AutoClose, u"分後"_qs));
        closeBox->addWidget(ReAlerm);

        AlermDefault = Check(this, "AlermDefault", u"再通知をデフォルトにする"_qs);
        ReplyMail = Check(this, "ReplyMail", u"メール送信でリンクメールの返信を作成する"_qs);
        // Without a host mail client there is no linked mail to reply to.
        if (!BuildVariant().HasHostMail())
            ReplyMail->setVisible(false);

        auto* page = new QVBoxLayout(this);
        page->addWidget(window);
        auto* middle = new QHBoxLayout;
        middle->addWidget(again, 1);
        middle->addWidget(close, 1);
        page->addLayout(middle);
        page->addWidget(AlermDefault);
        page->addWidget(ReplyMail);
        page->addStretch(1);

        connect(AlermColor, &TButtonLabel::Clicked, this, [this] { AlermColorClick(); });
        connect(AlermFont, &TButtonLabel::Clicked, this, [this] { AlermFontClick(); });
    }

    void Load(const TInitParam& s) override
    {
        // Sets both swatches' background, and the first one's inverted caption colour, in one
        // step.
        ShowBackground(s.WinColor);
        AlermFont->SetFontColor(s.FontColor);
        AlermInterval->SetValue(s.Interval);
        // Both buttons are set explicitly: AlermUnit true chooses DoNext, false chooses
        // BelongTime; Store reads only DoNext.
        DoNext->setChecked(s.AlermUnit);
        BelongTime->setChecked(!s.AlermUnit);
        AutoClose->SetValue(s.AutoClose);
        ReAlerm->setChecked(s.RepAlerm);
        AlermDefault->setChecked(s.RepCheck);
        // Hidden without a host and then off, so that it is stored as 0.
        ReplyMail->setChecked(s.ReplyMail && BuildVariant().HasHostMail());
    }

    void Store(TInitParam& s) const override
    {
        // Only the first swatch's background and the second swatch's text colour are stored; the
        // second swatch's background merely mirrors the first.
        s.WinColor = AlermColor->Color();
        s.FontColor = AlermFont->FontColor();
        s.Interval = AlermInterval->Value();
        s.AlermUnit = DoNext->isChecked();
        s.AutoClose = AutoClose->Value();
        s.RepAlerm = ReAlerm->isChecked();
        s.RepCheck = AlermDefault->isChecked();
        s.ReplyMail = ReplyMail->isChecked();
    }

private:
    // The background swatch writes its caption in the inverse colour, so
    // that it stays readable; a system colour (the default is one) is
    // inverted by its RGB value. The text-colour swatch shows the alarm's
    // text on this background.
    void ShowBackground(TColor color)
    {
        AlermColor->SetColor(color);
        // The inverse keeps the caption readable on any background: 0x336699 gives 0xCC9966, and
        // white 0xFFFFFF gives black. The mask drops the high byte that ~ sets.
        AlermColor->SetFontColor(~colors::ToRgb(color, palette()) & 0xFFFFFF);
        // The text-colour swatch gets the same background, so its sample matches the alarm window.
        AlermFont->SetColor(color);
    }

    void AlermColorClick()
    {
        if (const std::optional<QColor> chosen =
                msgdlg::ChooseColor(colors::ToQColor(AlermColor->Color()), window()))
            ShowBackground(colors::FromQColor(*chosen));
    }

    void AlermFontClick()
    {
        if (const std::optional<QColor> chosen =
                msgdlg::ChooseColor(colors::ToQColor(AlermFont->FontColor()), window()))
            AlermFont->SetFontColor(colors::FromQColor(*chosen));
    }

    TButtonLabel* AlermColor;
    TButtonLabel* AlermFont;
    TValueSpin* AlermInterval;
    QRadioButton* DoNext;
    QRadioButton* BelongTime;
    TValueSpin* AutoClose;
    QCheckBox* ReAlerm;
    QCheckBox* AlermDefault;
    QCheckBox* ReplyMail;
};

// ---------------------------------------------------------------------------
// "予定通知"

class TQuickMemoPage : public TSetupPage
{
public:
    explicit TQuickMemoPage(QWidget* parent) : TSetupPage(parent)
    {
        setObjectName(u"TabSheet5"_qs);
        auto* group = Group(this, u"QuickMemoで通知"_qs);
        QuickMemo = Check(group, "QuickMemo", u"予定を書き込む"_qs);
        // Days ahead, from 0 to 7.
        DateCount = Spin(group, "DateCount", 0, 7);
        // Goes down to -1 because two values have special meanings, which the label added below
        // the row explains.
        MemoLimits = Spin(group, "MemoLimits", -1, 100);
        ClearMemo = Check(group, "ClearMemo", u"メモを全部クリアしてから書込む"_qs);
        NoSched = Check(group, "NoSched", u"予定が無い日は書込まない"_qs);
        auto* box = new QVBoxLayout(group);
        box->addWidget(QuickMemo);
        box->addLayout(Row(group, u"当日から"_qs, DateCount, u"日後まで"_qs));
        box->addLayout(Row(group, u"メモの文字数制限"_qs, MemoLimits, u"文字分"_qs));
        box->addWidget(new QLabel(u"（0 は制限なし、 -1 は１行目のみ）"_qs, group));
        box->addWidget(ClearMemo);
        box->addWidget(NoSched);
        auto* page = new QVBoxLayout(this);
        page->addWidget(group);
        page->addStretch(1);

        // toggled also fires when Load calls setChecked, but not when the value is unchanged, so
        // Load still calls the handler itself.
        connect(QuickMemo, &QCheckBox::toggled, this, [this] { QuickMemoClick(); });
    }

    void Load(const TInitParam& s) override
    {
        QuickMemo->setChecked(s.QuickMemo);
        DateCount->SetValue(s.DayCount);
        MemoLimits->SetValue(s.MemoLimit);
        ClearMemo->setChecked(s.MemoClear);
        NoSched->setChecked(s.NoMemoSched);
        // Brings the enabled state of the dependent controls in line with the loaded check box.
        QuickMemoClick();
    }

    void Store(TInitParam& s) const override
    {
        s.QuickMemo = QuickMemo->isChecked();
        s.DayCount = DateCount->Value();
        s.MemoLimit = MemoLimits->Value();
        s.MemoClear = ClearMemo->isChecked();
        s.NoMemoSched = NoSched->isChecked();
    }

private:
    void QuickMemoClick()
    {
        const bool on = QuickMemo->isChecked();
        // The three controls that depend on the check box, plus NoSched, are enabled only while it
        // is checked; their values are stored either way.
        for (QWidget* control :
             std::initializer_list<QWidget*> { ClearMemo, DateCount, MemoLimits, NoSched })
            control->setEnabled(on);
    }

    QCheckBox* QuickMemo;
    TValueSpin* DateCount;
    TValueSpin* MemoLimits;
    QCheckBox* ClearMemo;
    QCheckBox* NoSched;
};

} // namespace

// ---------------------------------------------------------------------------

TSetupForm::TSetupForm(TSchedForm* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"SetupForm"_qs);
    dialogframe::WithoutBorderIcons(this);
    setWindowTitle(u"Miradelの設定"_qs);

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    // The order of pages_ fixes the tab order, the captions below, and the order of Load and
    // Store; index 4 is the quick-memo page.
    pages_ = { new TGeneralPage(PageControl1), new TCalendarPage(PageControl1, owner),
               new TImportPage(PageControl1), new TAlarmPage(PageControl1),
               new TQuickMemoPage(PageControl1) };
    const QString captions[] = { u"全般"_qs, u"カレンダー"_qs, u"インポート"_qs, u"アラーム"_qs,
                                 u"予定通知"_qs };
    for (std::size_t i = 0; i < pages_.size(); ++i)
        PageControl1->addTab(pages_[i], captions[i]);
    // The day digest is written into the host's mailbox.
    if (!BuildVariant().HasHostMail())
        PageControl1->setTabVisible(4, false);
    PageControl1->setCurrentIndex(0);

    VersionLabel = Named(new QLabel(this), "VersionLabel");
    VersionLabel->setText(Text(strconst::ProductName()) + u" v"_qs + Text(strconst::Version()) +
                          Text(strconst::AboutLine()));
    VersionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* buttons =
        forms::OkCancelRow(this, OKButton, u"OKButton"_qs, CancelButton, u"CancelButton"_qs);
    // The label takes the room of the row's leading stretch.
    delete buttons->takeAt(0);
    // Stretch factor 1 lets the version label fill the width left of the buttons, right-aligned
    // against them.
    buttons->insertWidget(0, VersionLabel, 1);

    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1);
    main->addLayout(buttons);
    // The dialog takes the size of its contents and cannot be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Only OK is connected here; accepting is what makes Execute store the pages.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TSetupForm::~TSetupForm() = default;

void TSetupForm::LoadFrom(const TInitParam& settings)
{
    // Runs every page's Load, hidden pages included.
    for (TSetupPage* page : pages_)
        page->Load(settings);
}

void TSetupForm::StoreTo(TInitParam& settings) const
{
    for (TSetupPage* page : pages_)
        page->Store(settings);
}

bool TSetupForm::Execute()
{
    // Loading just before exec means every run starts from the current InitParam, discarding edits
    // left from an earlier cancelled run.
    LoadFrom(InitParam);
    if (exec() != QDialog::Accepted)
        return false;
    // Reached only on accept; Store then overwrites each field that a page owns.
    StoreTo(InitParam);
    return true;
}

void TSetupForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the dialog on each show, after the base class has handled the event.
    forms::CenterOnScreen(this);
    raise();
    activateWindow();
    // Focus starts on Cancel once the window has been raised and activated.
    CancelButton->setFocus(Qt::ActiveWindowFocusReason);
}
