/*
 * Plays the mail client a plug-in expects, for tests: folders of mails live in memory and on disk
 * (one .msg file per mail, a folder.idx index per folder, and received.lst of taken .eml files),
 * and a Qt main window shows them as folder list, mail list and read-only view. The constructor
 * sets the one instance, loads the mail box, writes every index and only then builds the window. A
 * plug-in library is loaded with dlopen, its BKC_ entry points are called on events, and it calls
 * back through the host functions, which answer from the same state. Menus are handed out as their
 * widget's address; each item made by NewItem carries its command id in a property and goes
 * through Dispatch when triggered. Strings returned to the plug-in are kept per host function
 * until that function is called again.
 */
#include "testhost.h"

#include "core/files.h"
#include "core/sjis.h"
#include "hostconv.h"
#include "mail/mail_envelope.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// The host that Instance() returns; the constructor sets it and the destructor clears it only if
// it still points at that host.
THost* instance = nullptr;

// The host's own menu commands besides those of plugin/hostapi.h.
constexpr std::uint32_t kIdReceive = 1001;
constexpr std::uint32_t kIdPluginSetup = 1002;
constexpr std::uint32_t kIdPluginInfo = 1003;
constexpr std::uint32_t kIdOpen = 1004;
constexpr std::uint32_t kIdForward = 1005;
// Dispatch's switch handles these ids before any plug-in command, so a registered command sharing
// one of them would never be run from a menu.
constexpr std::uint32_t kIdExit = 57665;
constexpr std::uint32_t kIdSelectAll = 57642;

// Dynamic QAction property holding the item's command id; IdOf reads it, and an action without it
// (a separator, the toolbar button) reads as 0.
const char* const kIdProperty = "bkId";

// Folder ids and the data folder end with '/', so paths are built by plain concatenation, as in
// data + id + key + ".msg"; "data" becomes "data/", and an empty string stays empty.
std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Each byte goes through unsigned char so that Shift_JIS bytes of 0x80 and above never reach
// tolower as negative values.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Same byte handling as Lower; used for the key part of mail ids.
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// A mail's identifier as the host gives it out: its folder's, "?" and its
// key in capitals.
std::string MailIdOf(const std::string& folderId, const std::string& key)
{
    // For folder "f/" and key "0000000a" this gives "f/?0000000A"; FindMail lowers both parts
    // again, so a plug-in may pass an id in any case.
    return folderId + "?" + Upper(key);
}

// Turns lone CR, lone LF and CRLF all into CRLF; "a\nb\r\nc\r" becomes "a\r\nb\r\nc\r\n". The
// reserve is a guess that about one byte in sixteen is a line end.
std::string CrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // Skips the LF of a CRLF pair so the pair yields one CRLF, not two.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// A header's raw value (folded lines joined), empty when none.
std::string HeaderValue(const std::string& source, const std::string& name)
{
    // Matches "name:" case-insensitively at the start of each CRLF-ended line of the header, so
    // "Subject" finds "SUBJECT: x".
    const std::string wanted = Lower(name) + ":";
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t end = source.find("\r\n", pos);
        if (end == std::string::npos)
            end = source.size();
        // An empty line is the end of the header, so a name that appears only in the body is never
        // found.
        if (end == pos)
            break; // the blank line ends the header
        if (Lower(source.substr(pos, wanted.size())) == wanted) {
            // The matched prefix holds no CR or LF, so the value runs from after the colon to the
            // line end and the subtraction cannot wrap.
            std::string value = source.substr(pos + wanted.size(), end - pos - wanted.size());
            // Continuation lines.
            while (end + 2 < source.size() && (source[end + 2] == ' ' || source[end + 2] == '\t')) {
                const std::size_t next = source.find("\r\n", end + 2);
                const std::size_t stop = next == std::string::npos ? source.size() : next;
                value += source.substr(end + 2, stop - end - 2);
                end = stop;
            }
            const std::size_t first = value.find_first_not_of(" \t");
            const std::size_t last = value.find_last_not_of(" \t");
            // Only blanks at the two ends are trimmed; a value of only blanks gives an empty
            // string.
            return first == std::string::npos ? std::string()
                                              : value.substr(first, last - first + 1);
        }
        // Moves past the CRLF; after the last line without one, pos exceeds the size and the loop
        // ends.
        pos = end + 2;
    }
    return {};
}

// A mail as the view shows it (and a person copies it), in Shift_JIS: its
// header and its decoded text (parts, encodings, charsets), as mail clients do.
std::string ReadableMail(const std::string& source)
{
    TMailEnvelope mail;
    // The raw source is first turned from ISO-2022-JP into Shift_JIS (other bytes copied), which
    // is the form TMailEnvelope is given here.
    mail.SetSource(hostconv::Iso2022JpToSjis(source));
    mail.SetIncludeAttachments(true);
    // Header, blank line, then the decoded text with attachments included, matching what the view
    // shows.
    return mail.Header() + "\r\n\r\n" + mail.GetText();
}

// A field of the index: no separator and no line end inside.
std::string IndexField(std::string text)
{
    for (char& c : text) {
        // Rows of folder.idx use \x01 between fields and CRLF between rows, so these bytes inside
        // a value would split a field or a row; each becomes a space.
        if (c == '\x01' || c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

std::uint32_t IdOf(const QAction* action)
{
    return action->property(kIdProperty).toUInt();
}

} // namespace

// Finds a top-level widget by object name, such as "HostWindow" or "ComposeWindow"; the first
// match wins and null means none.
QWidget* TopLevel(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

THost* THost::Instance()
{
    return instance;
}

THost::THost(const std::string& dataFolder) : dataFolder_(WithSlash(dataFolder))
{
    instance = this;
    // The three fixed folders get their display names before loading, so LoadMailBox only fills in
    // names for folders it finds on disk.
    folders_[Inbox()].displayName = "受信箱";
    folders_[Outbox()].displayName = "送信箱";
    folders_[Archive()].displayName = "保存箱";
    LoadMailBox();
    // Every folder gets its directory and a freshly written index before the window exists;
    // BuildWindow reads folders_ once, so folders first made later by AddMail get no row in the
    // folder list.
    for (const auto& [id, folder] : folders_) {
        QDir().mkpath(QFile::decodeName((dataFolder_ + id).c_str()));
        WriteIndex(id);
    }
    BuildWindow();
    ShowFolder(Inbox());
}

THost::~THost()
{
    // The plug-in goes first so its OnExit still sees a live window and menus.
    UnloadPlugin();
    delete window_.data();
    // A newer host may already have taken the instance; it is left in place.
    if (instance == this)
        instance = nullptr;
}

// ---------------------------------------------------------------------------
// The window

QAction* THost::NewItem(QWidget* menu, std::uint32_t id, const QString& text)
{
    // The action is parented to the menu and so is deleted with it; the caller places it (AddItem
    // appends it, InsertMenu inserts it before another).
    auto* action = new QAction(text, menu);
    action->setProperty(kIdProperty, id);
    // The id is captured by value, so a triggered item always dispatches the id it was made with,
    // whatever its property later holds.
    connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
    return action;
}

QAction* THost::AddItem(QWidget* menu, std::uint32_t id, const QString& text)
{
    QAction* action = NewItem(menu, id, text);
    menu->addAction(action);
    return action;
}

void THost::BuildWindow()
{
    window_ = new QMainWindow;
    window_->setObjectName(QStringLiteral("HostWindow"));
    window_->setWindowTitle(QStringLiteral("Kalvero テストホスト"));
    QMenuBar* bar = window_->menuBar();
    // The menu bar is registered so that the handle GetMenu gives out is found by MenuOf.
    Register(bar);
    const char* const titles[] = { "ファイル(&F)",   "編集(&E)",   "表示(&V)",
                                   "メッセージ(&M)", "ツール(&T)", "ヘルプ(&H)" };
    std::vector<QMenu*> pullDowns;
    for (const char* title : titles) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(title));
        Register(menu);
        // Before a pull-down opens, Copy follows the current selection and plug-in commands with a
        // UI callback are enabled or disabled by it.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            UpdateEditStates();
            ApplyUsability(menu);
        });
        pullDowns.push_back(menu);
    }
    // Pull-down positions follow the titles above; UpdateEditStates relies on the edit menu being
    // at position 1.
    AddItem(pullDowns[0], kIdReceive, QStringLiteral("受信(&R)"));
    pullDowns[0]->addSeparator();
    AddItem(pullDowns[0], kIdExit, QStringLiteral("終了(&X)"));
    AddItem(pullDowns[1], BK_ID_COPY, QStringLiteral("コピー(&C)"));
    AddItem(pullDowns[1], kIdSelectAll, QStringLiteral("すべて選択(&A)"));
    AddItem(pullDowns[2], kIdOpen, QStringLiteral("メールを開く(&O)"));
    AddItem(pullDowns[3], BK_ID_REPLY, QStringLiteral("返信(&R)"));
    AddItem(pullDowns[3], kIdForward, QStringLiteral("転送(&F)"));
    AddItem(pullDowns[4], kIdPluginSetup, QStringLiteral("プラグインの設定(&P)..."));
    AddItem(pullDowns[5], kIdPluginInfo, QStringLiteral("プラグインの情報(&A)..."));

    QToolBar* tools = window_->addToolBar(QStringLiteral("ツール"));
    tools->setObjectName(QStringLiteral("HostTools"));
    QAction* receive = tools->addAction(QStringLiteral("受信"));
    receive->setObjectName(QStringLiteral("ReceiveButton"));
    // The toolbar action is not made by NewItem, so it has no id property and calls Dispatch
    // itself.
    connect(receive, &QAction::triggered, this, [this] { Dispatch(kIdReceive); });

    auto* split = new QSplitter(Qt::Horizontal, window_);
    folderList_ = new QListWidget(split);
    folderList_->setObjectName(QStringLiteral("FolderList"));
    for (const auto& [id, folder] : folders_) {
        auto* item = new QListWidgetItem(QString::fromUtf8(folder.displayName.c_str()));
        item->setData(Qt::UserRole, QString::fromStdString(id));
        folderList_->addItem(item);
    }
    // The folder is shown before OnOpenFolder is called, so the plug-in sees the new current
    // folder; only user clicks reach here.
    connect(folderList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const std::string id = item->data(Qt::UserRole).toString().toStdString();
        ShowFolder(id);
        if (plugin_.OnOpenFolder)
            plugin_.OnOpenFolder(id.c_str());
    });
    auto* right = new QSplitter(Qt::Vertical, split);
    mailList_ = new QTreeWidget(right);
    mailList_->setObjectName(QStringLiteral("MailList"));
    mailList_->setHeaderLabels(
        { QStringLiteral("件名"), QStringLiteral("差出人"), QStringLiteral("日時") });
    mailList_->setRootIsDecorated(false);
    mailList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mailList_, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { OnContextMenu(BK_MENU_LIST, mailList_, pos); });
    connect(mailList_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // A null item comes from clearing the list, and a change made while a plug-in selects a
        // mail must not call the plug-in back.
        if (!item || selectingForPlugin_)
            return;
        currentMail_ = item->data(0, Qt::UserRole).toString().toStdString();
        ShowMail();
        if (plugin_.OnOpenMail)
            plugin_.OnOpenMail(currentMail_.c_str());
    });
    view_ = new QPlainTextEdit(right);
    view_->setObjectName(QStringLiteral("MailView"));
    view_->setReadOnly(true);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QPlainTextEdit::customContextMenuRequested, this,
            [this](const QPoint& pos) { OnContextMenu(BK_MENU_VIEW, view_, pos); });
    right->setSizes({ 140, 320 });
    split->setSizes({ 160, 600 });
    window_->setCentralWidget(split);
    window_->resize(760, 520);
}

void THost::ShowFolder(const std::string& folderId)
{
    const auto found = folders_.find(folderId);
    // An unknown folder, or a call before the window exists, changes nothing, not even
    // currentFolder.
    if (found == folders_.end() || !mailList_)
        return;
    currentFolder = folderId;
    // Signals are blocked while rebuilding so that clearing and filling the list neither changes
    // currentMail_ nor calls OnOpenMail.
    const QSignalBlocker block(mailList_);
    mailList_->clear();
    for (const Mail& mail : found->second.mails) {
        auto* item = new QTreeWidgetItem(mailList_);
        // Subject and From are decoded into Shift_JIS and then into Unicode for display; Date is
        // shown raw.
        item->setText(
            0, hostconv::FromSjis(hostconv::DecodeHeader(HeaderValue(mail.source, "Subject"))));
        item->setText(1,
                      hostconv::FromSjis(hostconv::DecodeHeader(HeaderValue(mail.source, "From"))));
        item->setText(2, QString::fromStdString(HeaderValue(mail.source, "Date")));
        item->setData(0, Qt::UserRole, QString::fromStdString(MailIdOf(folderId, mail.key)));
    }
    // Selecting the row in code does not emit itemClicked, so OnOpenFolder is not called from
    // here.
    for (int row = 0; row < folderList_->count(); ++row) {
        if (folderList_->item(row)->data(Qt::UserRole).toString().toStdString() == folderId)
            folderList_->setCurrentRow(row);
    }
}

void THost::ShowMail()
{
    const Mail* mail = CurrentMailData();
    // A current mail id that finds no mail leaves the view empty.
    view_->setPlainText(mail ? hostconv::FromSjis(ReadableMail(mail->source)) : QString());
}

void THost::OnContextMenu(int menuType, QWidget* from, const QPoint& pos)
{
    // The menu is rebuilt on every request, so plug-in items added in OnMenuInit and the Copy
    // state are current; exec blocks until it closes.
    QMenu* menu = ContextMenu(menuType);
    menu->exec(from->mapToGlobal(pos));
}

// ---------------------------------------------------------------------------
// Folders and mails

const THost::Mail* THost::FindMail(const std::string& mailId, std::string* canonical) const
{
    // The split is at the last '?', so a folder id that itself holds '?' still parses; an id with
    // no '?' finds nothing.
    const std::size_t mark = mailId.rfind('?');
    if (mark == std::string::npos)
        return nullptr;
    const std::string folderId = Lower(mailId.substr(0, mark));
    // The key is lowered to match the lowercase hex that AddMail writes; the folder part is
    // matched case-insensitively against each folder.
    const std::string key = Lower(mailId.substr(mark + 1));
    for (const auto& [id, folder] : folders_) {
        if (Lower(id) != folderId)
            continue;
        for (const Mail& mail : folder.mails) {
            if (mail.key == key) {
                // The canonical id is rebuilt from the stored folder id, so "F/?0000000a" comes
                // back as "f/?0000000A" when the folder is "f/".
                if (canonical)
                    *canonical = MailIdOf(id, mail.key);
                return &mail;
            }
        }
    }
    return nullptr;
}

const THost::Mail* THost::CurrentMailData() const
{
    return FindMail(currentMail_);
}

std::string THost::AddMail(const std::string& folderId, const std::string& source)
{
    Folder& folder = folders_[folderId];
    // A folder first met here is created, named after its own id.
    if (folder.displayName.empty())
        folder.displayName = folderId;
    char key[16];
    // Keys are the folder's counter as eight lowercase hex digits: a nextKey of 10 gives
    // "0000000a", and the counter then holds 11.
    std::snprintf(key, sizeof key, "%08x", folder.nextKey++);
    // The stored source is the CRLF form; that is what the file, the index sizes and GetSource all
    // see.
    folder.mails.push_back({ key, CrLf(source) });
    QDir().mkpath(QFile::decodeName((dataFolder_ + folderId).c_str()));
    std::ofstream(dataFolder_ + folderId + key + ".msg", std::ios::binary)
        << folder.mails.back().source;
    // The index is rewritten in full and the list refreshed only when this folder is the one
    // shown.
    WriteIndex(folderId);
    if (currentFolder == folderId)
        ShowFolder(folderId);
    return MailIdOf(folderId, key);
}

void THost::LoadMailBox()
{
    const QDir data(QFile::decodeName(dataFolder_.c_str()));
    // Every .msg file below the data folder, at any depth, is taken; its directory relative to the
    // data folder plus '/' becomes the folder id and its base name the key.
    for (QDirIterator found(data.path(), { QStringLiteral("*.msg") }, QDir::Files,
                            QDirIterator::Subdirectories);
         found.hasNext();) {
        const QFileInfo file(found.next());
        std::string source;
        // Sources are read as they are on disk, without the CRLF step AddMail applies.
        files::ReadAll(QFile::encodeName(file.filePath()).toStdString(), source);
        folders_[QFile::encodeName(data.relativeFilePath(file.path()) + '/').toStdString()]
            .mails.push_back({ file.baseName().toStdString(), source });
    }
    for (auto& [id, folder] : folders_) {
        // Keys of eight hex digits sort as text in the same order as numbers, so the last one
        // holds the highest key.
        std::sort(folder.mails.begin(), folder.mails.end(),
                  [](const Mail& a, const Mail& b) { return a.key < b.key; });
        if (!folder.mails.empty())
            folder.nextKey = std::strtoul(folder.mails.back().key.c_str(), nullptr, 16) + 1;
        if (folder.displayName.empty())
            folder.displayName = id;
    }
    std::string received;
    files::ReadAll(dataFolder_ + "received.lst", received);
    // received.lst lists .eml paths already taken, so ReceivePending skips them across runs.
    received_ = sjis::SplitLines(received);
}

std::vector<std::string> THost::MailsIn(const std::string& folderId) const
{
    // Ids come in stored order: sorted by key after loading, then in order of adding; an unknown
    // folder gives an empty list.
    std::vector<std::string> ids;
    const auto found = folders_.find(folderId);
    if (found != folders_.end()) {
        for (const Mail& mail : found->second.mails)
            ids.push_back(MailIdOf(folderId, mail.key));
    }
    return ids;
}

void THost::WriteIndex(const std::string& folderId) const
{
    const auto found = folders_.find(folderId);
    if (found == folders_.end())
        return;
    std::string index;
    // Each row's offset is the sum of the sizes of the mails before it: sizes 100 and 250 give
    // offsets 0 and 100.
    std::size_t offset = 0;
    for (const Mail& mail : found->second.mails) {
        const QDateTime date = QDateTime::fromString(
            QString::fromStdString(HeaderValue(mail.source, "Date")), Qt::RFC2822Date);
        // A Date that does not parse as RFC 2822 is written as "0"; otherwise it is the seconds
        // since the epoch, cut to 32 bits, in uppercase hex.
        char dateHex[16] = "0";
        if (date.isValid())
            std::snprintf(dateHex, sizeof dateHex, "%X",
                          static_cast<std::uint32_t>(date.toSecsSinceEpoch()));
        // Seventeen fields per row; Subject and From are decoded into Shift_JIS, while Message-ID,
        // In-Reply-To and To stay raw.
        const std::vector<std::string> fields = {
            std::to_string(offset),
            mail.key,
            std::to_string(mail.source.size()),
            "0",
            IndexField(hostconv::DecodeHeader(HeaderValue(mail.source, "Subject"))),
            IndexField(hostconv::DecodeHeader(HeaderValue(mail.source, "From"))),
            IndexField(HeaderValue(mail.source, "Message-ID")),
            IndexField(HeaderValue(mail.source, "In-Reply-To")),
            dateHex,
            IndexField(HeaderValue(mail.source, "To")),
            "0",
            "0",
            "0",
            "",
            "",
            "",
            // The last field is never empty: a separator at the end of a
            // line opens no field.
            "0",
        };
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i)
                index += '\x01';
            index += fields[i];
        }
        index += "\r\n";
        offset += mail.source.size();
    }
    // The index is truncated and written whole each time, so it always matches the folder's
    // current mail list.
    std::ofstream out(dataFolder_ + folderId + "folder.idx", std::ios::binary | std::ios::trunc);
    out << index;
}

std::vector<std::string> THost::DropMails(const std::vector<std::string>& mailIds,
                                          const std::string& targetFolder, int dropEffect)
{
    std::vector<std::string> moved;
    std::string sources;
    for (const std::string& id : mailIds) {
        std::string canonical;
        const Mail* mail = FindMail(id, &canonical);
        // Ids that find no mail are skipped without trace; they are neither returned nor passed to
        // OnDragDrop.
        if (!mail)
            continue;
        // The source and key are copied before AddMail, which may push into the same folder's
        // vector and leave mail pointing at freed memory.
        const std::string source = mail->source;
        const std::string from = canonical.substr(0, canonical.rfind('?'));
        const std::string key = mail->key;
        moved.push_back(AddMail(targetFolder, source));
        // Any effect other than BK_DROP_COPY moves: the original leaves memory and disk and its
        // folder's index is rewritten.
        if (dropEffect != BK_DROP_COPY) {
            auto& mails = folders_[from].mails;
            mails.erase(std::remove_if(mails.begin(), mails.end(),
                                       [&](const Mail& m) { return m.key == key; }),
                        mails.end());
            std::remove((dataFolder_ + from + key + ".msg").c_str());
            WriteIndex(from);
        }
        // The plug-in gets the canonical ids of the handled mails joined by '\n', with the count
        // of new mails.
        if (!sources.empty())
            sources += '\n';
        sources += canonical;
    }
    ShowFolder(currentFolder);
    if (plugin_.OnDragDrop)
        plugin_.OnDragDrop(targetFolder.c_str(), sources.c_str(),
                           static_cast<int32_t>(moved.size()), dropEffect);
    return moved;
}

std::vector<std::string> THost::Receive(const std::vector<std::string>& sources)
{
    std::vector<std::string> ids;
    for (const std::string& source : sources) {
        const std::string id = AddMail(Inbox(), source);
        ids.push_back(id);
        if (plugin_.OnRetrieve) {
            // The plug-in receives the stored CRLF source, not the text it was given.
            const std::string stored = FindMail(id)->source;
            plugin_.OnRetrieve(stored.c_str(), id.c_str());
        }
    }
    // OnFinishRetrieve is called even when nothing was received, with a count of 0.
    if (plugin_.OnFinishRetrieve)
        plugin_.OnFinishRetrieve(static_cast<int32_t>(ids.size()));
    return ids;
}

void THost::SetPendingFolder(const std::string& emlFolder)
{
    pendingFolder_ = emlFolder;
}

void THost::ReceivePending()
{
    // Without a pending folder set by SetPendingFolder, receiving does nothing and no plug-in call
    // is made.
    if (pendingFolder_.empty())
        return;
    QDir dir(QFile::decodeName(pendingFolder_.c_str()));
    std::vector<std::string> sources;
    for (const QString& name :
         dir.entryList({ QStringLiteral("*.eml") }, QDir::Files, QDir::Name)) {
        const std::string file = QFile::encodeName(dir.filePath(name)).toStdString();
        // Files already listed in received.lst are skipped; files that cannot be opened are
        // skipped and not recorded, so a later receive tries them again.
        if (std::find(received_.begin(), received_.end(), file) != received_.end())
            continue;
        QFile in(dir.filePath(name));
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = in.readAll();
        sources.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        received_.push_back(file);
        // Each taken file is recorded on disk at once, before Receive runs.
        std::ofstream(dataFolder_ + "received.lst", std::ios::app) << file << '\n';
    }
    Receive(sources);
}

bool THost::SelectMail(const std::string& mailId)
{
    std::string canonical;
    // An unknown id returns false and leaves the folder, selection and view as they were.
    if (!FindMail(mailId, &canonical))
        return false;
    ShowFolder(canonical.substr(0, canonical.rfind('?')));
    for (int row = 0; row < mailList_->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = mailList_->topLevelItem(row);
        if (item->data(0, Qt::UserRole).toString().toStdString() == canonical) {
            // The row is selected with signals blocked so the list's change handler does not run;
            // currentMail_ and OnOpenMail are handled below instead.
            const QSignalBlocker block(mailList_);
            mailList_->setCurrentItem(item);
        }
    }
    currentMail_ = canonical;
    ShowMail();
    // When a plug-in selected the mail itself through SetCurrentMail, it is not told about it
    // through OnOpenMail.
    if (plugin_.OnOpenMail && !selectingForPlugin_)
        plugin_.OnOpenMail(currentMail_.c_str());
    return true;
}

std::string THost::SelectionText() const
{
    // A set selection_ overrides the view's selection.
    if (selection_)
        return *selection_;
    QString text = view_->textCursor().selectedText();
    // QTextCursor marks line breaks in a selection with U+2029, so they become '\n' before the
    // Shift_JIS and CRLF steps.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return CrLf(hostconv::ToSjis(text));
}

// ---------------------------------------------------------------------------
// The plug-in

bool THost::LoadPlugin(const std::string& path, std::string* error)
{
    UnloadPlugin();
    // RTLD_NOW resolves all of the library's symbols now, so a missing dependency fails here;
    // RTLD_LOCAL keeps its symbols from binding later libraries.
    library_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        if (error)
            *error = ::dlerror();
        return false;
    }
    // Each entry is cast to its own function pointer type; an entry the library does not export
    // stays null and every call site checks it.
    auto bind = [this](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(library_, name));
    };
    bind(plugin_.OnStart, "BKC_OnStart");
    bind(plugin_.OnExit, "BKC_OnExit");
    bind(plugin_.OnMenuInit, "BKC_OnMenuInit");
    bind(plugin_.OnOpenFolder, "BKC_OnOpenFolder");
    bind(plugin_.OnOpenMail, "BKC_OnOpenMail");
    bind(plugin_.OnEveryMinute, "BKC_OnEveryMinute");
    bind(plugin_.OnOpenCompose, "BKC_OnOpenCompose");
    bind(plugin_.OnOutgoing, "BKC_OnOutgoing");
    bind(plugin_.OnKeyDispatch, "BKC_OnKeyDispatch");
    bind(plugin_.OnRetrieve, "BKC_OnRetrieve");
    bind(plugin_.OnSend, "BKC_OnSend");
    bind(plugin_.OnFinishRetrieve, "BKC_OnFinishRetrieve");
    bind(plugin_.OnPlugInSetup, "BKC_OnPlugInSetup");
    bind(plugin_.OnPlugInInfo, "BKC_OnPlugInInfo");
    bind(plugin_.OnDragDrop, "BKC_OnDragDrop");
    // OnStart runs before OnMenuInit, which gets the main window and menu bar handles so the
    // plug-in can add its items.
    if (plugin_.OnStart)
        plugin_.OnStart();
    if (plugin_.OnMenuInit)
        plugin_.OnMenuInit(MainHandle(), GetMenu(MainHandle()), BK_MENU_MAIN);
    return true;
}

void THost::UnloadPlugin()
{
    if (!library_)
        return;
    // OnExit runs while the library is still mapped; afterwards all entries are reset and commands
    // dropped, since their callbacks point into the library.
    if (plugin_.OnExit)
        plugin_.OnExit();
    plugin_ = {};
    commands_.clear();
    ::dlclose(library_);
    library_ = nullptr;
}

// ---------------------------------------------------------------------------
// Menus and commands

BK_WINDOW THost::MainHandle() const
{
    // Plug-ins pass this value back to SendMessage and GetMenu, which accept only it as the main
    // window.
    return reinterpret_cast<BK_WINDOW>(window_.data());
}

BK_MENU THost::Register(QWidget* menu)
{
    // The handle is the widget's address, so registering the same widget again gives the same
    // handle.
    const auto handle = reinterpret_cast<BK_MENU>(menu);
    menus_[handle] = menu;
    return handle;
}

QWidget* THost::MenuOf(BK_MENU handle) const
{
    const auto found = menus_.find(handle);
    return found == menus_.end() ? nullptr : found->second.data();
}

QWidget* THost::MenuBar() const
{
    return window_ ? window_->menuBar() : nullptr;
}

QMenu* THost::PullDown(int position) const
{
    QWidget* bar = MenuBar();
    // A position outside the bar, or an item there that has no menu, gives null.
    if (!bar || position < 0 || position >= bar->actions().size())
        return nullptr;
    return bar->actions().at(position)->menu();
}

QMenu* THost::ContextMenu(int menuType, const std::vector<TMenuEntry>& items)
{
    // One context menu is kept per menu type; the previous one is deleted before a new one is
    // built.
    if (QMenu* old = contextMenus_[menuType])
        delete old;
    auto* menu = new QMenu(window_);
    menu->setObjectName(QStringLiteral("ContextMenu%1").arg(menuType));
    contextMenus_[menuType] = menu;
    const BK_MENU handle = Register(menu);
    std::vector<TMenuEntry> own = items;
    // Without given entries the defaults are used; an id of 0 stands for a separator, and Copy
    // starts enabled only when SelectionText is not empty.
    if (own.empty()) {
        const bool canCopy = !SelectionText().empty();
        if (menuType == BK_MENU_LIST)
            own = { { kIdOpen, "開く(&O)", true },
                    { BK_ID_REPLY, "返信(&R)", true },
                    { 0, "", true },
                    { BK_ID_COPY, "コピー(&C)", canCopy },
                    { 0, "", true },
                    { BK_ID_PROPERTIES, "プロパティ(&P)", true } };
        else
            own = { { BK_ID_COPY, "コピー(&C)", canCopy },
                    { kIdSelectAll, "すべて選択(&A)", true },
                    { 0, "", true },
                    { BK_ID_PROPERTIES, "プロパティ(&P)", true } };
    }
    for (const TMenuEntry& entry : own) {
        if (entry.id == 0) {
            menu->addSeparator();
            continue;
        }
        AddItem(menu, entry.id, QString::fromUtf8(entry.text.c_str()))->setEnabled(entry.enabled);
    }
    // The plug-in gets the new menu's handle to add items, and its UI callbacks then decide which
    // of its commands are enabled.
    if (plugin_.OnMenuInit)
        plugin_.OnMenuInit(MainHandle(), handle, menuType);
    ApplyUsability(menu);
    return menu;
}

std::vector<TMenuItemView> THost::Items(const QWidget* menu)
{
    std::vector<TMenuItemView> items;
    if (!menu)
        return items;
    for (const QAction* action : menu->actions()) {
        TMenuItemView view;
        view.separator = action->isSeparator();
        // Separators report id 0 and item text is turned into Shift_JIS, as a plug-in would read
        // it.
        view.id = view.separator ? 0 : IdOf(action);
        view.text = hostconv::ToSjis(action->text());
        view.enabled = action->isEnabled();
        items.push_back(view);
    }
    return items;
}

void THost::ApplyUsability(QWidget* menu)
{
    for (QAction* action : menu->actions()) {
        const auto found = commands_.find(IdOf(action));
        // Only actions whose id belongs to a command with a UI callback are changed; host items
        // keep their state.
        if (found != commands_.end() && found->second.usable)
            action->setEnabled(CommandUsable(found->first));
    }
}

void THost::UpdateEditStates()
{
    const bool canCopy = !SelectionText().empty();
    if (QMenu* edit = PullDown(1)) {
        for (QAction* action : edit->actions()) {
            if (IdOf(action) == BK_ID_COPY)
                action->setEnabled(canCopy);
        }
    }
}

std::uint32_t THost::CommandId(const std::string& name, int menuType) const
{
    for (const auto& [id, command] : commands_) {
        // A name is bound to a menu type: the same name for another menu type is another command.
        // 0 means none.
        if (command.name == name && command.menuType == menuType)
            return id;
    }
    return 0;
}

bool THost::RunCommand(std::uint32_t id)
{
    const auto found = commands_.find(id);
    if (found == commands_.end() || !found->second.run)
        return false;
    // The command gets the main window handle and 0 as its second argument.
    found->second.run(MainHandle(), 0);
    return true;
}

bool THost::CommandUsable(std::uint32_t id)
{
    const auto found = commands_.find(id);
    // A command with no UI callback, or an unknown id, counts as usable; otherwise only
    // BK_CMDUI_ENABLED does.
    if (found == commands_.end() || !found->second.usable)
        return true;
    return found->second.usable(MainHandle(), 0) == BK_CMDUI_ENABLED;
}

void THost::Dispatch(std::uint32_t id)
{
    switch (id) {
    case BK_ID_COPY:
        // The Shift_JIS selection is turned back into Unicode for the clipboard.
        QApplication::clipboard()->setText(hostconv::FromSjis(SelectionText()));
        return;
    case kIdSelectAll:
        view_->selectAll();
        return;
    case kIdReceive:
        ReceivePending();
        return;
    case kIdExit:
        QCoreApplication::quit();
        return;
    case kIdPluginSetup:
        if (plugin_.OnPlugInSetup)
            plugin_.OnPlugInSetup(MainHandle());
        return;
    case kIdPluginInfo:
        if (plugin_.OnPlugInInfo) {
            // The info is zero-filled before the plug-in fills it.
            BK_PLUGININFO info {};
            plugin_.OnPlugInInfo(&info);
            QMessageBox::information(window_, QStringLiteral("プラグインの情報"),
                                     hostconv::FromSjis(info.Name) + QLatin1Char('\n') +
                                         hostconv::FromSjis(info.Vendor) + QLatin1Char('\n') +
                                         hostconv::FromSjis(info.Version) + QLatin1Char('\n') +
                                         hostconv::FromSjis(info.Description));
        }
        return;
    default:
        // Any other id is tried as a plug-in command; an unknown id does nothing.
        RunCommand(id);
    }
}

// ---------------------------------------------------------------------------
// The host functions

const char* THost::Keep(const char* function, std::string text)
{
    // One buffer per host function name, so a pointer returned by one function stays valid only
    // until that same function is called again.
    std::string& kept = returned_[function];
    kept = std::move(text);
    return kept.c_str();
}

void THost::GetWindowHandles(BK_WINDOW* main, BK_WINDOW* tree, BK_WINDOW* list, BK_WINDOW* view)
{
    // Null out-parameters are skipped; the tree handle is the folder list.
    if (main)
        *main = MainHandle();
    if (tree)
        *tree = reinterpret_cast<BK_WINDOW>(folderList_);
    if (list)
        *list = reinterpret_cast<BK_WINDOW>(mailList_);
    if (view)
        *view = reinterpret_cast<BK_WINDOW>(view_);
}

int32_t THost::RegisterCommand(const char* name, int32_t menuType, BK_COMMAND_CALLBACK callback)
{
    // Null name or callback registers nothing and returns 0.
    if (!name || !callback)
        return 0;
    // Registering the same name and menu type again keeps the id and any UI callback and replaces
    // only the run callback.
    std::uint32_t id = CommandId(name, menuType);
    if (!id) {
        id = nextCommand_++;
        commands_[id].name = name;
        commands_[id].menuType = menuType;
    }
    commands_[id].run = callback;
    return static_cast<int32_t>(id);
}

void THost::RegisterUICallback(int32_t commandId, BK_UI_CALLBACK callback)
{
    const auto found = commands_.find(static_cast<std::uint32_t>(commandId));
    // An unknown command id is ignored.
    if (found != commands_.end())
        found->second.usable = callback;
}

const char* THost::GetDataFolder()
{
    // With noDataFolder set the plug-in gets null; otherwise the folder with its trailing '/'.
    return noDataFolder ? nullptr : Keep(__func__, dataFolder_);
}

const char* THost::GetCurrentMailBox()
{
    return Keep(__func__, currentMailBox);
}

void THost::SetCurrentFolder(const char* folderId)
{
    const std::string id = folderId ? folderId : "";
    // Every call is logged, a null id as "".
    folderLog.push_back(id);
    // A known folder is shown, which also sets currentFolder; an unknown one is only recorded. The
    // id must match exactly, slash included.
    if (folders_.count(id))
        ShowFolder(id);
    else
        currentFolder = id;
}

const char* THost::GetFolderDisplayName(const char* folderId)
{
    // The slash is added, so "f" and "f/" both find folder "f/"; an unknown folder yields "".
    const auto found = folders_.find(WithSlash(folderId ? folderId : ""));
    return Keep(__func__,
                found == folders_.end()
                    ? std::string()
                    : hostconv::ToSjis(QString::fromUtf8(found->second.displayName.c_str())));
}

const char* THost::GetCurrentMail()
{
    return Keep(__func__, currentMail_);
}

void THost::SetCurrentMail(const char* mailId)
{
    if (!mailId)
        return;
    // The flag keeps SelectMail from calling OnOpenMail back into the plug-in that asked.
    selectingForPlugin_ = true;
    SelectMail(mailId);
    selectingForPlugin_ = false;
}

const char* THost::GetSource(const char* mailId)
{
    // Every call is counted, including those that find nothing; a null id becomes "", which has no
    // '?' and finds no mail.
    ++sourceRequests;
    const Mail* mail = FindMail(mailId ? mailId : "");
    return mail ? Keep(__func__, mail->source) : nullptr;
}

const char* THost::ISO_2022_JP(const char* text, int32_t direction)
{
    const std::string_view in = text ? text : "";
    // Direction 0 turns ISO-2022-JP into Shift_JIS; any other value goes the other way.
    return Keep(__func__,
                direction == 0 ? hostconv::Iso2022JpToSjis(in) : hostconv::SjisToIso2022Jp(in));
}

int32_t THost::GetSpecifiedHeader(const char* header, char* buffer, int32_t size)
{
    const Mail* mail = CurrentMailData();
    // The header is read from the current mail and decoded into Shift_JIS; with no current mail or
    // a null name the value is empty.
    const std::string value =
        mail && header ? hostconv::DecodeHeader(HeaderValue(mail->source, header)) : "";
    if (!buffer || size <= 0)
        return 0;
    if (fillHeaderBuffer) {
        // A careless host: the whole buffer, no terminator.
        std::string filled = value.empty() ? std::string("x") : value;
        // The value is doubled until it covers the buffer: "ab" with size 5 grows to "abababab"
        // and "ababa" is copied, with no terminator, and 5 is returned.
        while (filled.size() < static_cast<std::size_t>(size))
            filled += filled;
        std::memcpy(buffer, filled.data(), static_cast<std::size_t>(size));
        return size;
    }
    // Otherwise the value is cut to size - 1 bytes and terminated: "Hello" with size 4 gives "Hel"
    // and returns 3.
    const std::size_t n = std::min(value.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

BK_WINDOW THost::ComposeMail(const char* url)
{
    // With refuseCompose set no window is made and 0 is returned.
    if (refuseCompose)
        return 0;
    composeLog.push_back({ url ? url : "", {}, {} });
    auto* window = new QPlainTextEdit(window_);
    window->setWindowFlag(Qt::Window);
    window->setObjectName(QStringLiteral("ComposeWindow"));
    window->setWindowTitle(QStringLiteral("作成"));
    window->setPlainText(QStringLiteral("To: ") + hostconv::FromSjis(composeLog.back().url));
    composeWindows_.push_back(window);
    // The window is shown only when the main window is visible, so hidden test runs open nothing.
    if (window_ && window_->isVisible())
        window->show();
    // The handle is the 1-based position in composeLog, so the first compose window is 1;
    // composeWindows_ stays aligned with it.
    return static_cast<BK_WINDOW>(composeLog.size());
}

int32_t THost::CompSetSpecifiedHeader(BK_WINDOW compose, const char* header, const char* value)
{
    // Valid handles run from 1 to the number of compose windows; a bad handle or null header gives
    // -1.
    if (compose == 0 || compose > composeLog.size() || !header)
        return -1;
    composeLog[compose - 1].headers.emplace_back(header, value ? value : "");
    if (QPlainTextEdit* window = composeWindows_[compose - 1])
        window->appendPlainText(
            hostconv::FromSjis(std::string(header) + ": " + (value ? value : "")));
    return 0;
}

int32_t THost::CompSetText(BK_WINDOW compose, int32_t, const char* text)
{
    if (compose == 0 || compose > composeLog.size())
        return -1;
    // The logged text is replaced on each call, while the window gets each text appended.
    composeLog[compose - 1].text = text ? text : "";
    if (QPlainTextEdit* window = composeWindows_[compose - 1])
        window->appendPlainText(QLatin1Char('\n') +
                                hostconv::FromSjis(composeLog[compose - 1].text));
    return 0;
}

BK_MENU THost::GetMenu(BK_WINDOW window)
{
    // Only the main window handle gives a menu, the bar registered in BuildWindow.
    return window == MainHandle() && window_ ? reinterpret_cast<BK_MENU>(window_->menuBar()) : 0;
}

BK_MENU THost::GetSubMenu(BK_MENU menu, int32_t position)
{
    QWidget* widget = MenuOf(menu);
    if (!widget || position < 0 || position >= widget->actions().size())
        return 0;
    QMenu* sub = widget->actions().at(position)->menu();
    // A submenu is registered when first asked for so its handle works with the other menu
    // functions; a plain item gives 0.
    return sub ? Register(sub) : 0;
}

int32_t THost::GetMenuItemCount(BK_MENU menu)
{
    QWidget* widget = MenuOf(menu);
    // -1 means an unknown handle; the count includes separators and submenu items.
    return widget ? static_cast<int32_t>(widget->actions().size()) : -1;
}

uint32_t THost::GetMenuItemID(BK_MENU menu, int32_t position)
{
    QWidget* widget = MenuOf(menu);
    // Positions out of range and submenu items give BKM_NONE; separators give 0.
    if (!widget || position < 0 || position >= widget->actions().size())
        return BKM_NONE;
    const QAction* action = widget->actions().at(position);
    if (action->menu())
        return BKM_NONE;
    return action->isSeparator() ? 0 : IdOf(action);
}

QAction* THost::ItemAt(QWidget* menu, uint32_t item, uint32_t flags) const
{
    if (!menu)
        return nullptr;
    const QList<QAction*> actions = menu->actions();
    // By position, an index at or past the end gives null; by id, the first non-separator item
    // with that id is taken.
    if (flags & BKM_BYPOSITION)
        return item < static_cast<uint32_t>(actions.size()) ? actions.at(item) : nullptr;
    for (QAction* action : actions) {
        if (!action->isSeparator() && IdOf(action) == item)
            return action;
    }
    return nullptr;
}

uint32_t THost::GetMenuState(BK_MENU menu, uint32_t item, uint32_t flags)
{
    const QAction* action = ItemAt(MenuOf(menu), item, flags);
    if (!action)
        return BKM_NONE;
    uint32_t state = 0;
    if (!action->isEnabled())
        state |= BKM_GRAYED;
    if (action->isSeparator())
        state |= BKM_SEPARATOR;
    if (action->menu())
        state |= BKM_POPUP;
    return state;
}

int32_t THost::InsertMenu(BK_MENU menu, uint32_t position, uint32_t flags, uintptr_t id,
                          const char* text)
{
    QWidget* widget = MenuOf(menu);
    if (!widget)
        return 0;
    // The reference item is found with the same flags; when it is null, insertAction appends at
    // the end.
    QAction* before = ItemAt(widget, position, flags);
    QAction* action = nullptr;
    if (flags & BKM_SEPARATOR) {
        action = new QAction(widget);
        action->setSeparator(true);
    } else {
        action =
            NewItem(widget, static_cast<std::uint32_t>(id), hostconv::FromSjis(text ? text : ""));
        // Either BKM_GRAYED or BKM_DISABLED leaves the new item disabled; a separator ignores id
        // and text.
        action->setEnabled((flags & (BKM_GRAYED | BKM_DISABLED)) == 0);
    }
    widget->insertAction(before, action);
    return 1;
}

int32_t THost::AppendMenu(BK_MENU menu, uint32_t flags, uintptr_t id, const char* text)
{
    QWidget* widget = MenuOf(menu);
    if (!widget)
        return 0;
    // The position equals the item count, which ItemAt maps to null, so the new item is appended.
    return InsertMenu(menu, static_cast<uint32_t>(widget->actions().size()), flags | BKM_BYPOSITION,
                      id, text);
}

intptr_t THost::SendMessage(BK_WINDOW window, uint32_t message, uintptr_t wparam, intptr_t)
{
    // Messages to any window but the main one are ignored; every message returns 0.
    if (window != MainHandle())
        return 0;
    if (message == BKM_WM_COMMAND) {
        // Commands are logged, then run exactly as if their menu item had been clicked.
        commandLog.push_back(static_cast<std::uint32_t>(wparam));
        Dispatch(static_cast<std::uint32_t>(wparam));
    } else if (message == BKM_WM_INITMENUPOPUP) {
        UpdateEditStates();
    }
    return 0;
}
