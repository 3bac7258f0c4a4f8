/*
 * Builds a digest of the coming days' items and writes it as memo.txt into a mailbox folder.
 * DigestText makes the text, DigestPath picks the file, and WriteDigest puts the text in front of
 * what the file holds or replaces it. Failures are shown through report::Error and returned as
 * DigestWrite values; all text uses CR LF line ends.
 */
#include "app/daydigest.h"

#include "core/files.h"
#include "core/report.h"
#include "core/schedlist.h"
#include "core/sjis.h"
#include "core/strutils.h"

#include <filesystem>
#include <vector>

namespace {

void AppendItem(std::string& out, const TEventData& item, int memoLimit)
{
    out += SJ(" 件名:") + item.Subject;
    out += SJ("\r\n 時間:");
    out += item.HasTime ? MinutesToStr(item.StartTime) + "-" + MinutesToStr(item.EndTime)
                        : SJ("指定無し");
    out += SJ("\r\n 場所:") + item.Place;
    out += SJ("\r\n メモ:") + TruncateText(item.Memo, memoLimit);
    out += "\r\n\r\n";
}

void Fail(const std::string& path, const std::string& why)
{
    report::Error(SJ("今日の予定を書き込めません!") + "\r\n" + (path.empty() ? "" : path + "\r\n") +
                  why);
}

} // namespace

std::string DigestText(TSchedList& store, days::Day today, const TDigestOptions& options)
{
    std::string text;
    // Both ends count: DayCount 2 from day 100 covers days 100, 101 and 102.
    for (days::Day day = today; day <= today + options.DayCount; ++day) {
        std::vector<const TEventData*> items;
        // Secret items are left out, so a day with only secret items counts as empty.
        for (const TEventData* item : store.ItemsOn(day))
            if (!IsSecret(*item))
                items.push_back(item);
        if (items.empty() && options.SkipEmptyDays)
            continue;
        const days::Ymd date = days::Decode(day);
        text += SJ("【") + std::to_string(date.month) + "/" + std::to_string(date.day) +
            SJ("】の予定") + "\r\n";
        for (const TEventData* item : items)
            AppendItem(text, *item, options.MemoLimit);
        if (items.empty())
            text += SJ(" 予定はありません") + "\r\n";
        text += "\r\n" + std::string(32, '-') + "\r\n";
    }
    return text;
}

std::string DigestPath(const std::string& mailBoxFolder)
{
    // No mailbox is no place to write to (never the working folder).
    if (mailBoxFolder.empty())
        return {};
    if (mailBoxFolder.back() != '/')
        return mailBoxFolder + "/memo.txt";
    return mailBoxFolder + "memo.txt";
}

DigestWrite WriteDigest(const std::string& path, const std::string& text, bool replace)
{
    if (text.empty())
        return DigestWrite::Nothing;
    const std::string folder = files::DirName(path);
    std::error_code ec;
    // A bare file name has an empty DirName and is checked against the working folder ".".
    if (path.empty() || !std::filesystem::is_directory(folder.empty() ? "." : folder, ec)) {
        Fail(path, SJ("メールボックスのフォルダがありません"));
        return DigestWrite::Failed;
    }
    std::string contents = text;
    std::string why;
    if (!replace) {
        std::string old;
        bool exists = true;
        // A missing file (exists false) is no failure: the digest is then written alone.
        if (!files::ReadAll(path, old, &why, &exists) && exists) {
            // What could not be read is never written over.
            Fail(path, why);
            return DigestWrite::Failed;
        }
        // When the same digest already appears anywhere in the file, a second run writes nothing.
        if (old.find(text) != std::string::npos)
            return DigestWrite::AlreadyThere;
        // The new digest goes before the old contents, so the newest comes first.
        contents += old;
    }
    if (!files::WriteAtomic(path, contents, &why)) {
        Fail(path, why);
        return DigestWrite::Failed;
    }
    return DigestWrite::Written;
}
