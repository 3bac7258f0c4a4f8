#pragma once

// The schedule store: owns every item of the open schedule file as a heap
// record, answers on which days an item occurs, which items the filters show
// and which alarms are due, and reads and writes the schedule file.

#include "core/eventdata.h"
#include "core/schedrecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A record that a load or import could not read: the line of the file it
// began on (from 1) and why.
struct DroppedRecord
{
    int line = 0;
    schedrecord::Fault reason = schedrecord::Fault::FieldCount;
    bool operator==(const DroppedRecord&) const = default;
};

// Where the items of a merge come from.
enum class MergeSource {
    Schedule, // a schedule file of this program
    Csv, // a CSV file: subject, (unused), kind, date, start, end, category, memo
};

// What a merge did. A file that could not be read adds nothing.
struct MergeResult
{
    bool read = false;
    // Why the file could not be read (Shift_JIS, for the user).
    std::string error;
    // Items the store took in.
    int added = 0;
    // Records that could not be read (the first few are DroppedSamples()).
    int dropped = 0;
    // Items left out because the calendar does not show their date.
    int notShown = 0;
    // Items left out because the store held them already, or the file held
    // them twice.
    int duplicates = 0;
};

class TSchedList
{
public:
    using Notify = std::function<void(TSchedList* sender)>;
    using HolidayTest = std::function<bool(days::Day day)>;

    TSchedList();
    virtual ~TSchedList();
    TSchedList(const TSchedList&) = delete;
    TSchedList& operator=(const TSchedList&) = delete;

    // --- State (read freely; write PriorityFilter and DoneHide directly) ---
    days::Day CurrentDate = 0;
    // Items of the day of the last SelectDay, and items whose alarm is due
    // after the last CheckAlarms. Not owned; removed items leave them.
    std::vector<PEventData> DayList;
    std::vector<PEventData> DueList;
    bool Modified = false;
    // Bit 0 secret, bit 1 personal, bit 2 company items; set by SetKindMask.
    std::int32_t KindMask = 0;
    bool ShowsSecret() const { return (KindMask & kKindSecret) != 0; }
    // -1 all; 0 only items without priority; n >= 1 items with Priority >= n.
    std::int32_t PriorityFilter = -1;
    bool DoneHide = false;
    // Called synchronously when the items change (see SetModified).
    Notify OnModified;
    // Called by SetDate.
    Notify OnDateChange;
    // True while a file is read: no OnModified then.
    bool Loading = false;
    // The day-off test of the exclusion rule; an empty function answers
    // false for every day.
    HolidayTest IsHoliday;

    // --- The items, in store order ---
    int Count() const { return static_cast<int>(items_.size()); }
    PEventData Items(int index) const;
    const std::vector<PEventData>& All() const { return items_; }
    // True when the pointer is an item of this store (it never dereferences
    // the pointer, so a stale one is safe to ask about).
    bool Contains(const TEventData* item) const;
    // The item with this identity, or nullptr (a look-up, not a walk: views
    // find the items of their rows by it).
    PEventData FindById(std::uint64_t id) const;
    // Counts the changes the store has seen: items added, removed or changed
    // through SetModified or MarkModified, and Clear. A view that remembers
    // it knows whether its rows may show what is no longer so.
    //
    // Windows hold items by their identity across changes they do not make
    // themselves and look them up here (FindById), never by a pointer kept
    // from before: every removal takes the item out of the index, the day
    // and due lists and the recurrence patterns, and counts as a change.
    std::uint64_t Revision() const { return revision_; }
    int IndexOf(const TEventData* item) const;

    // Frees every item; no event, Modified unchanged.
    virtual void Clear();
    // Modified := value, then OnModified unless Loading (also for false).
    virtual void SetModified(bool value);
    // Modified := value; when true the item's UpdateDate becomes today and,
    // with notify, OnModified is called.
    void MarkModified(bool value, bool notify, PEventData item);
    void SetDate(days::Day date);

    // Colours from the category text and the current occurrence from today.
    void PrepareEvent(TEventData& item);
    // Adds a heap copy of the record as a save and a load would give it back
    // (schedrecord::Settle: double quotes in its texts become "'", ...);
    // returns the index it was appended at, before any sorting.
    int AddEvent(const TEventData& record, bool sort);
    // Copies the record over the item (keeping the item's identity), settled
    // as AddEvent settles it.
    void UpdateEvent(PEventData item, const TEventData& record);
    // Frees and removes the item; false when it is not in the store.
    // Modified := true without an event.
    bool RemoveEvent(PEventData item);
    // Frees and removes every item that pick chooses (asked once for each
    // item, in store order; it may change an item it keeps), in one pass over
    // the store whatever their number; Modified := true without an event
    // when any went. The number removed. The caller sorts when it changed
    // what the order depends on.
    int RemoveWhere(const std::function<bool(TEventData&)>& pick);
    // RemoveEvent, then SetModified(true) when the item was found.
    bool DeleteEvent(PEventData item);

    // Mail links: the first item whose MailID equals the text ignoring case.
    PEventData FindByMailID(std::string_view mailId) const;
    void SetMailFolder(std::string_view mailId, std::string_view folder);

    // The first occurrence day of the item on or after day, or -1.
    days::Day NextOccurrence(const TEventData& item, days::Day day) const;
    bool IsExcludedDate(const TEventData& item, days::Day day) const;
    bool IsVisible(const TEventData& item) const;
    // Fills DayList with the visible items occurring on day, by start time.
    void SelectDay(days::Day day);
    // The same items without touching DayList (what the window shows).
    std::vector<PEventData> ItemsOn(days::Day day);
    PEventData DayEvent(int index) const;
    int DayEventCount() const { return static_cast<int>(DayList.size()); }
    // Advances repeating items whose occurrence is past (and, once the
    // current occurrence is over, to the next one when that one's alarm
    // moment has come) and fills DueList with the items whose alarm is due,
    // a repeating item's also when it rings on a day before its occurrence;
    // true when an occurrence advanced.
    bool CheckAlarms();
    void SetKindMask(std::int32_t mask);
    void SortEvents();

    // --- The schedule file ---
    // Mode 1: the record line; mode 2: the six-field exchange line.
    std::string EventToLine(const TEventData& item, int mode) const;
    // Parses one record and adds it unsorted; false when it was dropped.
    bool AddFromLine(std::string_view text);
    // Reads the records of a file into the store. A missing file changes
    // nothing. False (with the reason) when the file exists but cannot be
    // read. A record that does not parse costs only itself: it is dropped and
    // counted, and reading goes on with the next record (one that ran on over
    // later lines because of a stray quote is dropped by its first line).
    // After a load that dropped records or kept records whose date does not
    // read, the file is copied to its backup (BackupName) before it is first
    // written over. Modified := false.
    bool LoadFromFile(const std::string& fileName, std::string* error = nullptr);
    // The same from the file's contents (LoadFromFile without the file).
    void LoadFromText(std::string_view data);
    // Clear, then LoadFromFile.
    bool OpenFile(const std::string& fileName, std::string* error = nullptr);
    // Writes the whole store atomically. On failure the message goes to the
    // user, Modified stays and the old file is untouched.
    bool SaveToFile(const std::string& fileName);
    // Removes items whose record line equals that of an earlier item; the
    // number removed. The earlier one stays, so after a merge what the store
    // held already stays.
    int RemoveDuplicates();
    // Adds the items of a schedule or CSV file: the readable records whose
    // dates the calendar shows, each once (what the store holds already
    // stays out, as do repeated rows). A missing file, or one that cannot be
    // read, is an error with its reason and adds nothing. Modified becomes
    // true when the items changed, without an event (the caller saves).
    MergeResult Merge(const std::string& fileName, MergeSource source);
    // The same from the file's contents. In a CSV file a first row without a
    // date in the date column is a header and is skipped; other rows that
    // give no item are dropped and counted.
    MergeResult MergeText(std::string_view data, MergeSource source);

    // Records dropped by the last load or merge, and the first few of them.
    int DroppedRecords() const { return dropped_; }
    // Records of the last load that were kept although their date field does
    // not read as a date (their Date is -1).
    int UnreadDates() const { return unreadDates_; }
    const std::vector<DroppedRecord>& DroppedSamples() const { return droppedSamples_; }
    static constexpr std::size_t kDroppedSamples = 5;
    // The copy a damaged schedule file is kept as: the name with ".bak".
    static std::string BackupName(const std::string& fileName);

    // Comparators of the two sort orders (negative, zero, positive).
    static int CompareByStartTime(const TEventData* a, const TEventData* b);
    static int CompareByMoment(const TEventData* a, const TEventData* b);

    // The sort key: the occurrence day plus the start time, or plus 0.999 of
    // the day when the item has no time (in milliseconds).
    static std::int64_t MomentKey(const TEventData& item);

private:
    // Takes a settled heap record (one Parse gave, or Settle) into the store
    // as AddEvent does with its copy.
    int Adopt(std::unique_ptr<TEventData> item, bool sort);
    // The one way out of the store: frees the items marked in drop (by store
    // index) and takes them out of every list that names items, each list
    // walked once; the number removed. Modified is left to the caller.
    int Erase(const std::vector<bool>& drop);
    // The records of a schedule file, or the rows of a CSV file, appended
    // unsorted (dropped ones counted).
    void ReadRecords(std::string_view data);
    void ReadCsvRows(std::string_view data);
    void NoteDropped(int line, schedrecord::Fault reason);
    // Replaces out with the items of SelectDay.
    void CollectDay(days::Day day, std::vector<PEventData>& out);

    std::vector<PEventData> items_;
    // The recurrence patterns of the items, in store order, so that a day
    // list reads a few bytes per item. Rebuilt after any change the store
    // sees (Date, Repeat, LimitDate and ExceptDates of a stored item change
    // through UpdateEvent; other changes end in SetModified).
    std::vector<recur::Pattern> patterns_;
    bool patternsDirty_ = true;
    // Every item by its identity, in the order of the identities (they only
    // grow, so an added item goes at the end).
    std::vector<std::pair<std::uint64_t, PEventData>> byId_;
    std::uint64_t revision_ = 0;
    std::uint64_t nextId_ = 1;
    int dropped_ = 0;
    int unreadDates_ = 0;
    std::vector<DroppedRecord> droppedSamples_;
    // A file that loaded with dropped records (or could not be read): it is
    // copied to its backup before it is first written.
    std::string damagedFile_;
};
