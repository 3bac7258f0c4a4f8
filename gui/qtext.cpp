#include "gui/qtext.h"

#include "core/sjis.h"

#include <QList>

#include <bitset>
#include <vector>

namespace qtext {

QString ToQ(std::string_view sjisText)
{
    const std::string utf8 = sjis::ToUtf8(sjisText);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQ(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return sjis::FromUtf8(
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::string FromQText(const QString& text)
{
    return sjis::ToCrLf(FromQ(text));
}

QString ToQText(std::string_view sjisText)
{
    QString q = ToQ(sjisText);
    // CR LF goes first, so that it becomes one "\n" rather than two.
    q.replace(u"\r\n"_qs, u"\n"_qs);
    q.replace(u'\r', u'\n');
    return q;
}

namespace {

// Stand-ins live in plane 15 (private use), which CP932 never maps: the low
// 16 bits hold the byte, or the lead and the trail byte.
constexpr char32_t kKeptBase = 0xF0000;

bool IsStandIn(char32_t cp)
{
    if (cp < kKeptBase || cp > kKeptBase + 0xFFFF)
        return false;
    const unsigned value = cp - kKeptBase;
    // A value above 0xFF counts only if its high byte is a lead byte. For example, U+F8140 needs
    // 0x81 to be a lead byte.
    return value <= 0xFF || sjis::IsLeadByte(static_cast<unsigned char>(value >> 8));
}

} // namespace

QString ToQTextKeepingBytes(std::string_view sjisText)
{
    // The converter gives one code point per character, "?" for what it
    // cannot read; a "?" where the text holds none marks a character to keep.
    const QList<uint> points = ToQ(sjisText).toUcs4();
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < sjisText.size(); pos += sjis::CharLen(sjisText, pos))
        starts.push_back(pos);
    // The walk below pairs points[i] with starts[i]. When the counts differ, that pairing fails,
    // so plain conversion is used instead.
    if (static_cast<std::size_t>(points.size()) != starts.size())
        return ToQText(sjisText);

    QString out;
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t pos = starts[i];
        if (points[i] != u'?' || sjisText[pos] == '?')
            continue;
        out += ToQText(sjisText.substr(runStart, pos - runStart));
        // A single byte b gives U+F0000 + b, and a pair gives U+F0000 + lead*256 + trail. For
        // example, 0x85 0x40 gives U+F8540.
        char32_t standIn = kKeptBase + static_cast<unsigned char>(sjisText[pos]);
        if (sjis::CharLen(sjisText, pos) == 2)
            standIn = kKeptBase +
                (static_cast<unsigned>(static_cast<unsigned char>(sjisText[pos])) << 8 |
                 static_cast<unsigned char>(sjisText[pos + 1]));
        out += QString::fromUcs4(&standIn, 1);
        // The next plain run starts behind the kept character, so its bytes are not converted
        // twice.
        runStart = pos + sjis::CharLen(sjisText, pos);
    }
    out += ToQText(sjisText.substr(runStart));
    return out;
}

std::string FromQTextKeepingBytes(const QString& text)
{
    std::string out;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate at the very end has no partner and is read as one unit.
        const char32_t cp = text.at(i).isHighSurrogate() && i + 1 < text.size()
            ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
            : text.at(i).unicode();
        const qsizetype len = cp > 0xFFFF ? 2 : 1;
        if (IsStandIn(cp)) {
            out += FromQText(text.mid(runStart, i - runStart));
            const unsigned value = cp - kKeptBase;
            if (value > 0xFF)
                out.push_back(static_cast<char>(value >> 8));
            out.push_back(static_cast<char>(value & 0xFF));
            runStart = i + len;
        }
        i += len;
    }
    out += FromQText(text.mid(runStart));
    return out;
}

namespace {

// Whether CP932 holds a character of the Basic Multilingual Plane (it holds
// none beyond): asked of the converter once per character, then kept.
bool Holds(char16_t c)
{
    // These arrays are static and unlocked, which is why Savable is for the GUI thread only. known
    // marks the characters already asked about.
    static std::bitset<0x10000> known, holds;
    if (c < 0x80)
        return true;
    if (!known[c]) {
        known[c] = true;
        // A surrogate is never held. The converter's "?" answer means CP932 has no code for the
        // character.
        holds[c] = !QChar::isSurrogate(c) && sjis::FromCodePoint(c) != "?";
    }
    return holds[c];
}

} // namespace

SavableChar SavableAt(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return { 2, !IsStandIn(QChar::surrogateToUcs4(c, text.at(i + 1))) };
    return { 1, !Holds(c.unicode()) };
}

QString Savable(const QString& text, int* replaced)
{
    QString out;
    out.reserve(text.size());
    int count = 0;
    for (qsizetype i = 0; i < text.size();) {
        const SavableChar c = SavableAt(text, i);
        if (c.unsavable) {
            out += u'?';
            ++count;
        } else {
            // Copies the original one or two UTF-16 units unchanged.
            out.append(text.constData() + i, c.length);
        }
        i += c.length;
    }
    if (replaced)
        *replaced = count;
    return out;
}

} // namespace qtext
