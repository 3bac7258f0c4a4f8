// Hostile input: random mutations (fixed seed) of a valid schedule file and
// of CSV rows. Nothing may crash or hang, every record before the first
// damaged byte must load, and whatever loaded must write a file that reads
// back whole.

#include "core/commafields.h"
#include "core/schedlist.h"
#include "core/sjis.h"

#include <gtest/gtest.h>

#include "support/testutil.h"
#include <algorithm>
#include <random>
#include <set>

namespace {

using days::Day;

// Valid records of every kind, written by the store itself; their line ends
// at offsets ends[i] (after the CR LF).
struct Corpus
{
    // Every record followed by CR LF, as the store writes a file.
    std::string text;
    // Each record without its terminator, for comparing with what the store writes back.
    std::vector<std::string> lines;
    std::vector<std::size_t> ends;

    // Because ends records the size after appending, record i lies wholly before offset ends[i]; a
    // first line of 50 bytes gives ends[0] = 52.
    void Add(const std::string& line)
    {
        lines.push_back(line);
        text += line + "\r\n";
        ends.push_back(text.size());
    }
};

// Builds eight items, one per repeat value, with optional fields filled or left empty on different
// modulo cycles, and keeps each as the store's own record line.
Corpus ScheduleCorpus()
{
    TSchedList s;
    const std::uint32_t repeats[] = {
        0,
        rp::Repeating | rp::Daily | (rp::WeekdayBit(1) << rp::ExcludedShift),
        rp::Repeating | rp::Weekly | rp::UseWeekdays | rp::WeekdayBit(2) | rp::ShiftEarlier |
            rp::SkipHolidays,
        rp::Repeating | rp::Monthly,
        rp::Repeating | rp::Monthly | rp::LastDay,
        rp::Repeating | rp::Monthly | rp::UseWeekdays | rp::WeekdayBit(3) | rp::WeekBit(2),
        rp::Repeating | rp::Yearly,
        rp::Repeating | rp::Yearly | rp::UseWeekdays | rp::WeekdayBit(2) | rp::WeekBit(2),
    };
    Corpus c;
    // i % 8 picks each repeat value exactly once.
    for (int i = 0; i < 8; ++i) {
        TEventData e;
        e.UpdateDate = D(2024, 6, 1) + i;
        e.Date = D(2024, 1, 1) + i * 17;
        e.Repeat = repeats[i % 8];
        // Only items 0 and 5 get a limit date.
        e.LimitDate = i % 5 == 0 ? e.Date + 400 : -1;
        // Items 0, 3 and 6 have no times (-1), and HasTime follows from that.
        e.StartTime = i % 3 == 0 ? -1 : 480 + i * 10;
        e.EndTime = i % 3 == 0 ? -1 : e.StartTime + 60;
        e.HasTime = e.StartTime >= 0;
        e.Subject = SJ("予定ソ表") + std::to_string(i);
        e.Place = i % 2 ? SJ("会議室 A") : "";
        e.DataType = i % 4 ? SJ("仕事:FF0000:C0C0C0") : "";
        e.MailID = i % 6 == 0 ? "<m" + std::to_string(i) + "@x.jp>" : "";
        e.MailKey = i % 6 == 0 ? "<k>,1a2b" : "";
        e.MailFolder = i % 12 == 0 ? SJ("受信箱") : "";
        e.KindBits = i % 5;
        e.Priority = i % 5;
        e.Done = i % 7 == 0;
        e.AlarmBefore = i % 4;
        e.AlarmUnit = i % 3;
        e.Memo = i % 2 ? SJ("一行目\r\n二行目, \"引用\"") : "";
        // i % 3 == 1 picks items 1, 4 and 7, whose repeat values are all nonzero, so three
        // repeating items carry one excluded date each.
        e.ExceptDates = e.Repeat && i % 3 == 1 ? days::Format(e.Date + 7) : "";
        // The reader turns a double quote into an apostrophe, so the memo is written with
        // apostrophes already so that a clean load gives back the same line.
        TEventData clean = e;
        std::replace(clean.Memo.begin(), clean.Memo.end(), '"', '\'');
        c.Add(s.EventToLine(clean, 1));
    }
    return c;
}

// Six CSV rows, each with a quoted subject, a kind column of i % 4, a date, times on odd rows
// only, and a quoted memo holding a comma and CR LF, so every row spans two physical lines.
Corpus CsvCorpus()
{
    Corpus c;
    for (int i = 0; i < 6; ++i) {
        std::string row = "\"row" + std::to_string(i) + SJ(" 件名\",x,") + std::to_string(i % 4) +
            "," + days::Format(D(2024, 3, 1) + i) + "," + (i % 2 ? "9:00,10:30" : ",") + "," +
            SJ("分類,\"メモ, 二行\r\n目\"");
        c.Add(row);
    }
    return c;
}

// Applies one to three random changes; returns the lowest offset touched.
std::size_t Mutate(std::string& s, std::mt19937& rng)
{
    static const char specials[] = { '"', ',', '\r', '\n', '\0', '\x81', '\xE0', '*',   '$',
                                     '@', ':', '\\', ' ',  '-',  '9',    '/',    '\xFC' };
    // Returns 0 for n == 0 so rng() % 0 is never evaluated on an empty string.
    auto pick = [&](std::size_t n) { return n ? static_cast<std::size_t>(rng() % n) : 0; };
    std::size_t lowest = s.size();
    // One to three changes.
    const int changes = 1 + static_cast<int>(pick(3));
    for (int k = 0; k < changes; ++k) {
        // p may equal the size, which lets an insert land at the very end.
        const std::size_t p = pick(s.size() + 1);
        switch (pick(6)) {
        // Overwrites one byte with a random value.
        case 0:
            if (p < s.size())
                s[p] = static_cast<char>(rng());
            break;
        // Inserts one byte from specials.
        case 1:
            s.insert(s.begin() + static_cast<std::ptrdiff_t>(p), specials[pick(sizeof specials)]);
            break;
        // Erases 1 to 40 bytes; erase clamps at the end, and p == size erases nothing.
        case 2:
            s.erase(p, 1 + pick(40));
            break;
        // Copies up to 200 bytes from elsewhere and inserts them at p; substr clamps at the end,
        // and on an empty string both picks are 0 and the piece is empty.
        case 3: {
            const std::size_t from = pick(s.size());
            const std::string piece = s.substr(from, 1 + pick(200));
            s.insert(p, piece);
            break;
        }
        // Truncates at p.
        case 4:
            s.resize(p);
            break;
        // Overwrites one byte with a byte from specials.
        default:
            if (p < s.size())
                s[p] = specials[pick(sizeof specials)];
            break;
        }
        // No case changes bytes before its p, so every byte before the lowest p of all changes is
        // untouched.
        lowest = std::min(lowest, p);
    }
    return lowest;
}

// A multiset compares loaded content regardless of order while still counting duplicates.
std::multiset<std::string> LinesOf(const TSchedList& s)
{
    std::multiset<std::string> out;
    for (const TEventData* e : s.All())
        out.insert(s.EventToLine(*e, 1));
    return out;
}

} // namespace

TEST(HostileInput, MutatedScheduleFiles)
{
    // Pins the clock so alarm and next-date results do not depend on when the test runs.
    days::FixedClock clock(days::MomentOf(D(2024, 7, 1), 600));
    const Corpus corpus = ScheduleCorpus();
    {
        // The undamaged corpus must load all eight records without drops, otherwise the checks
        // below prove nothing.
        TSchedList s;
        s.LoadFromText(corpus.text);
        ASSERT_EQ(s.Count(), 8);
        ASSERT_EQ(s.DroppedRecords(), 0);
    }
    // Fixed seeds make every failing round reproducible from the round number in the message.
    std::mt19937 rng(1234567);
    // An arbitrary holiday rule so items that skip or shift for holidays run that code on damaged
    // data.
    auto isHoliday = [](Day d) { return d % 11 == 0; };
    for (int round = 0; round < 20000; ++round) {
        std::string text = corpus.text;
        const std::size_t damage = Mutate(text, rng);
        TSchedList s;
        s.IsHoliday = isHoliday;
        s.LoadFromText(text);
        // Loading must be cleared after a load however damaged the input.
        ASSERT_FALSE(s.Loading);
        const std::multiset<std::string> loaded = LinesOf(s);
        // Records ending at or before the damage offset are byte-for-byte intact and must load;
        // with damage at offset 60 and ends[0] = 52 only record 0 is required.
        for (std::size_t i = 0; i < corpus.lines.size() && corpus.ends[i] <= damage; ++i)
            ASSERT_GE(loaded.count(corpus.lines[i]), 1u) << "round " << round << " record " << i;
        // Every fourth round also asks for a day list and writes the store
        // back: whatever loaded writes a file that reads back whole.
        if (round % 4)
            continue;
        // A kind mask, a day selection spread over 400 days and an alarm check run on the damaged
        // store so those paths meet odd data too.
        s.SetKindMask(7);
        s.SelectDay(D(2024, 7, 1) + round % 400);
        s.CheckAlarms();
        std::string again;
        for (const TEventData* e : s.All())
            again += s.EventToLine(*e, 1) + "\r\n";
        // Reloading the written text must drop nothing and give back exactly the loaded set.
        TSchedList t;
        t.LoadFromText(again);
        ASSERT_EQ(t.DroppedRecords(), 0) << "round " << round;
        ASSERT_EQ(LinesOf(t), loaded) << "round " << round;
    }
}

TEST(HostileInput, MutatedCsvRows)
{
    days::FixedClock clock(days::MomentOf(D(2024, 7, 1), 600));
    const Corpus corpus = CsvCorpus();
    {
        TSchedList s;
        // The undamaged rows must all merge before damaged ones are tried.
        s.MergeText(corpus.text, MergeSource::Csv);
        ASSERT_EQ(s.Count(), 6);
    }
    std::mt19937 rng(7654321);
    for (int round = 0; round < 20000; ++round) {
        std::string text = corpus.text;
        const std::size_t damage = Mutate(text, rng);
        TSchedList s;
        s.MergeText(text, MergeSource::Csv);
        ASSERT_FALSE(s.Loading);
        std::multiset<std::string> subjects;
        for (const TEventData* e : s.All()) {
            subjects.insert(e->Subject);
            // Merged items never keep a double quote in the memo, and subjects never exceed 80
            // bytes.
            ASSERT_EQ(e->Memo.find('"'), std::string::npos);
            ASSERT_LE(e->Subject.size(), 80u);
        }
        // Rows ending before the damage must still be found by subject.
        for (std::size_t i = 0; i < corpus.lines.size() && corpus.ends[i] <= damage; ++i)
            ASSERT_GE(subjects.count("row" + std::to_string(i) + SJ(" 件名")), 1u)
                << "round " << round << " row " << i;
    }
}

TEST(HostileInput, MutatedExchangeRecords)
{
    // The records the clipboard and mail imports hand to AddFromLine (date,
    // start, end, subject, place, category, mail link, flags, open-mail,
    // alarm, memo), damaged: a record is refused or taken whole, and what is
    // taken is written as a record that reads back as it was.
    days::FixedClock clock(days::MomentOf(D(2024, 7, 1), 600));
    // One record with every field filled and a two-line memo, and one with no times and empty
    // fields.
    const std::string valid[] = {
        SJ("2024/07/02,09:00,10:00,\"件名\",\"場所\",\"分類:FF0000\",\"<m@x.jp>\",4,1,15@分前,"
           "\"一行目\r\n二行目\""),
        SJ("2024/12/31,-1,-1,\"ソ表\",\"\",\"\",\"\",4,1,2,\"\""),
    };
    for (const std::string& record : valid) {
        TSchedList s;
        // Both undamaged records must be accepted, otherwise refusals below prove nothing.
        ASSERT_TRUE(s.AddFromLine(record)) << record;
    }
    std::mt19937 rng(24680);
    int taken = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string record = valid[round % 2];
        // The damage offset is ignored here: a record is accepted whole or refused, wherever it
        // was hit.
        Mutate(record, rng);
        TSchedList s;
        // A refused record must add nothing to the store.
        if (!s.AddFromLine(record)) {
            ASSERT_EQ(s.Count(), 0) << record;
            continue;
        }
        ++taken;
        ASSERT_EQ(s.Count(), 1) << record;
        // An accepted record, written as a file record and loaded again, must drop nothing and
        // reproduce the same line.
        const std::string line = s.EventToLine(*s.Items(0), 1);
        TSchedList back;
        back.LoadFromText(line + "\r\n");
        ASSERT_EQ(back.DroppedRecords(), 0) << record;
        ASSERT_EQ(back.Count(), 1) << record;
        ASSERT_EQ(back.EventToLine(*back.Items(0), 1), line) << record;
    }
    // At least 1000 of the 20000 rounds must be accepted, so the round trip is really exercised
    // and not skipped by refusing everything.
    EXPECT_GT(taken, 1000);
}

TEST(HostileInput, RecordSplitterAgreesWithTheCommaTextReader)
{
    // The record parser has its own allocation-free splitter: on any bytes it
    // must split exactly as the comma-text reader does.
    std::mt19937 rng(99);
    // Quotes, commas, blanks, line breaks, NUL and high bytes are drawn most often so the splitter
    // meets every quoting case.
    const char alphabet[] = {
        '"', ',', ' ', '\t', '\r', '\n', '\0', 'a', '1', '\x81', '\x5C', '*'
    };
    // One Fields object is reused across rounds, so Split must reset its state each time; under 40
    // bytes give at most 40 fields, within the 64 slots.
    commafields::Fields<64> f;
    for (int round = 0; round < 20000; ++round) {
        std::string s;
        const int len = static_cast<int>(rng() % 40);
        for (int i = 0; i < len; ++i)
            s.push_back(alphabet[rng() % sizeof alphabet]);
        // ReadCommaText is the reference split that Fields must match in count and content.
        const std::vector<std::string> want = sjis::ReadCommaText(s);
        f.Split(s);
        ASSERT_EQ(f.count, want.size()) << round;
        for (std::size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(f.field[i], want[i]) << round;
    }
}
