/*
 * Shortens memo texts and cuts marked parts out of texts, always stepping whole Shift_JIS
 * characters through the sjis helpers. TruncateText either spends a byte budget character by
 * character or stops at the first line break, then trims and marks any loss with "...".
 * ExtractBetween and ExtractBetweenLast only choose where the start marker was found (first or
 * last match) and hand that position to a shared slicer, which looks for the end marker behind it
 * and trims the result.
 */
#include "core/strutils.h"

#include "core/sjis.h"

namespace {

bool HasNonBlank(std::string_view s)
{
    for (unsigned char c : s)
        if (c > 0x20)
            return true;
    return false;
}

} // namespace

std::string TruncateText(std::string_view text, int limit)
{
    if (limit == 0)
        return std::string(text);

    if (limit > 0) {
        std::size_t pos = 0;
        // The loop subtracts a whole character's length, so the budget can drop below zero.
        // Example: limit 2 and text "A" followed by a double-byte character: after "A" the budget
        // is 1, the two-byte character takes it to -1, and 3 bytes are kept.
        long budget = limit;
        // A NUL byte ends the kept part early. Because it still lies inside text, pos < size holds
        // and "..." is added.
        while (pos < text.size() && text[pos] != '\0' && budget > 0) {
            const std::size_t len = sjis::CharLen(text, pos);
            pos += len;
            budget -= static_cast<long>(len);
        }
        std::string out = sjis::Trim(text.substr(0, pos));
        if (pos < text.size())
            out += "...";
        return out;
    }

    // The explicit length 3 puts the NUL byte into the set; built from the literal alone, the view
    // would end before it.
    const std::size_t stop = text.find_first_of(std::string_view("\r\n\0", 3));
    if (stop == std::string_view::npos)
        return sjis::Trim(text);
    std::string out = sjis::Trim(text.substr(0, stop));
    // A memo that merely ends with a line break (or blank lines) has lost nothing.
    if (HasNonBlank(text.substr(stop)))
        out += "...";
    return out;
}

namespace {

// The text between a start marker found at hit and the first endMarker behind it.
std::string ExtractFrom(std::string_view text, std::size_t hit, std::size_t markerSize,
                        std::string_view endMarker)
{
    if (hit == std::string_view::npos)
        return std::string();
    const std::size_t from = hit + markerSize;
    std::size_t to = text.size();
    if (!endMarker.empty()) {
        // The search starts after the start marker, so an end marker that occurs only before it is
        // not found and the result is empty.
        to = sjis::Find(text, endMarker, from);
        if (to == std::string_view::npos)
            return std::string();
    }
    return sjis::Trim(text.substr(from, to - from));
}

} // namespace

std::string ExtractBetween(std::string_view text, std::string_view startMarker,
                           std::string_view endMarker)
{
    return ExtractFrom(text, sjis::Find(text, startMarker), startMarker.size(), endMarker);
}

std::string ExtractBetweenLast(std::string_view text, std::string_view startMarker,
                               std::string_view endMarker)
{
    // An empty start marker stands for the start of the text, so the slice begins at 0 without a
    // search.
    const std::size_t hit = startMarker.empty() ? 0 : sjis::FindLast(text, startMarker);
    return ExtractFrom(text, hit, startMarker.size(), endMarker);
}
