// The bulk delete on large schedules: the items up to the middle of their
// days go, about half of them. A removal of many items is one pass over the
// store, so the time grows about linearly: the 1,000,000-item store may take
// at most 15 times as long as the 100,000-item one.

#include "app/bulkdelete.h"
#include "core/schedlist.h"
#include "tests/support/sample_schedule.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

const days::Day kBase = days::Encode(2020, 1, 1);
constexpr int kSpanDays = 2400;

std::unique_ptr<TSchedList> Filled(int count)
{
    auto store = std::make_unique<TSchedList>();
    std::mt19937 rng(7);
    store->Loading = true;
    for (int i = 0; i < count; ++i)
        store->AddEvent(benchdata::RandomItem(rng, kBase, kSpanDays, 10, i), false);
    store->Loading = false;
    store->SortEvents();
    // Every item shown, so that the dates alone decide.
    store->SetKindMask(7);
    return store;
}

void BM_BulkDeleteHalf(benchmark::State& state)
{
    days::FixedClock clock(days::MomentOf(kBase + kSpanDays, 600));
    TRemoveChoice choice;
    choice.RmDate = kBase + kSpanDays / 2;
    int removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TSchedList> store = Filled(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        removed = RemoveSchedules(*store, choice);
        // Freeing the items that stay is not part of the measure.
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["removed"] = removed;
}
BENCHMARK(BM_BulkDeleteHalf)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
