/*
 * The main calendar window assembles its actions, menus, tool bars, the scheduler view with its
 * caption and two docking tool windows. It also sets up timers, hot keys, a clipboard watch and,
 * in builds where closing ends the program, a tray icon. FormCreate then runs the start-up in
 * separate stages through Step, which hands each to gui::Guarded; the stages report failure by
 * throwing. A one-second timer draws the clock and checks alarms once per minute. Closing, the
 * Quit event and FormDestroy store window state into InitParam once, under windowStateTaken_.
 */
#include "app/forms/schedform.h"

#include "app/datapaths.h"
#include "app/forms/alermform.h"
#include "app/forms/enterform.h"
#include "app/forms/formutil.h"
#include "app/forms/listwindow.h"
#include "app/forms/memoform.h"
#include "app/forms/setupform.h"
#include "app/forms/toolimages.h"
#include "app/forms/variant.h"
#include "app/settings/initparam.h"
#include "app/settingsqt/settingsqt.h"
#include "controls/bevlabel.h"
#include "controls/btnlabel.h"
#include "controls/customdock.h"
#include "core/files.h"
#include "core/sjis.h"
#include "gui/application.h"
#include "gui/colors.h"
#include "gui/guards.h"
#include "gui/menukey.h"
#include "gui/msgdlg.h"
#include "gui/qtext.h"
#include "gui/screens.h"
#include "platform/clipboard.h"
#include "platform/hotkeys.h"
#include "platform/tray.h"
#include "view/wscheduler.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <stdexcept>

// Points at the one live form: set first thing in the constructor, cleared in the destructor only
// while it still points here, and nulled by QPointer when the object goes.
QPointer<TSchedForm> SchedForm;

// A function-local static, built on first use; its Setup and Alarm hooks, when set, stand in for
// the built-in setup dialog and alarm window.
TSchedFormDialogs& SchedFormDialogs()
{
    static TSchedFormDialogs dialogs;
    return dialogs;
}

namespace {

constexpr int kDefaultWidth = 520;
constexpr int kDefaultHeight = 420;

// Text and WindowText both take the colour, so the font's colour shows whether the widget draws as
// an edit or as a label.
void SetFont(QWidget* widget, const TFontRec& font)
{
    widget->setFont(settingsqt::ToQFont(font));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, settingsqt::FontColor(font));
    palette.setColor(QPalette::WindowText, settingsqt::FontColor(font));
    widget->setPalette(palette);
}

// Stops a timer for the lifetime of the object and starts it again on every
// way out (the timer may have gone with its window meanwhile).
class TimerPause
{
public:
    // wasActive_ is read before stop(), so a timer that was already stopped stays stopped
    // afterwards.
    explicit TimerPause(QTimer* timer) : timer_(timer), wasActive_(timer && timer->isActive())
    {
        if (timer_)
            timer_->stop();
    }
    ~TimerPause()
    {
        if (timer_ && wasActive_)
            timer_->start();
    }
    TimerPause(const TimerPause&) = delete;
    TimerPause& operator=(const TimerPause&) = delete;

private:
    QPointer<QTimer> timer_;
    bool wasActive_;
};

// Rounds down, also below zero, so every second of a minute maps to the same number: 125 gives 2,
// -1 gives -1, -60 gives -1 and -61 gives -2.
std::int64_t MinuteOf(days::Moment m)
{
    return m >= 0 ? m / 60 : -((-m + 59) / 60);
}

std::string FaultText(schedrecord::Fault fault)
{
    switch (fault) {
    case schedrecord::Fault::FieldCount:
        return SJ("項目の数が正しくありません");
    case schedrecord::Fault::Repeat:
        return SJ("繰り返しの指定が読めません");
    case schedrecord::Fault::Flags:
        return SJ("フラグが数値ではありません");
    case schedrecord::Fault::Alarm:
        return SJ("アラームの指定が読めません");
    case schedrecord::Fault::Date:
        return SJ("日付が読めません");
    }
    // Reached only for a value no case names; it gives an empty text.
    return {};
}

std::string FileNameOf(const std::string& path)
{
    // Keeps what follows the directory part that files::DirName returns.
    return path.substr(files::DirName(path).size());
}

} // namespace

// ---------------------------------------------------------------------------
// Creation

TSchedForm::TSchedForm(QWidget* parent) : QMainWindow(parent)
{
    // Set before anything else is built, so code run during construction already finds the form
    // through SchedForm.
    SchedForm = this;
    setObjectName(QStringLiteral("SchedForm"));
    screens::KeepOnScreen(this);
    // An application-wide filter, so eventFilter also sees the Quit event sent to the application
    // object.
    QCoreApplication::instance()->installEventFilter(this);
    CreateComponents();
    FormCreate();
}

TSchedForm::~TSchedForm()
{
    FormDestroy();
    if (SchedForm == this)
        SchedForm = nullptr;
}

void TSchedForm::CreateComponents()
{
    CreateActions();
    CreateMenus();
    CreateToolBars();

    CalendarPanel = new QWidget(this);
    CalendarPanel->setObjectName(QStringLiteral("CalendarPanel"));
    auto* layout = new QVBoxLayout(CalendarPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar2);
    Calendar = new TWScheduler(CalendarPanel);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    layout->addWidget(Calendar, 1);
    TitleCaption = new TBevelLabel(CalendarPanel);
    TitleCaption->setObjectName(QStringLiteral("TitleCaption"));
    TitleCaption->SetBevelInner(bvNone);
    TitleCaption->SetBevelOuter(bvLowered);
    TitleCaption->SetTextBorder(4);
    TitleCaption->SetLayout(tlCenter);
    TitleCaption->setMinimumHeight(QFontMetrics(TitleCaption->font()).height() + 8);
    layout->addWidget(TitleCaption);
    setCentralWidget(CalendarPanel);

    // The calendar reports through plain callbacks that hold this; its alarm, contents and date
    // changes go to the form's handlers.
    Calendar->OnAlerm = [this](TWScheduler* sender, PEventData item) {
        CalendarAlerm(sender, item);
    };
    Calendar->OnChange = [this](TWScheduler*) { CalendarChange(); };
    Calendar->OnChangeDate = [this](TWScheduler*) { CalendarChangeDate(); };

    CreateDocks();
    ConnectItemCommands();

    // Started only at the end of FormCreate; each tick draws the clock and checks for a new
    // minute.
    AlermTimer1 = new QTimer(this);
    AlermTimer1->setObjectName(QStringLiteral("AlermTimer1"));
    AlermTimer1->setInterval(1000);
    connect(AlermTimer1, &QTimer::timeout, this, &TSchedForm::AlermTimer1Timer);

    // The hot key back end may be missing; SetHotKey and ReleaseHotKeys do nothing without it.
    hotKeys_ = hotkeys::CreateBackend();
    connect(hotKeys_.get(), &hotkeys::THotKeyBackend::Activated, this,
            [this](int id) { DoHotKey(id); });

    clipWatch_ = new clipboard::TWatch(this);
    connect(clipWatch_, &clipboard::TWatch::Changed, this,
            [this] { gui::Guarded([this] { ClipboardChanged(); }, this); });
    connect(PImport, &QAction::triggered, this,
            [this] { gui::Guarded([this] { ImportFromClipboard(); }, this); });

    // CreateToolBars set NoContextMenu on the window; this later call overrides it, so a right
    // click on the window opens OptPopup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { OptPopup->popup(mapToGlobal(pos)); });
    // The viewport filter starts this single-shot timer on each tooltip event. A second later, if
    // the tooltip is still up and the cursor still over the cells, a fresh ToolTip event at the
    // cursor's current place is sent to the viewport.
    hintTimer_ = new QTimer(this);
    hintTimer_->setSingleShot(true);
    hintTimer_->setInterval(1000);
    connect(hintTimer_, &QTimer::timeout, this, [this] {
        QWidget* viewport = Calendar->viewport();
        const QPoint local = viewport->mapFromGlobal(QCursor::pos());
        if (!QToolTip::isVisible() || !viewport->rect().contains(local))
            return;
        QHelpEvent help(QEvent::ToolTip, local, QCursor::pos());
        QCoreApplication::sendEvent(viewport, &help);
    });
    Calendar->viewport()->installEventFilter(this);
    // Right clicks on the calendar open the same OptPopup as the window.
    Calendar->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both the mouse and the menu key give the place in the cells' (the
    // viewport's) coordinates.
    connect(Calendar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { OptPopup->popup(Calendar->viewport()->mapToGlobal(pos)); });
    gui::WatchMenuKey(this);
    CreateViewHandlers();
}

// A negative image index leaves the action without an icon.
QAction* TSchedForm::NewAction_(const char* name, const QString& text, int image)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    if (image >= 0)
        toolimages::SetImage(action, image);
    return action;
}

void TSchedForm::CreateActions()
{
    EditAction = NewAction_("EditAction", u"編集"_qs, toolimages::Edit);
    DelAction = NewAction_("DelAction", u"削除"_qs, toolimages::Delete);
    NewAction = NewAction_("NewAction", u"新規予定"_qs, toolimages::New);
    CopyAction = NewAction_("CopyAction", u"予定をコピー"_qs, toolimages::Copy);
    PasteAction = NewAction_("PasteAction", u"予定を貼付け"_qs, toolimages::Paste);
    CutAction = NewAction_("CutAction", u"切り取り"_qs, toolimages::Cut);
    GridAction = NewAction_("GridAction", u"週間表示"_qs, toolimages::MonthGrid);
    GridAction->setCheckable(true);
    PrivAction = NewAction_("PrivAction", u"個人予定表示"_qs, toolimages::PersonalShown);
    WorkAction = NewAction_("WorkAction", u"会社予定表示"_qs, toolimages::CompanyShown);
    CloseAction = NewAction_("CloseAction", u"閉じる(&X)"_qs, toolimages::Close);
    SetupAction = NewAction_("SetupAction", u"オプション..."_qs, toolimages::Setup);
    // Tags on these two actions start at 0; LoadWindowSettings later sets each to 0 or 1 from the
    // calendar's kind mask and moves the image by the same amount.
    forms::SetTag(PrivAction, 0);
    forms::SetTag(WorkAction, 0);

    connect(GridAction, &QAction::triggered, this,
            [this] { gui::Guarded([this] { GridTypeClick(); }, this); });
    connect(CloseAction, &QAction::triggered, this, [this] { CloseActionExecute(); });
    connect(SetupAction, &QAction::triggered, this,
            [this] { gui::Guarded([this] { SetupActionExecute(); }, this); });
}

void TSchedForm::CreateMenus()
{
    // Each submenu's own action is named after the menu with "Item" added, so both can be found by
    // name.
    auto subMenu = [this](QMenu* parent, const char* name, const QString& title) {
        QMenu* menu = parent->addMenu(title);
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("Item"));
        return menu;
    };
    auto item = [this](QMenu* parent, const char* name, const QString& text, bool checkable) {
        QAction* action = parent->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(checkable);
        return action;
    };

    OptPopup = new QMenu(this);
    OptPopup->setObjectName(QStringLiteral("OptPopup"));
    // NNewEvent and NPaste are the same action objects as NewAction and PasteAction, not copies.
    NNewEvent = NewAction;
    OptPopup->addAction(NewAction);
    NEvent = subMenu(OptPopup, "NEvent", u"予定の編集..."_qs);
    NDelete = subMenu(OptPopup, "NDelete", u"予定の削除..."_qs);
    NCopy = subMenu(OptPopup, "NCopy", u"予定をコピー..."_qs);
    NPaste = PasteAction;
    OptPopup->addAction(PasteAction);
    N2 = OptPopup->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    QuickLink = subMenu(OptPopup, "QuickLink", u"Quickメールリンク..."_qs);
    SendTo = subMenu(OptPopup, "SendTo", u"メール送信..."_qs);
    PImport = item(OptPopup, "PImport", u"クリップボードからインポート"_qs, false);
    // Hidden until FormCreate shows it for builds whose variant imports from the clipboard.
    PImport->setVisible(false);
    OptPopup->addSeparator();
    N8 = subMenu(OptPopup, "N8", u"カレンダー表示"_qs);
    NAutoMark = item(N8, "NAutoMark", u"件名/マーク切替"_qs, true);
    NBegTime = item(N8, "NBegTime", u"開始時刻"_qs, true);
    NSecret = item(N8, "NSecret", u"シークレットデータ"_qs, true);
    NEvent3 = item(N8, "NEvent3", u"年数付きイベント"_qs, true);
    NEventHint = item(N8, "NEventHint", u"イベントをヒント表示"_qs, true);
    N_Todo = item(N8, "N_Todo", u"完了項目を非表示"_qs, true);
    OptPopup->addSeparator();
    OptPopup->addAction(SetupAction);
    OptPopup->addAction(CloseAction);

    EditPopup = new QMenu(this);
    EditPopup->setObjectName(QStringLiteral("EditPopup"));
    EditPopup->addAction(EditAction);
    EditPopup->addAction(DelAction);
    EditPopup->addAction(CopyAction);
    EditPopup->addAction(PasteAction);
    EditPopup->addSeparator();
    N_Check = item(EditPopup, "N_Check", u"完了チェック"_qs, true);

    DispPriority = new QMenu(this);
    DispPriority->setObjectName(QStringLiteral("DispPriority"));
    forms::SetTag(DispPriority, -1);
    // An exclusive group, so at most one priority level is checked at a time.
    auto* group = new QActionGroup(DispPriority);
    group->setExclusive(true);
    auto level = [&](const char* name, const QString& text, int tag) {
        QAction* action = item(DispPriority, name, text, true);
        forms::SetTag(action, tag);
        group->addAction(action);
        return action;
    };
    // Tags 0 to 4 give the levels in menu order.
    PM_None = level("PM_None", u"無し"_qs, 0);
    PM_Low = level("PM_Low", u"重要度 ≧ 普"_qs, 1);
    PM_Mid = level("PM_Mid", u"重要度 ≧ 中"_qs, 2);
    PM_High = level("PM_High", u"重要度 ≧ 高"_qs, 3);
    ToDo = level("ToDo", u"ToDo項目"_qs, 4);

    MoveDirect = new QMenu(this);
    MoveDirect->setObjectName(QStringLiteral("MoveDirect"));
}

void TSchedForm::CreateToolBars()
{
    ToolBar1 = addToolBar(u"ツールバー"_qs);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    // The bar's own show/hide action is hidden, so no menu offers to turn the bar off.
    ToolBar1->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    auto button = [this](const char* name, const QString& hint, int image) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QLatin1String(name));
        b->setAutoRaise(true);
        b->setToolTip(hint);
        if (image >= 0)
            toolimages::SetImage(b, image);
        ToolBar1->addWidget(b);
        return b;
    };
    auto actionButton = [this](const char* name, QAction* action) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QLatin1String(name));
        b->setAutoRaise(true);
        b->setDefaultAction(action);
        ToolBar1->addWidget(b);
        return b;
    };

    HideBtn = button("HideBtn", u"ウィンドウを隠す"_qs, toolimages::Hide);
    AddFileBtn = button("AddFileBtn", u"予定のマージ"_qs, toolimages::Merge);
    ToolBar1->addSeparator();
    NewBtn = actionButton("NewBtn", NewAction);
    EditBtn = actionButton("EditBtn", EditAction);
    ToolButton4 = actionButton("ToolButton4", CopyAction);
    ToolButton7 = actionButton("ToolButton7", PasteAction);
    DelBtn = actionButton("DelBtn", DelAction);
    EraseBtn = button("EraseBtn", u"一括削除"_qs, toolimages::Erase);
    ToolBar1->addSeparator();
    ViewListBtn = button("ViewListBtn", u"予定リスト表示切替"_qs, toolimages::ListHidden);
    MemoView = button("MemoView", u"メモ表示切替"_qs, toolimages::MemoHidden);
    ExportBtn = button("ExportBtn", u"エクスポート"_qs, toolimages::Export);
    SetupBtn = actionButton("SetupBtn", SetupAction);
    // The clock takes the free width, and only that (its text never pushes
    // the buttons after it off the bar), its text right-aligned against them.
    // (The tool bar lays out by what its items would like to have: the
    // label asks for nothing inside a room that takes the rest.)
    auto* clockRoom = new QWidget(ToolBar1);
    clockRoom->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* clockLayout = new QHBoxLayout(clockRoom);
    clockLayout->setContentsMargins(0, 0, 0, 0);
    Separater = new QLabel(clockRoom);
    Separater->setObjectName(QStringLiteral("Separater"));
    Separater->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Separater->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Its resize events go to eventFilter, which fits the clock text to the new width.
    Separater->installEventFilter(this);
    clockLayout->addWidget(Separater);
    ToolBar1->addWidget(clockRoom);
    GridType = actionButton("GridType", GridAction);
    Padding = new QWidget(ToolBar1);
    Padding->setObjectName(QStringLiteral("Padding"));
    Padding->setFixedWidth(6);
    ToolBar1->addWidget(Padding);
    Personal = actionButton("Personal", PrivAction);
    Official = actionButton("Official", WorkAction);
    // The priority levels are the company button's right-click menu and the
    // priority button's drop-down.
    Official->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Official, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { DispPriority->popup(Official->mapToGlobal(pos)); });
    ImportBtn = button("ImportBtn", u"重要度による表示切替え"_qs, toolimages::PriorityOff);
    // The button's tag starts at 0; the drop-down arrow opens DispPriority while the button itself
    // stays clickable.
    forms::SetTag(ImportBtn, 0);
    ImportBtn->setMenu(DispPriority);
    ImportBtn->setPopupMode(QToolButton::MenuButtonPopup);

    connect(HideBtn, &QToolButton::clicked, this, [this] { HideBtnClick(); });
    connect(ExportBtn, &QToolButton::clicked, this,
            [this] { gui::Guarded([this] { ExportBtnClick(); }, this); });

    // The navigation bar above the calendar.
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setIconSize(QSize(16, 16));
    auto nav = [this](const char* name, const QString& hint, int tag, int image) {
        auto* b = new QToolButton(ToolBar2);
        b->setObjectName(QLatin1String(name));
        b->setAutoRaise(true);
        b->setToolTip(hint);
        forms::SetTag(b, tag);
        toolimages::SetImage(b, image);
        ToolBar2->addWidget(b);
        return b;
    };
    PrevYear = nav("PrevYear", u"前の年へ"_qs, 1, toolimages::PrevYear);
    PrevPage = nav("PrevPage", u"前月へ"_qs, 10, toolimages::PrevPage);
    HereLabel = new TColorButton(ToolBar2);
    HereLabel->setObjectName(QStringLiteral("HereLabel"));
    HereLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont hereFont = HereLabel->font();
    hereFont.setBold(true);
    HereLabel->setFont(hereFont);
    ToolBar2->addWidget(HereLabel);
    NextPage = nav("NextPage", u"翌月へ"_qs, 12, toolimages::NextPage);
    NextYear = nav("NextYear", u"次の年へ"_qs, 21, toolimages::NextYear);
}

void TSchedForm::CreateDocks()
{
    TDockPanel::PrepareWindow(this);
    DockLeft = new TDockPanel(this, alLeft);
    DockLeft->setObjectName(QStringLiteral("DockLeft"));
    DockRight = new TDockPanel(this, alRight);
    DockRight->setObjectName(QStringLiteral("DockRight"));
    DockBottom = new TDockPanel(this, alBottom);
    DockBottom->setObjectName(QStringLiteral("DockBottom"));
    // Both tool windows share the tool bar image list.
    ListWindow = new TListWindow(this);
    MemoForm = new TMemoForm(this);
    for (TDockClientForm* form :
         { static_cast<TDockClientForm*>(ListWindow), static_cast<TDockClientForm*>(MemoForm) })
        form->SetImages(toolimages::Images());
}

void TSchedForm::Step(const std::function<void()>& step)
{
    // Once FormDestroy has set destroyed_, Guarded is given no window instead of this
    // half-destroyed form.
    gui::Guarded(step, destroyed_ ? nullptr : this);
}

void TSchedForm::FormCreate()
{
    TBuildVariant& variant = BuildVariant();
    TDataPaths paths;
    // paths is shared by reference with the later stages; if this stage throws before assigning
    // it, they see a default-constructed TDataPaths.
    Step([&] {
        paths = variant.DataPaths();
        SchedulePath = paths.ScheduleFile;
        std::string error;
        // A folder that cannot be created ends this stage with the error text.
        if (!EnsureFolder(paths.DataDir, &error))
            throw std::runtime_error(SJ("データフォルダを作成できません\r\n") + error);
        // Told at once, before the user makes a change that cannot be kept.
        if (!FolderTakesFiles(paths.DataDir, &error)) {
            msgdlg::Warning(
                SJ("このフォルダには書き込めないため、変更は保存できません。\r\n") + error, this);
            // When the folder refuses writes, the per-file check below is skipped; the folder
            // warning already covers it.
            return;
        }
        std::string refused;
        // Each protected file adds one line under the warning, and no warning appears when the
        // list is empty.
        for (const std::string& why : ProtectedDataFiles(paths))
            refused += "\r\n" + why;
        if (!refused.empty())
            msgdlg::Warning(
                SJ("次のファイルには書き込めないため、その変更は保存できません。") + refused, this);
    });
    Step([&] {
        // A registered Setup hook builds the dialog; otherwise the built-in TSetupForm is used.
        if (SchedFormDialogs().Setup)
            setupForm_ = SchedFormDialogs().Setup(this);
        else
            setupForm_ = std::make_unique<TSetupForm>(this);
    });
    Step([&] {
        EnterForm = new TEnterForm(this);
        EnterForm->setObjectName(QStringLiteral("EnterForm"));
        EnterForm->SetCalendar(Calendar);
        // A clipboard::TIgnore object lives from the entry dialog's DialogShown signal to its
        // DialogClosed signal.
        connect(EnterForm, &TEnterForm::DialogShown, this,
                [this] { enterFormPause_ = std::make_unique<clipboard::TIgnore>(); });
        connect(EnterForm, &TEnterForm::DialogClosed, this, [this] { enterFormPause_.reset(); });
    });
    Step([&] {
        ListWindow->SetVisibleButton(ViewListBtn);
        ListWindow->SetStateImage(false, toolimages::ListHidden);
        ListWindow->SetStateImage(true, toolimages::ListShown);
        ListWindow->SetChangeImages(true);
        MemoForm->SetVisibleButton(MemoView);
        MemoForm->SetStateImage(false, toolimages::MemoHidden);
        MemoForm->SetStateImage(true, toolimages::MemoShown);
        MemoForm->SetChangeImages(true);
        // What one build has and the other has not.
        HideBtn->setToolTip(variant.IsProgram() ? variant.HideButtonHint()
                                                : u"ウィンドウを隠す"_qs);
        SendTo->setTitle(variant.IsProgram() ? variant.SendToCaption() : u"メール送信..."_qs);
        PImport->setVisible(variant.ImportsClipboard());
        QuickLink->menuAction()->setVisible(variant.HasHostMail());
        N2->setVisible(variant.HasHostMail());
        // The tray icon exists only in builds where closing ends the program, the same case in
        // which hiding goes to the tray.
        if (variant.CloseEndsProgram()) {
            tray_ = tray::CreateIcon(this);
            connect(tray_.get(), &tray::TTrayIcon::Clicked, this, [this](tray::Click click) {
                gui::Guarded([this, click] { TrayIconClicked(click); }, this);
            });
        }
    });
    Step([&] { HookClipboard(); });
    // Settings are read before LoadWindowSettings, which applies them to the window, the docks and
    // the calendar.
    Step([&] { InitParam.LoadFromFile(paths.SettingsFile); });
    Step([&] { LoadWindowSettings(); });
    Step([&] { ListWindow->LoadFiles(SchedulePath); });
    // Each holiday file and the schedule load in their own stage, turning a false result into an
    // exception that carries the loader's error text.
    Step([&] {
        std::string error;
        if (!Calendar->LoadHolidays(paths.HolidayFile, false, &error))
            throw std::runtime_error(error);
    });
    Step([&] {
        std::string error;
        if (!Calendar->LoadHolidays(paths.PersonalHolidayFile, true, &error))
            throw std::runtime_error(error);
    });
    Step([&] {
        std::string error;
        if (!Calendar->LoadSchedule(SchedulePath, &error))
            throw std::runtime_error(error);
    });
    // Reported after the schedule has loaded, since the counts come from its store.
    Step([&] { ReportDroppedRecords(); });
    Step([&] { GridTypeClick(); });
    // Set after loading, so the first showEvent runs FormActivate once and gives the calendar
    // focus.
    firstShow_ = true;
    Step([&] { RegisterHotKeys(); });
    if (variant.HasHostMail() && InitParam.QuickMemo)
        Step([&] { WriteQuickMemo(); });
    // Starting from the current minute makes the first alarm check wait for the next minute
    // change.
    lastCheckedMinute_ = MinuteOf(days::Now());
    AlermTimer1->start();
}

void TSchedForm::ReportDroppedRecords()
{
    const TSchedList& store = Calendar->Store();
    // A date that does not read leaves the item without one (-1), which the
    // calendar does not show either; the rest lie before 1900.
    const auto notShown = std::count_if(store.All().begin(), store.All().end(),
                                        [](const TEventData* item) { return !IsShownItem(*item); });
    const auto unread = store.UnreadDates();
    // For example, 5 items not shown, of which 2 have unread dates, leaves 3 early ones.
    const auto early = notShown - unread;
    // No message when nothing was dropped and every item is shown.
    if (store.DroppedRecords() == 0 && notShown == 0)
        return;
    const std::string file = SJ("予定表ファイル ") + FileNameOf(SchedulePath);
    std::string text;
    if (early > 0)
        text += file + SJ(" に、日付が 1900/01/01 より前で表示できない予定が") +
            std::to_string(early) + SJ("件あります。これらの予定はそのままファイルに残します。") +
            "\r\n";
    if (unread > 0)
        text += file + SJ(" に、日付が読めない予定が") + std::to_string(unread) +
            SJ("件あります。これらの予定は表示できませんが、削除せずに残します。") + "\r\n";
    if (store.DroppedRecords() > 0) {
        text += file + SJ(" に読み込めない予定が") + std::to_string(store.DroppedRecords()) +
            SJ("件あったため、読み飛ばしました。") + "\r\n";
        for (const DroppedRecord& dropped : store.DroppedSamples())
            text += SJ("　") + std::to_string(dropped.line) + SJ("行目: ") +
                FaultText(dropped.reason) + "\r\n";
        // An ellipsis line says that more records were dropped than samples are listed.
        if (static_cast<std::size_t>(store.DroppedRecords()) > store.DroppedSamples().size())
            text += SJ("　…") + "\r\n";
    }
    // The file loses something when it is first written over.
    if (store.DroppedRecords() > 0 || unread > 0)
        text += SJ("元のファイルは、最初に保存するときに ") +
            FileNameOf(TSchedList::BackupName(SchedulePath)) +
            SJ(" として同じフォルダに残します。");
    else
        text.resize(text.size() - 2);
    msgdlg::Warning(text, this);
}

bool TSchedForm::HiddenByCommand() const
{
    // Hidden counts when the window is not visible, or minimised while minimisedToHide_ still
    // holds.
    return !isVisible() || (minimisedToHide_ && isMinimized());
}

void TSchedForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Any state change that leaves the window not minimised clears the flag, so it never outlives
    // that minimised spell.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        minimisedToHide_ = false;
}

void TSchedForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // However the window came back (the tray icon, a hot key, a second
    // start), the icon goes.
    if (tray_ && tray_->Shown())
        tray_->Hide();
    if (firstShow_) {
        firstShow_ = false;
        Step([this] { FormActivate(); });
        // The keys (and the menu key) go to the calendar first.
        Calendar->setFocus();
    }
}

// Runs both calendar handlers once, as if the calendar had reported a change and a date change.
void TSchedForm::FormActivate()
{
    CalendarChange();
    CalendarChangeDate();
}

// ---------------------------------------------------------------------------
// Settings

void TSchedForm::RestoreBounds()
{
    // Width and height come from the stored edges in 64 bits, so Right - Left cannot overflow. If
    // either is not positive, both fall back to 520 by 420; for example, Left 100 and Right 50
    // gives 520 by 420.
    const TBounds& b = InitParam.MainView;
    const std::int64_t w64 = std::int64_t(b.Right) - b.Left;
    const std::int64_t h64 = std::int64_t(b.Bottom) - b.Top;
    // A size above INT_MAX falls back to the default on that side only.
    int width = w64 > 0 && w64 <= INT_MAX ? int(w64) : kDefaultWidth;
    int height = h64 > 0 && h64 <= INT_MAX ? int(h64) : kDefaultHeight;
    if (w64 <= 0 || h64 <= 0) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    QRect r(b.Left, b.Top, width, height);
    // With no primary screen the size is kept. A side larger than the screen becomes half of it;
    // for example, 2000 wide on a 1280 screen gives 640.
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        const QSize screen = primary->size();
        if (screen.width() < r.width())
            r.setWidth(screen.width() / 2);
        if (screen.height() < r.height())
            r.setHeight(screen.height() / 2);
    }
    // Its frame is fitted again once the window manager has framed it.
    r = screens::Fit(r);
    resize(r.size());
    // The size is set before the frame is placed at the stored top-left.
    screens::PlaceFrame(this, r.topLeft());
}

void TSchedForm::RestoreDock(TDockClientForm* form, const std::string& state)
{
    // LoadDockState gives the side the window was saved on. Any side other than bottom, left or
    // right floats it, and RestoreVisible runs in every case.
    const int side = form->LoadDockState(state);
    if (side == alBottom)
        DockBottom->ManualDock(form, form->DropSide());
    else if (side == alLeft)
        DockLeft->ManualDock(form, form->DropSide());
    else if (side == alRight)
        DockRight->ManualDock(form, form->DropSide());
    else
        form->ManualFloat(this);
    form->RestoreVisible();
}

void TSchedForm::LoadWindowSettings()
{
    // Bounds, docks, the entry lists, the search history and the settings each load in their own
    // stage.
    Step([this] { RestoreBounds(); });
    Step([this] { RestoreDock(ListWindow, InitParam.ListView); });
    Step([this] { RestoreDock(MemoForm, InitParam.MemoView); });
    Step([this] {
        if (EnterForm)
            EnterForm->LoadLists(InitParam);
    });
    Step([this] {
        ListWindow->FindString->clear();
        // At most kHistoryLimit entries are read back into the search history.
        for (const std::string& entry :
             sjis::ReadCommaText(InitParam.FindList, TListWindow::kHistoryLimit))
            ListWindow->FindString->addItem(qtext::ToQ(entry));
    });
    Step([this] { ApplySettings(); });
    Step([this] {
        // Mask bit 2 drives PrivAction and bit 4 drives WorkAction. A set bit gives tag 0 and the
        // base image; a clear bit gives tag 1 and the next image. For example, mask 2 gives 0 for
        // PrivAction and 1 for WorkAction.
        const int mask = Calendar->GetKindMask();
        const int priv = (mask & 2) ? 0 : 1;
        const int work = (mask & 4) ? 0 : 1;
        forms::SetTag(PrivAction, priv);
        toolimages::SetImage(PrivAction, toolimages::PersonalShown + priv);
        forms::SetTag(WorkAction, work);
        toolimages::SetImage(WorkAction, toolimages::CompanyShown + work);
    });
}

void TSchedForm::ApplySettings()
{
    TBuildVariant& variant = BuildVariant();
    Calendar->SetEventFont(settingsqt::ToQFont(InitParam.EventFont), InitParam.EventFont.Color);
    Calendar->SetDateFont(settingsqt::ToQFont(InitParam.DateFont));
    setWindowTitle(qtext::ToQ(InitParam.Title));
    if (variant.TitleIsApplicationTitle())
        msgdlg::SetAppTitle(windowTitle());
    SetFont(MemoForm->Memo1, InitParam.MemoFont);

    // The memo tab's caption is the configured memo title.
    ListWindow->InfoPage->setTabText(ListWindow->InfoPage->indexOf(ListWindow->TabNote),
                                     qtext::ToQ(InitParam.MemoTitle));
    colors::SetFaceColor(ListWindow->MemoData, InitParam.MemoColor);
    colors::SetFaceColor(ListWindow->SchedList, InitParam.SchedColor);
    colors::SetFaceColor(ListWindow->PhoneList, InitParam.PhoneColor);
    colors::SetFaceColor(ListWindow->FindList, InitParam.FindColor);
    colors::SetFaceColor(ListWindow->FindType, InitParam.FindColor);
    colors::SetFaceColor(ListWindow->FindString, InitParam.FindColor);

    Calendar->SetColor(InitParam.BackColor);
    Calendar->SetTodayColor(InitParam.TodayColor);

    NAutoMark->setChecked(InitParam.AutoTitle);
    NBegTime->setChecked(InitParam.TimeDisp);
    // Start time can only be toggled while the subject/mark switch is on.
    NBegTime->setEnabled(NAutoMark->isChecked());
    NEvent3->setChecked(InitParam.NoEvent);
    NEventHint->setChecked(InitParam.EventHint);
    N_Todo->setChecked(InitParam.HideDone);

    // Each optional list tab is shown or hidden by its own setting.
    ListWindow->SetPageVisible(ListWindow->TabPhone, InitParam.PhoneTab);
    ListWindow->SetPageVisible(ListWindow->TabNote, InitParam.NoteTab);
    ListWindow->SetPageVisible(ListWindow->TabFind, InitParam.FindTab);
    ListWindow->SetPageVisible(ListWindow->TabTodo, InitParam.TodoTab);

    // The calendar takes its flags from the menu items just checked, so the two agree.
    Calendar->SetAutoTitle(NAutoMark->isChecked());
    Calendar->SetDisplayTime(NBegTime->isChecked());
    Calendar->SetDispEvent3(NEvent3->isChecked());
    Calendar->SetMakeHint(NEventHint->isChecked());
    Calendar->SetDoneHide(N_Todo->isChecked());
    Calendar->SetKindMask(InitParam.DispType);
    Calendar->SetStartOfWeek(InitParam.StartOfWeek);
    Calendar->SetThinHoliday(InitParam.ReduceDay);
    Calendar->SetDateWidth(InitParam.DateColumn);
    Calendar->SetDateBorder(InitParam.DateBorder);
    Calendar->SetGridType(InitParam.WeeklyDisp ? gtWeekly : gtMonthly);
    Calendar->SetDispRokuyo(InitParam.DispRokuyo);

    // The secret item mirrors the calendar's shown kinds rather than a stored setting.
    NSecret->setChecked((Calendar->DispKinds() & KindSet(dkSecret)) != 0);
    GridAction->setChecked(InitParam.WeeklyDisp);
    // The grid button's image and the page hints follow the grid at once.
    UpdateGridLook();
}

void TSchedForm::StoreViewSettings()
{
    // Copies the calendar's current view choices back into the settings, the reverse of part of
    // ApplySettings.
    InitParam.AutoTitle = Calendar->AutoTitle();
    InitParam.TimeDisp = Calendar->DisplayTime();
    InitParam.NoEvent = Calendar->DispEvent3();
    InitParam.EventHint = Calendar->MakeHint();
    InitParam.HideDone = Calendar->DoneHide();
    InitParam.DispType = Calendar->GetKindMask();
    InitParam.ReduceDay = Calendar->ThinHoliday();
    InitParam.WeeklyDisp = Calendar->GridType() == gtWeekly;
}

void TSchedForm::ShowSetup()
{
    // Nothing happens while this dialog or any other modal window is already open.
    if (setupRunning_ || QApplication::activeModalWidget())
        return;
    gui::ReentryGuard running(setupRunning_);
    // The dialog starts from the calendar's current view choices, not from older saved ones.
    StoreViewSettings();
    // Hot keys are released for the dialog's lifetime. The Rearm destructor registers them again
    // and empties the clock label, also when Execute throws.
    ReleaseHotKeys();
    // The keys come back and the clock is cleared however the dialog ends.
    struct Rearm
    {
        TSchedForm* form;
        ~Rearm()
        {
            form->RegisterHotKeys();
            form->ShowClock(QString());
        }
    } rearm { this };
    if (setupForm_ && setupForm_->Execute()) {
        // Only an accepted dialog reapplies the settings and repaints the grid.
        ApplySettings();
        Calendar->InvalidateGrid();
    }
}

// ---------------------------------------------------------------------------
// Hot keys

void TSchedForm::SetHotKey(int id, std::uint16_t shortCut)
{
    // A shortcut of 0, or no back end, registers nothing.
    if (shortCut == 0 || !hotKeys_)
        return;
    hotKeys_->Register(id, shortCut);
}

// Ids 0 and 1 are the ones DoHotKey handles and ReleaseHotKeys frees. Any exception ends the block
// silently, so a failing first key also skips the second.
void TSchedForm::RegisterHotKeys() noexcept
{
    try {
        SetHotKey(0, InitParam.Invoke);
        SetHotKey(1, InitParam.Resize);
    } catch (...) {
        // A key that cannot be had is simply not available.
    }
}

void TSchedForm::ReleaseHotKeys()
{
    if (!hotKeys_)
        return;
    // Only ids 0 and 1 are ever registered, so only those are freed.
    hotKeys_->Unregister(0);
    hotKeys_->Unregister(1);
}

void TSchedForm::BringForward()
{
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TSchedForm::DoHotKey(int id)
{
    gui::Guarded(
        [this, id] {
            // Key 0 toggles. With a modal dialog open, the window and the dialog come forward. An
            // active, visible, unminimised window hides, to the tray where closing ends the
            // program. In any other case the window comes forward.
            if (id == 0) {
                // While a dialog of ours waits for an answer the window
                // only comes forward, with the dialog on top.
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    BringForward();
                    modal->raise();
                    modal->activateWindow();
                } else if (isVisible() && !isMinimized() && isActiveWindow()) {
                    if (BuildVariant().CloseEndsProgram())
                        HideToTray();
                    else
                        hide();
                } else {
                    BringForward();
                }
            } else if (id == 1) {
                // Key 1 opens the settings when the window is hidden; otherwise it switches
                // between maximised and normal.
                if (HiddenByCommand()) {
                    SetupAction->trigger();
                } else if (isMaximized()) {
                    showNormal();
                } else {
                    showMaximized();
                }
            }
        },
        this);
}

// ---------------------------------------------------------------------------
// Closing and shutdown

void ReportUnwrittenFiles(const std::vector<std::string>& paths)
{
    // An empty list shows nothing; otherwise one error box lists every path under the heading,
    // with no parent window.
    if (paths.empty())
        return;
    std::string text = SJ("次のファイルに書き込めませんでした。変更は保存されていません。");
    for (const std::string& path : paths)
        text += "\r\n" + path;
    msgdlg::Error(text);
}

void TSchedForm::TakeWindowState()
{
    QRect r(pos(), size());
    // A maximised, minimised or full-screen window stores its normal size. normalGeometry is the
    // client area, so the frame offset is taken off: pos (0,0) with geometry at (8,31) gives a
    // frame of (8,31), and a normal top-left of (108,131) is stored as (100,100).
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) {
        const QPoint frame = geometry().topLeft() - pos();
        r = QRect(normalGeometry().topLeft() - frame, normalGeometry().size());
    }
    // Stored as edges, right = left + width, the form RestoreBounds reads back.
    InitParam.MainView = { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
    InitParam.ListView = ListWindow->SaveDockState();
    InitParam.MemoView = MemoForm->SaveDockState();
}

void TSchedForm::closeEvent(QCloseEvent* event)
{
    const bool ending = BuildVariant().CloseEndsProgram();
    // State is taken once per run: here, on Quit in eventFilter, or in FormDestroy, whichever
    // comes first.
    if (ending && !windowStateTaken_) {
        // Before the ending closes the tool windows.
        Step([this] { TakeWindowState(); });
        windowStateTaken_ = true;
    }
    // ProgramEnding goes out before FormClose, and the application quits only after the event is
    // accepted.
    if (ending)
        emit ProgramEnding();
    Step([this] { FormClose(); });
    // The close is always accepted; in builds where it does not end the program, the window simply
    // closes.
    event->accept();
    if (ending)
        QCoreApplication::quit();
}

void TSchedForm::FormClose()
{
    Calendar->ScheduleChanged();
    UnhookClipboard();
    if (tray_)
        tray_->Hide();
}

void TSchedForm::HideBtnClick()
{
    // Where closing ends the program, the hide button goes to the tray instead of closing.
    if (BuildVariant().CloseEndsProgram())
        HideToTray();
    else
        close();
}

void TSchedForm::CloseActionExecute()
{
    close();
}

void TSchedForm::SetupActionExecute()
{
    // Text copied while the settings change is not registered; the watch
    // comes back however the dialog ends.
    UnhookClipboard();
    struct Rehook
    {
        TSchedForm* form;
        ~Rehook() { form->HookClipboard(); }
    } rehook { this };
    ShowSetup();
}

void TSchedForm::FormDestroy()
{
    // destroyed_ goes first, so each Step below runs without this as its window. The timer stops,
    // so no alarm starts during teardown.
    destroyed_ = true;
    AlermTimer1->stop();
    // A change not yet on disk is saved before anything is freed.
    Step([this] {
        // Only a modified store is written.
        if (Calendar->Store().Modified)
            Calendar->ScheduleChanged();
    });
    // Saving runs in separate stages in this order: schedule, list files, window state if still
    // untaken, entry lists, search history, view settings, then hot keys.
    Step([this] { ListWindow->SaveFiles(); });
    if (!windowStateTaken_)
        Step([this] { TakeWindowState(); });
    Step([this] {
        if (EnterForm)
            EnterForm->StoreLists(InitParam);
    });
    Step([this] {
        std::vector<std::string> items;
        for (int i = 0; i < ListWindow->FindString->count(); ++i)
            items.push_back(qtext::FromQ(ListWindow->FindString->itemText(i)));
        InitParam.FindList = sjis::WriteCommaText(items);
    });
    Step([this] { StoreViewSettings(); });
    Step([this] { ReleaseHotKeys(); });
    // The dialogs are freed last, after their lists have been stored.
    delete EnterForm;
    EnterForm = nullptr;
    setupForm_.reset();
}

// ---------------------------------------------------------------------------
// Clock and alarms

QString TSchedForm::ClockText(days::Moment moment)
{
    // Year, month and day are unpadded, then come the hours unpadded and the minutes and seconds
    // to two digits, with a trailing space; for example, 3725 seconds into the day gives 1:02:05.
    const days::Ymd d = days::Decode(days::DayOf(moment));
    const std::int64_t s = days::SecondsOfDay(moment);
    return QStringLiteral("%1年%2月%3日 %4:%5:%6 ")
        .arg(d.year)
        .arg(d.month)
        .arg(d.day)
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

void TSchedForm::ShowClock(const QString& text)
{
    // The full text is kept, so a resize can fit it again.
    clockText_ = text;
    // The date goes first, then the time, where the room is short.
    const QFontMetrics metrics(Separater->font());
    const int room = Separater->contentsRect().width();
    QString shown = text;
    if (metrics.horizontalAdvance(shown) > room)
        shown = text.mid(text.indexOf(QLatin1Char(' ')) + 1);
    if (metrics.horizontalAdvance(shown) > room)
        shown.clear();
    Separater->setText(shown);
}

void TSchedForm::AlermTimer1Timer()
{
    gui::Guarded(
        [this] {
            const days::Moment now = days::Now();
            // The clock is drawn on every tick while enabled and visible; the alarm check below
            // runs only when the minute number changes.
            if (InitParam.ClockDisp && isVisible())
                ShowClock(ClockText(now));
            // Once per minute, whichever second the tick lands on.
            const std::int64_t minute = MinuteOf(now);
            if (minute == lastCheckedMinute_)
                return;
            // The minute is recorded before the check, so a check that throws is not repeated in
            // the same minute.
            lastCheckedMinute_ = minute;
            // No tick while alarm windows are open; the clock runs again
            // however the check ends.
            TimerPause pause(AlermTimer1);
            Calendar->CheckAlarms();
        },
        this);
}

void TSchedForm::CalendarAlerm(TWScheduler*, PEventData item)
{
    // Reported here, so that the next due item still rings.
    gui::Guarded(
        [this, item]() mutable {
            TBuildVariant& variant = BuildVariant();
            // The mail that was current before any selection is passed on to the alarm window.
            const std::string previous = variant.CurrentMailID();
            if (!item->MailID.empty() && item->OpenMail) {
                const std::string found =
                    variant.SelectMail(item->MailID, item->MailFolder, item->MailKey);
                // Only a found ID that differs from the stored one, ignoring ASCII case, is
                // written back, with the folder cleared.
                if (!found.empty() && sjis::LowerAscii(found) != sjis::LowerAscii(item->MailID)) {
                    item->MailID = found;
                    item->MailFolder.clear();
                    // A failed write says so, and the item may go meanwhile.
                    const std::uint64_t id = item->Id;
                    Calendar->SaveSchedule();
                    // Saving may drop the item, so it is looked up again by its id; if it is gone,
                    // no alarm is shown.
                    item = Calendar->Store().FindById(id);
                    if (!item)
                        return;
                }
            }
            // An Alarm hook, when set, replaces the built-in alarm window, which runs with the
            // calendar's store.
            if (SchedFormDialogs().Alarm) {
                SchedFormDialogs().Alarm(this, previous, item);
            } else {
                TAlermForm alarm(this);
                alarm.ShowAlarm(previous, item, &Calendar->Store());
            }
        },
        this);
}

bool TSchedForm::eventFilter(QObject* watched, QEvent* event)
{
    // Every tooltip event on the cells restarts the one-second hint timer.
    if (event->type() == QEvent::ToolTip && watched == Calendar->viewport())
        hintTimer_->start();
    if (event->type() == QEvent::Resize && watched == Separater)
        ShowClock(clockText_);
    // The application is ending: Qt closes every window next, floating tool
    // windows too, which would then be remembered as closed.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() &&
        !windowStateTaken_) {
        Step([this] { TakeWindowState(); });
        windowStateTaken_ = true;
    }
    // Every event is then passed on to QMainWindow's filter.
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Views

PEventData TSchedForm::CurrentItem() const
{
    // The store may have dropped the item by a route that did not clear the
    // caption.
    return Calendar->Store().FindById(currentId_);
}
