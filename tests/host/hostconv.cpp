#include "hostconv.h"

#include "mail/decoders.h"

#include <QByteArray>

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace hostconv {

namespace {

// Converts with iconv; a byte that does not convert is copied (lenient) or
// dropped, and conversion goes on after it.
std::string Convert(std::string_view text, const char* from, const char* to, bool copyBad)
{
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(text);
    std::string out;
    std::vector<char> buffer(4 * text.size() + 16);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* dst = buffer.data();
        std::size_t dstLeft = buffer.size();
        const std::size_t rc = ::iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer.data(), dst - buffer.data());
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // A byte that is no such text.
        if (copyBad)
            out.push_back(*in);
        ++in;
        --inLeft;
    }
    // The shift state back to the start.
    char* dst = buffer.data();
    std::size_t dstLeft = buffer.size();
    ::iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer.data(), dst - buffer.data());
    ::iconv_close(cd);
    return out;
}

} // namespace

std::string Iso2022JpToSjis(std::string_view text)
{
    // iconv's ISO-2022-JP lacks what mail programs read (①, ㈱).
    return ::Iso2022JpToSjis(text);
}

std::string SjisToIso2022Jp(std::string_view text)
{
    return Convert(text, "CP932", "ISO-2022-JP", true);
}

QString FromSjis(std::string_view text)
{
    const std::string utf8 = Convert(text, "CP932", "UTF-8", false);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToSjis(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Convert(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                   "UTF-8", "CP932", false);
}

std::string DecodeHeader(std::string_view value)
{
    // A mail client shows a header as the parser reads it: raw UTF-8 fields,
    // adjacent encoded words joined.
    return DecodeMimeHeader(HeaderFromUtf8(value));
}

} // namespace hostconv
