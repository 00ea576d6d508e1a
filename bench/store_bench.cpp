// Cost of one write to the player's progress store; each write is on disk when it returns.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/store/store.hpp"
#include "tests/support/scratch.hpp"

namespace ic::bench {

// The same key written again and again, as the points counter is.
void BM_StoreSetInt(benchmark::State& state) {
    test::TempDir dir;
    Log log;
    Store store(dir.path() / "profile", log);
    if (!store.persistent()) {
        state.SkipWithError("the store fell back to memory");
        return;
    }
    std::int32_t value = 0;
    for (auto _ : state) store.setInt("points", ++value);
    if (store.getInt("points") != value) state.SkipWithError("the last write was lost");
}
BENCHMARK(BM_StoreSetInt)->Unit(benchmark::kMicrosecond);

// A new key each time (first purchase of each truck).
void BM_StoreSetIntNewKey(benchmark::State& state) {
    test::TempDir dir;
    Log log;
    Store store(dir.path() / "profile", log);
    if (!store.persistent()) {
        state.SkipWithError("the store fell back to memory");
        return;
    }
    std::int32_t n = 0;
    for (auto _ : state) store.setInt("truck." + std::to_string(++n), 1);
}
BENCHMARK(BM_StoreSetIntNewKey)->Unit(benchmark::kMicrosecond);

}  // namespace ic::bench
