#pragma once

// The test host's own text conversions, with iconv, and ISO-2022-JP as
// mail programs read it, with the mail parser's converter.

#include <QString>

#include <string>
#include <string_view>

namespace hostconv {

// ISO-2022-JP (the raw mail) to Shift_JIS (CP932), NEC's row 13 included.
// Bytes that are no ISO-2022-JP are copied as they are.
std::string Iso2022JpToSjis(std::string_view text);
// Shift_JIS to ISO-2022-JP.
std::string SjisToIso2022Jp(std::string_view text);

QString FromSjis(std::string_view text);
std::string ToSjis(const QString& text);

// A header value as the mail parser reads it (raw UTF-8, encoded words), in
// Shift_JIS.
std::string DecodeHeader(std::string_view value);

} // namespace hostconv
