/*
 * Reads and writes the settings file, a list of key=value lines. TInitFile keeps the lines in
 * memory, matches keys regardless of letter case, and writes back atomically only when something
 * changed and the file was read. TInitParam loads each key of the table kKeys, converting and
 * checking its value and falling back to the table default. It saves by rewriting those keys into
 * a newly read copy of the file, so lines for other keys stay in place. The password is kept
 * enciphered in the file, and its stored cipher text is written back unchanged while the password
 * stays the same.
 */
#include "app/settings/initparam.h"

#include "app/settings/consts.h"
#include "app/settings/crypt.h"
#include "core/files.h"
#include "core/report.h"
#include "core/sjis.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <variant>

TInitParam InitParam;

// Accepts decimal with an optional sign in int32 range, or "$" followed by hex up to 32 bits taken
// as a bit pattern. So "$FFFFFFFF" gives -1 and "-2147483648" is accepted. Empty text, a lone
// sign, a lone "$" and any other character fail, and out is left unchanged on failure.
bool ParseSettingInt(std::string_view text, std::int32_t& out)
{
    if (text.empty())
        return false;
    if (text[0] == '$') {
        if (text.size() < 2)
            return false;
        std::uint64_t v = 0;
        for (std::size_t i = 1; i < text.size(); ++i) {
            const char c = text[i];
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else
                return false;
            v = v * 16 + digit;
            // Stopping as soon as the value passes 32 bits keeps the 64-bit accumulator from ever
            // overflowing.
            if (v > 0xFFFFFFFFu)
                return false;
        }
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return true;
    }
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return false;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // 2147483648 is let through here so that it can become INT32_MIN when negated.
        if (v > std::int64_t(2147483648))
            return false;
    }
    if (negative)
        v = -v;
    // Rejects +2147483648, which fits only as a negative number.
    if (v > 2147483647)
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// ---------------------------------------------------------------------------
// TInitFile

TInitFile::TInitFile(const std::string& path) : FileName(path)
{
    // An empty path gives an object with no lines, and it never writes.
    if (path.empty())
        return;
    std::string data;
    bool exists = true;
    // A missing file is not an error and just leaves no lines. An existing file that cannot be
    // read sets readFailed_, so UpdateFile will not overwrite it.
    if (files::ReadAll(path, data, &readError_, &exists)) {
        Lines = sjis::SplitLines(data);
    } else if (exists) {
        readFailed_ = true;
    }
}

namespace {

// A line is a setting of key when the text before its first "=" is key,
// letter case aside.
bool IsLineOf(std::string_view line, std::string_view key)
{
    // The whole text before the first "=" must equal the key, so "NAME=x" matches key "name" but
    // not key "nam". A line without "=" never matches.
    const std::size_t eq = line.find('=');
    return eq != std::string_view::npos && sjis::EqualsNoCase(line.substr(0, eq), key);
}

} // namespace

// Keeps each value on one line: "a\r\nb" becomes "a  b".
std::string ValueBytes(std::string_view value)
{
    std::string out(value);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    return out;
}

// Returns the index of the first matching line, or -1.
std::ptrdiff_t TInitFile::IndexOf(std::string_view key) const
{
    const auto at = std::find_if(Lines.begin(), Lines.end(),
                                 [key](const std::string& line) { return IsLineOf(line, key); });
    return at == Lines.end() ? -1 : at - Lines.begin();
}

std::optional<std::string> TInitFile::Find(std::string_view key) const
{
    const std::ptrdiff_t i = IndexOf(key);
    if (i < 0)
        return std::nullopt;
    const std::string& line = Lines[static_cast<std::size_t>(i)];
    // Takes everything after the first "=", so a value may itself contain "=".
    return line.substr(line.find('=') + 1);
}

std::string TInitFile::ReadString(std::string_view key, const std::string& def) const
{
    const std::optional<std::string> v = Find(key);
    return v ? *v : def;
}

std::int32_t TInitFile::ReadInteger(std::string_view key, std::int32_t def) const
{
    const std::optional<std::string> v = Find(key);
    std::int32_t n;
    return v && ParseSettingInt(*v, n) ? n : def;
}

bool TInitFile::ReadBool(std::string_view key, bool def) const
{
    const std::optional<std::string> v = Find(key);
    // Only "1" is true. A present "2" or "true" reads as false, not as the default.
    return v ? *v == "1" : def;
}

// Modified is set even when the value is already there.
void TInitFile::WriteString(std::string_view key, std::string_view value)
{
    Modified = true;
    const std::ptrdiff_t i = IndexOf(key);
    // Only lines after i are removed, so i still points at the first line for the key. Later
    // duplicates disappear.
    if (i >= 0)
        Lines.erase(std::remove_if(Lines.begin() + i + 1, Lines.end(),
                                   [key](const std::string& line) { return IsLineOf(line, key); }),
                    Lines.end());
    // An empty value deletes the key rather than writing "KEY=".
    if (value.empty()) {
        if (i >= 0)
            Lines.erase(Lines.begin() + i);
        return;
    }
    std::string line = std::string(key) + '=' + ValueBytes(value);
    // Replacing in place keeps the key's position, and a new key goes at the end.
    if (i >= 0)
        Lines[static_cast<std::size_t>(i)] = std::move(line);
    else
        Lines.push_back(std::move(line));
}

void TInitFile::WriteInteger(std::string_view key, std::int32_t value)
{
    WriteString(key, std::to_string(value));
}

void TInitFile::WriteBool(std::string_view key, bool value)
{
    WriteString(key, value ? "1" : "0");
}

bool TInitFile::UpdateFile(std::string* error)
{
    // No file name, or nothing changed, counts as success.
    if (FileName.empty() || !Modified)
        return true;
    // A file that existed but could not be read is never overwritten with an incomplete copy.
    if (readFailed_) {
        if (error)
            *error = readError_;
        return false;
    }
    std::string data;
    for (const std::string& line : Lines) {
        data += line;
        // Every line, including the last, ends with CR LF.
        data += "\r\n";
    }
    if (!files::WriteAtomic(FileName, data, error))
        return false;
    // Modified stays set after a failed write, so a later call tries again.
    Modified = false;
    return true;
}

// ---------------------------------------------------------------------------
// The key table

namespace {

enum class Type { Bounds, DockState, Text, Bool, Int, Color, HotKey, Font, Secret };

// What loading does with a value that converts.
enum class Rule {
    None,
    Clamp, // into lo..hi
    Choice, // outside lo..hi: the default
    NoSecretBit, // the bit that shows secret items is always off after loading
    Lower, // ASCII letters folded to lower case
};

using Field =
    std::variant<TBounds TInitParam::*, std::string TInitParam::*, bool TInitParam::*,
                 std::int32_t TInitParam::*, std::uint16_t TInitParam::*, TFontRec TInitParam::*>;

// One row of the table: the file key, how its value converts, the TInitParam member it fills, its
// default and the rule applied to converted numbers.
struct Key
{
    const char* name;
    Type type;
    Field field;
    // The default in the file's form; nullptr for TITLE (the product name)
    // and for fonts (TFontRec{}).
    const char* def;
    Rule rule = Rule::None;
    std::int32_t lo = 0;
    std::int32_t hi = 0;
};

using P = TInitParam;

// In save order: the order of the lines of a new file.
const Key kKeys[] = {
    { "MAINVIEW", Type::Bounds, &P::MainView, "0,0,520,420" },
    { "LISTVIEW", Type::DockState, &P::ListView, "3,1,0,0,0,230,210" },
    { "MEMOVIEW", Type::DockState, &P::MemoView, "2,1,0,0,0,230,210" },
    { "FINDLIST", Type::Text, &P::FindList, "" },
    { "PHONETAB", Type::Bool, &P::PhoneTab, "1" },
    { "FINDTAB", Type::Bool, &P::FindTab, "1" },
    { "NOTETAB", Type::Bool, &P::NoteTab, "1" },
    { "TODOTAB", Type::Bool, &P::TodoTab, "1" },
    { "SUBJECT", Type::Text, &P::Subject, "" },
    { "PLACE", Type::Text, &P::Place, "" },
    { "TYPES", Type::Text, &P::Types, "" },
    { "LASTKIND", Type::Int, &P::LastKind, "0", Rule::Choice, 0, 1 },
    { "EXPORTFILE", Type::Text, &P::ExportFile, "" },
    { "EVENTFONT", Type::Font, &P::EventFont, nullptr },
    { "DATEFONT", Type::Font, &P::DateFont, nullptr },
    { "MEMOFONT", Type::Font, &P::MemoFont, nullptr },
    { "TITLE", Type::Text, &P::Title, nullptr },
    { "SECRETKEY", Type::Secret, &P::SecretKey, "" },
    { "CLOCKDISP", Type::Bool, &P::ClockDisp, "0" },
    { "MEMOTITLE", Type::Text, &P::MemoTitle, "\x83\x81\x83\x82\x92\xA0" }, // メモ帳
    { "MEMOCOLOR", Type::Color, &P::MemoColor, "$80000005" },
    { "SCHEDCOLOR", Type::Color, &P::SchedColor, "$E0FFFF" },
    { "PHONECOLOR", Type::Color, &P::PhoneColor, "$FFFFE0" },
    { "FINDCOLOR", Type::Color, &P::FindColor, "$E0F0F0" },
    { "INVOKE", Type::HotKey, &P::Invoke, "0" },
    { "RESIZE", Type::HotKey, &P::Resize, "0" },
    { "AUTOPICKUP", Type::Int, &P::AutoPickup, "0", Rule::Choice, 0, 2 },
    { "ALERMREJECT", Type::Bool, &P::AlermReject, "0" },
    { "USERLIST", Type::Text, &P::UserList, "", Rule::Lower },
    { "AUTOTITLE", Type::Bool, &P::AutoTitle, "1" },
    { "TIMEDISP", Type::Bool, &P::TimeDisp, "0" },
    { "NOEVENT", Type::Bool, &P::NoEvent, "0" },
    { "EVENTHINT", Type::Bool, &P::EventHint, "0" },
    { "HIDEDONE", Type::Bool, &P::HideDone, "0" },
    { "STARTOFWEEK", Type::Int, &P::StartOfWeek, "0", Rule::Choice, 0, 1 },
    { "DISPTYPE", Type::Int, &P::DispType, "2", Rule::NoSecretBit },
    { "REDUCEDAY", Type::Bool, &P::ReduceDay, "0" },
    { "WEEKLYDISP", Type::Bool, &P::WeeklyDisp, "0" },
    { "DATECOLUMN", Type::Int, &P::DateColumn, "80", Rule::Clamp, 50, 200 },
    { "DATEBORDER", Type::Int, &P::DateBorder, "2", Rule::Clamp, 0, 4 },
    { "BACKCOLOR", Type::Color, &P::BackColor, "$80000005" },
    { "TODAYCOLOR", Type::Color, &P::TodayColor, "$E0FFFF" },
    { "WINCOLOR", Type::Color, &P::WinColor, "$8000000D" },
    { "FONTCOLOR", Type::Color, &P::FontColor, "$FFFFFF" },
    { "AUTOCLOSE", Type::Int, &P::AutoClose, "0", Rule::Clamp, 0, 10 },
    { "REPALERM", Type::Bool, &P::RepAlerm, "0" },
    { "ALERMUNIT", Type::Bool, &P::AlermUnit, "0" },
    { "INTERVAL", Type::Int, &P::Interval, "1", Rule::Clamp, 1, 168 },
    { "REPCHECK", Type::Bool, &P::RepCheck, "0" },
    { "REPLYMAIL", Type::Bool, &P::ReplyMail, "0" },
    { "SHOWSTART", Type::Bool, &P::ShowStart, "0" },
    { "NOSCANFIELD", Type::Bool, &P::NoScanField, "0" },
    { "QUICKMEMO", Type::Bool, &P::QuickMemo, "0" },
    { "MEMOLIMIT", Type::Int, &P::MemoLimit, "0", Rule::Clamp, -1, 100 },
    { "DAYCOUNT", Type::Int, &P::DayCount, "0", Rule::Clamp, 0, 7 },
    { "MEMOCLEAR", Type::Bool, &P::MemoClear, "0" },
    { "NOMEMOSCHED", Type::Bool, &P::NoMemoSched, "1" },
    { "DISPROKUYO", Type::Bool, &P::DispRokuyo, "1" },
};
// The table size is checked at compile time, so adding or removing a key means updating this
// count.
static_assert(std::size(kKeys) == 58);

// Screen coordinates and window sizes lie within this much either way, so
// that no sum or difference of them can overflow where the windows compute
// with them.
constexpr std::int32_t kMaxCoordinate = 1'000'000;
// Points.
constexpr std::int32_t kMaxFontSize = 1000;

bool IsCoordinate(std::int32_t v)
{
    return v >= -kMaxCoordinate && v <= kMaxCoordinate;
}

// Takes left, top, right and bottom. "0,0,520,420" passes, while "10,10,10,50" fails for lack of
// width. out is untouched on failure.
bool ParseBounds(std::string_view text, TBounds& out)
{
    // A fifth item is enough to tell that the value is not four numbers.
    const std::vector<std::string> items = sjis::ReadCommaText(text, 5);
    std::int32_t v[4];
    if (items.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!ParseSettingInt(items[static_cast<std::size_t>(i)], v[i]) || !IsCoordinate(v[i]))
            return false;
    // A window without width or height could never be seen again.
    if (v[2] <= v[0] || v[3] <= v[1])
        return false;
    out = TBounds { v[0], v[1], v[2], v[3] };
    return true;
}

// The seven numbers of a tool window's dock state: dock side, visible, drop
// side (small numbers whose low byte counts), then left, top, width and
// height, which must be coordinates. Items after the seventh are the
// window's to ignore.
bool IsDockState(std::string_view text)
{
    // At least seven items are needed, and each of the first seven must parse and lie in
    // coordinate range.
    const std::vector<std::string> items = sjis::ReadCommaText(text, 7);
    if (items.size() < 7)
        return false;
    for (std::size_t i = 0; i < 7; ++i) {
        std::int32_t v;
        if (!ParseSettingInt(items[i], v) || !IsCoordinate(v))
            return false;
    }
    return true;
}

std::string FormatBounds(const TBounds& b)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", static_cast<int>(b.Left), static_cast<int>(b.Top),
                  static_cast<int>(b.Right), static_cast<int>(b.Bottom));
    return buf;
}

// A face name is well-formed Shift_JIS without control characters. Anything
// else names no font, and could not survive being written back as comma text
// (a lead byte would swallow the quote or comma behind it).
bool IsFaceName(std::string_view name)
{
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20)
            return false;
        if (sjis::IsLeadByte(c)) {
            if (i + 1 >= name.size())
                return false;
            // The trail byte must be 0x40..0xFC and not 0x7F. A lead byte at the very end fails.
            const unsigned char t = static_cast<unsigned char>(name[++i]);
            if (t < 0x40 || t == 0x7F || t > 0xFC)
                return false;
        }
    }
    return true;
}

// Six comma-text items: face, character set, colour, style bits, size, pitch.
bool ParseFont(std::string_view text, TFontRec& out)
{
    // The limit of seven makes a seventh item show up as size 7, which fails.
    const std::vector<std::string> items = sjis::ReadCommaText(text, 7);
    if (items.size() != 6)
        return false;
    std::int32_t charset, color, style, size, pitch;
    if (!ParseSettingInt(items[1], charset) || !ParseSettingInt(items[2], color) ||
        !ParseSettingInt(items[3], style) || !ParseSettingInt(items[4], size) ||
        !ParseSettingInt(items[5], pitch))
        return false;
    // The character set must fit a byte.
    if (charset < 0 || charset > 255 || !IsFaceName(items[0]))
        return false;
    TFontRec f;
    f.Name = items[0];
    f.Charset = charset;
    f.Color = color;
    // Only the four style bits are taken from the file, and any other bits are dropped.
    f.Style |= style & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
    // Example: size 0 becomes 1, and 5000 becomes 1000.
    f.Size = std::clamp<std::int32_t>(size, 1, kMaxFontSize);
    // Any pitch other than the two named ones becomes fpDefault.
    f.Pitch = (pitch == fpVariable || pitch == fpFixed) ? pitch : fpDefault;
    out = std::move(f);
    return true;
}

std::string FormatFont(const TFontRec& f)
{
    char color[16];
    // The colour is written as "$" and at least six hex digits. Negative values print as their
    // unsigned bit pattern (-1 gives "$FFFFFFFF"), which ParseSettingInt reads back as -1.
    std::snprintf(color, sizeof color, "$%06X", static_cast<unsigned>(f.Color));
    return sjis::WriteCommaText({ f.Name, std::to_string(f.Charset), color, std::to_string(f.Style),
                                  std::to_string(f.Size), std::to_string(f.Pitch) });
}

// Parses the table default. Hex defaults above $7FFFFFFF such as "$80000005" come out negative
// through the bit-pattern rule.
std::int32_t IntDefault(const Key& k)
{
    std::int32_t v = 0;
    ParseSettingInt(k.def, v);
    return v;
}

// Examples: DATECOLUMN 30 is clamped to 50, LASTKIND 5 falls back to its default 0, and DISPTYPE 3
// becomes 2 (0x1FF would become 0xFE).
std::int32_t ApplyRule(const Key& k, std::int32_t v)
{
    switch (k.rule) {
    case Rule::Clamp:
        return std::clamp(v, k.lo, k.hi);
    case Rule::Choice:
        return (v < k.lo || v > k.hi) ? IntDefault(k) : v;
    case Rule::NoSecretBit:
        return v & 0xFE;
    default:
        return v;
    }
}

// The value of a key as the file holds it once written back (CR, LF and NUL
// as blanks); nothing for an absent key and for an empty value, which a
// save would drop, so that both give the default now as after a save.
std::optional<std::string> FileValue(const TInitFile& file, const Key& k)
{
    std::optional<std::string> value = file.Find(k.name);
    if (value && value->empty())
        value.reset();
    if (value)
        *value = ValueBytes(*value);
    return value;
}

// Each branch falls back to the key's default when the value is absent or does not convert, so
// every member is set after one pass over the table.
void LoadKey(TInitParam& p, const Key& k, const std::optional<std::string>& value)
{
    switch (k.type) {
    case Type::Bounds: {
        TBounds b;
        if (!value || !ParseBounds(*value, b))
            ParseBounds(k.def, b);
        p.*std::get<TBounds TInitParam::*>(k.field) = b;
        break;
    }
    case Type::DockState:
        p.*std::get<std::string TInitParam::*>(k.field) =
            value && IsDockState(*value) ? *value : std::string(k.def);
        break;
    case Type::Text: {
        // A null default takes the product name at load time, so it depends on the build kind set
        // by then.
        std::string v = value ? *value : k.def ? std::string(k.def) : strconst::ProductName();
        // Lowering applies to both the file value and the default; only USERLIST has this rule.
        if (k.rule == Rule::Lower)
            v = sjis::LowerAscii(v);
        p.*std::get<std::string TInitParam::*>(k.field) = std::move(v);
        break;
    }
    case Type::Secret:
        p.*std::get<std::string TInitParam::*>(k.field) =
            value ? TInitParam::CryptString(*value, TCrypt::kDecipher) : std::string();
        break;
    case Type::Bool:
        p.*std::get<bool TInitParam::*>(k.field) = value ? *value == "1" : k.def[0] == '1';
        break;
    case Type::Int:
    case Type::Color: {
        std::int32_t v;
        if (!value || !ParseSettingInt(*value, v))
            v = IntDefault(k);
        p.*std::get<std::int32_t TInitParam::*>(k.field) = ApplyRule(k, v);
        break;
    }
    case Type::HotKey: {
        std::int32_t v;
        // Values outside 0..0xFFFF become 0 rather than being truncated.
        if (!value || !ParseSettingInt(*value, v) || v < 0 || v > 0xFFFF)
            v = 0;
        p.*std::get<std::uint16_t TInitParam::*>(k.field) = static_cast<std::uint16_t>(v);
        break;
    }
    case Type::Font: {
        TFontRec f;
        if (!value || !ParseFont(*value, f))
            f = TFontRec {};
        p.*std::get<TFontRec TInitParam::*>(k.field) = std::move(f);
        break;
    }
    }
}

// The value of a key in the file's form; the password in plain text.
std::string ValueText(const TInitParam& p, const Key& k)
{
    switch (k.type) {
    case Type::Bounds:
        return FormatBounds(p.*std::get<TBounds TInitParam::*>(k.field));
    case Type::DockState:
    case Type::Text:
    case Type::Secret:
        return p.*std::get<std::string TInitParam::*>(k.field);
    case Type::Bool:
        return p.*std::get<bool TInitParam::*>(k.field) ? "1" : "0";
    case Type::Int:
    case Type::Color:
        return std::to_string(p.*std::get<std::int32_t TInitParam::*>(k.field));
    case Type::HotKey:
        return std::to_string(p.*std::get<std::uint16_t TInitParam::*>(k.field));
    case Type::Font:
        return FormatFont(p.*std::get<TFontRec TInitParam::*>(k.field));
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------
// TInitParam

void TInitParam::LoadFromFile(const std::string& path)
{
    // The state stays Unfinished until the table has been walked, so SaveToFile refuses to write
    // an object whose load did not complete.
    loaded_ = LoadState::Unfinished;
    FileName = path;
    // Clearing these keeps a cipher text from a previously loaded file from being written into
    // this one.
    storedSecret_.clear();
    storedPassword_.clear();
    const TInitFile file(path);
    for (const Key& k : kKeys) {
        const std::optional<std::string> value = FileValue(file, k);
        LoadKey(*this, k, value);
        // Records the cipher text as read together with what it deciphered to, for keepCipher in
        // SaveToFile.
        if (k.type == Type::Secret && value) {
            storedSecret_ = *value;
            storedPassword_ = SecretKey;
        }
    }
    if (file.ReadFailed()) {
        // Saving now would put every default in place of what the file holds.
        loaded_ = LoadState::Unread;
        report::Warning(SJ("設定ファイルを読み込めませんでした。既定の設定で始めます。"
                           "この回の設定の変更は保存されません。") +
                        "\r\n" + file.ReadError());
        return;
    }
    loaded_ = LoadState::Loaded;
}

bool TInitParam::SaveToFile()
{
    if (FileName.empty())
        return true;
    if (loaded_ == LoadState::Unread)
        return false; // the user was told at the load
    std::string error;
    bool ok = false;
    try {
        if (loaded_ != LoadState::Loaded)
            throw std::runtime_error(FileName + ": the settings were not read whole");
        // Reading the file again keeps the lines of keys outside the table. WriteString then
        // replaces the table keys in place and appends missing ones in table order.
        TInitFile file(FileName);
        // A text that deciphers to something else than itself was a cipher
        // text: kept while it stands for the password.
        const bool keepCipher =
            !SecretKey.empty() && SecretKey == storedPassword_ && storedSecret_ != storedPassword_;
        // Example: a stored text C that deciphered to P is written back unchanged while SecretKey
        // is still P. A new password, or a stored text that deciphered to itself, is enciphered
        // again.
        const std::string secret =
            keepCipher ? storedSecret_ : CryptString(SecretKey, TCrypt::kEncipher);
        for (const Key& k : kKeys)
            file.WriteString(k.name, k.type == Type::Secret ? secret : ValueText(*this, k));
        ok = file.UpdateFile(&error);
        if (ok) {
            // The saved text is stored in the form FileValue would read back, so the keepCipher
            // test holds at the next save.
            storedSecret_ = ValueBytes(secret);
            storedPassword_ = SecretKey;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!ok)
        report::WriteFailed(FileName, "100:" + strconst::FileWriteError());
    return ok;
}

std::vector<std::pair<std::string, std::string>> TInitParam::Values() const
{
    std::vector<std::pair<std::string, std::string>> values;
    // Pairs are in table order, with the password in plain text.
    for (const Key& k : kKeys)
        values.emplace_back(k.name, ValueText(*this, k));
    return values;
}

bool TInitParam::CheckPassword(const std::string& password) const
{
    // An empty password accepts any input.
    return SecretKey.empty() || password == SecretKey;
}

bool TInitParam::IsTrustedSender(const std::string& sender) const
{
    // AutoPickup 1 trusts every sender, 2 checks the list, and any other value trusts none.
    if (AutoPickup == 1)
        return true;
    if (AutoPickup != 2)
        return false;
    const std::string who = sjis::LowerAscii(sjis::Trim(sender));
    if (who.empty())
        return false;
    bool trusted = false;
    // Each list item is trimmed and lower-cased like the sender, and the callback returns false at
    // the first match.
    sjis::ForEachCommaItem(UserList, [&](std::string& item) {
        trusted = sjis::LowerAscii(sjis::Trim(item)) == who;
        return !trusted;
    });
    return trusted;
}

std::string TInitParam::CryptString(const std::string& text, std::uint8_t mode)
{
    // A fresh TCrypt is used for each call, and mode picks enciphering or deciphering.
    TCrypt cipher;
    cipher.Mode = mode;
    return cipher.Convert(text);
}
