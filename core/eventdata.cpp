/*
 * Converts schedule item fields to and from Shift_JIS text (alarm texts and presets, category
 * texts with hex colours, "hh:mm" times, "y/m/d" dates) and works out when and whether an item's
 * alarm rings. The parsers share ReadNumber, which caps each number so later casts to int cannot
 * overflow. The alarm helpers build on one another: EventStartTime and AlarmBaseTime give fixed
 * 09:00 and 18:00 defaults for items without time, AlarmMoment subtracts the lead from the start,
 * and SetOccurrence stores NextDate first, because AlarmBaseTime and AlarmMoment then read it.
 */
#include "core/eventdata.h"

#include "core/sjis.h"

#include <cstdio>
#include <limits>

namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads decimal digits at pos; false when there are none or the value passes
// limit.
bool ReadNumber(std::string_view s, std::size_t& pos, std::int64_t limit, std::int64_t& value)
{
    // On failure pos is left on the digit that passed the limit, so a caller can tell an overflow
    // (a digit at pos) from a missing number.
    std::size_t start = pos;
    value = 0;
    while (pos < s.size() && IsDigit(s[pos])) {
        value = value * 10 + (s[pos] - '0');
        // Checking after every digit keeps value at most limit * 10 + 9, well inside 64 bits for
        // every limit used here.
        if (value > limit)
            return false;
        ++pos;
    }
    return pos > start;
}

} // namespace

const std::string& AlarmUnitName(int unit)
{
    switch (unit) {
    case 1:
        return SJ("時間前");
    case 2:
        return SJ("日前");
    default:
        return SJ("分前");
    }
}

std::string AlarmUnitList()
{
    // The list order matches AlarmUnit, so a picker's index can be stored as the unit directly.
    return AlarmUnitName(0) + "," + AlarmUnitName(1) + "," + AlarmUnitName(2);
}

const std::string& AlarmPreset(int index)
{
    switch (index) {
    case 1:
        return SJ("5@分前");
    case 2:
        return SJ("15@分前");
    case 3:
        return SJ("30@分前");
    case 4:
        return SJ("1@時間前");
    case 5:
        return SJ("1@日前");
    default:
        return SJ("無し");
    }
}

bool IsShownItem(const TEventData& item)
{
    return days::IsShown(item.Date);
}

std::string LeftStrBytes(std::string_view text, int n)
{
    if (n <= 0 || static_cast<std::size_t>(n) >= text.size())
        return std::string(text);
    std::size_t i = 0;
    // Steps a whole character at a time, so a cut never lands inside one. With n = 3 and two
    // double-byte characters, i becomes 2, the second would end at 4 > 3, and the result is 2
    // bytes.
    while (i < text.size()) {
        std::size_t len = sjis::CharLen(text, i);
        if (i + len > static_cast<std::size_t>(n))
            break;
        i += len;
    }
    return std::string(text.substr(0, i));
}

bool ParseAlarm(std::string_view text, std::int32_t& amount, std::int32_t& unit)
{
    amount = 0;
    unit = 0;
    const std::size_t at = sjis::Find(text, "@");
    if (at == std::string_view::npos) {
        // A preset index.
        std::size_t p = 0;
        std::int64_t index = 0;
        // The limit 5 stops both an out-of-range index and an overlong run of digits; p must reach
        // the end, so "3x" is rejected.
        if (!ReadNumber(text, p, 5, index) || p != text.size())
            return false;
        // Preset 0 is the no-alarm preset, whose text has neither "@" nor digits, so it is
        // answered here rather than parsed.
        if (index == 0)
            return true;
        // Every other preset text is itself "N@unit", so one recursive call parses it.
        return ParseAlarm(AlarmPreset(static_cast<int>(index)), amount, unit);
    }
    std::size_t p = 0;
    std::int64_t n = 0;
    if (!ReadNumber(text, p, kInt32Max, n) && p < text.size() && IsDigit(text[p]))
        return false; // an amount beyond the 32-bit range
    // Digits that do not run right up to the "@" leave amount and unit at 0.
    if (p != at)
        return true;
    const std::string_view name = text.substr(at + 1);
    for (int u = 0; u < 3; ++u) {
        if (name == AlarmUnitName(u)) {
            amount = static_cast<std::int32_t>(n);
            unit = u;
            return true;
        }
    }
    // An unknown unit name still counts as the alarm form but sets no alarm.
    return true;
}

std::string AlarmText(std::int32_t amount, std::int32_t unit)
{
    return std::to_string(amount) + "@" + AlarmUnitName(unit);
}

std::string KindName(std::string_view kind)
{
    const std::size_t colon = sjis::Find(kind, ":");
    return std::string(colon == std::string_view::npos ? kind : kind.substr(0, colon));
}

TColor HexToColor(std::string_view text)
{
    // At most 8 hex digits fit the 32 bits of v, so no digit can overflow it.
    if (text.empty() || text.size() > 8)
        return -1;
    std::uint32_t v = 0;
    for (char c : text) {
        const int digit = sjis::HexDigit(static_cast<unsigned char>(c));
        if (digit < 0)
            return -1;
        v = v * 16 + static_cast<std::uint32_t>(digit);
    }
    // The cast keeps the high bit, so "80000008" comes back as the system-colour value
    // kWindowTextColor.
    return static_cast<TColor>(v);
}

void ParseKind(std::string_view kind, std::string& name, TColor& fontColor, TColor& backColor)
{
    // The parts are separated by ":" alone, so a name may hold blanks. As in
    // comma text, one separator at the very end adds no part.
    std::string_view parts[3];
    int count = 0;
    if (!kind.empty()) {
        std::size_t start = 0;
        for (;;) {
            // ":" is never a trail byte: a byte search is character-safe.
            std::size_t colon = kind.find(':', start);
            std::string_view part = kind.substr(
                start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
            // Parts past the third are counted but not stored; a count of 4 or more falls to the
            // default colours below.
            if (count < 3)
                parts[count] = part;
            ++count;
            if (colon == std::string_view::npos)
                break;
            start = colon + 1;
            if (start == kind.size())
                break;
        }
    }
    name = count > 0 ? std::string(parts[0]) : std::string();
    auto colour = [](std::string_view s) { return HexToColor(sjis::Trim(s)); };
    // "Work:FF" gives count 2, font colour 0xFF and no back colour; "Work:" gives count 1 (the end
    // separator adds no part) and so the window-text colour.
    if (count == 2) {
        fontColor = colour(parts[1]);
        backColor = -1;
    } else if (count == 3) {
        fontColor = colour(parts[1]);
        backColor = colour(parts[2]);
    } else {
        fontColor = kWindowTextColor;
        backColor = -1;
    }
}

std::string MinutesToStr(std::int32_t minutes)
{
    char buf[32];
    // Hours are not taken modulo 24, so minutes past 1440 show as hours of 24 and more.
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
    return buf;
}

std::string TimeText(std::int32_t minutes)
{
    return minutes < 0 ? std::to_string(minutes) : MinutesToStr(minutes);
}

std::int32_t StrToMinutes(std::string_view text)
{
    std::size_t p = 0;
    std::int64_t h = 0, m = 0;
    if (text.empty())
        return 0;
    if (!ReadNumber(text, p, kInt32Max, h))
        return -1;
    if (p < text.size()) {
        if (text[p] != ':')
            return -1;
        ++p;
        // "9:" leaves m at 0 and gives 540; "9:5" gives 545; "9:5x" fails because p stops before
        // the end.
        if (p < text.size() && (!ReadNumber(text, p, kInt32Max, m) || p != text.size()))
            return -1;
    }
    // h can be as large as the 32-bit maximum, so the product is formed in 64 bits and checked
    // before the cast.
    const std::int64_t total = h * 60 + m;
    return total > kInt32Max ? -1 : static_cast<std::int32_t>(total);
}

bool TryStrToDay(std::string_view text, days::Day& day)
{
    std::size_t p = 0;
    std::int64_t y = 0, m = 0, d = 0;
    // Numbers with more digits than any valid part fail as text.
    if (!ReadNumber(text, p, 99999999, y) || y == 0 || p >= text.size())
        return false;
    const char sep = text[p];
    if (sep != '-' && sep != '.' && sep != '/')
        return false;
    ++p;
    // The second separator must equal the first, so "2024/1-2" fails.
    if (!ReadNumber(text, p, 99999999, m) || m == 0 || p >= text.size() || text[p] != sep)
        return false;
    ++p;
    // Digits after the day are not checked, which is why trailing text is ignored.
    if (!ReadNumber(text, p, 99999999, d) || d == 0)
        return false;
    return days::TryEncode(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), day);
}

days::Day StrToDay(std::string_view text)
{
    days::Day day = -1;
    return TryStrToDay(text, day) ? day : -1;
}

days::Moment EventStartTime(const TEventData& item, days::Day day)
{
    if (item.HasTime)
        return days::MomentOf(day, item.StartTime);
    // 9 * 60 = 540 minutes, 09:00.
    return days::MomentOf(day, 9 * 60);
}

days::Moment AlarmBaseTime(const TEventData& item, days::Day day)
{
    if (item.AlarmBefore == 0)
        return 0;
    if (item.HasTime)
        return days::MomentOf(day, item.StartTime);
    // 18 * 60 = 1080 minutes, 18:00.
    return days::MomentOf(day, 18 * 60);
}

days::Moment AlarmMoment(const TEventData& item, days::Day day)
{
    if (item.AlarmBefore == 0)
        return 0;
    const days::Moment start = EventStartTime(item, day);
    const std::int64_t before = item.AlarmBefore;
    switch (item.AlarmUnit) {
    case 0:
        // Moments count seconds: a 10:00 start with a 15-minute lead rings 900 seconds earlier, at
        // 09:45.
        return start - before * 60;
    case 1:
        return start - before * 3600;
    case 2:
        // Day leads count from midnight, not from the start: a lead of 1 day rings at midnight of
        // the previous day whatever the start time.
        return days::MomentOf(day) - before * days::kSecondsPerDay;
    default:
        // An out-of-range unit rings at the start itself.
        return start;
    }
}

bool IsOpenDeadline(const TEventData& item)
{
    return IsDeadline(item) && !item.Done;
}

int AlarmState(const TEventData* item, days::Day day)
{
    if (!item || item->AlarmBefore == 0)
        return 0;
    if (item->Cancelled || item->Done)
        return 1;
    const days::Moment now = days::Now();
    // A repeating item is judged against its current occurrence NextDate: earlier days are over, a
    // passed LimitDate ends every occurrence, and later days are future occurrences.
    if (item->Repeat != 0) {
        if (day < item->NextDate)
            return 2;
        if (item->LimitDate > 0 && now >= AlarmBaseTime(*item, item->LimitDate))
            return 2;
        if (day > item->NextDate)
            return 6;
    }
    if (item->Alarmed) {
        if (now < AlarmBaseTime(*item, day))
            return 5;
        // An open deadline skips this, so its alarm keeps ringing until it is done.
        if (!IsOpenDeadline(*item))
            return 2;
    }
    return now >= item->AlarmTime ? 3 : 4;
}

void SetOccurrence(TEventData& item, days::Day day)
{
    if (day > 0)
        item.NextDate = day;
    else
        item.NextDate = item.Repeat != 0 && item.LimitDate > 0 ? -1 : item.Date;
    // Both lines read NextDate, so it must be set first; an occurrence whose base time has passed
    // counts as already alarmed, except an open deadline.
    item.Alarmed = days::Now() >= AlarmBaseTime(item, item.NextDate) && !IsOpenDeadline(item);
    item.AlarmTime = AlarmMoment(item, item.NextDate);
}

int MonthDays(int year, int month)
{
    return days::DaysInMonth(year, month);
}
