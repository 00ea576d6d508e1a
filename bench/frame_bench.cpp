// Cost of one engine frame with many idle components or many waiting sequences.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"

namespace ic::bench {

// Overrides the frame hook and does nothing in it: only the engine's own cost is measured.
class IdleFrame : public Component {
public:
    void onFrame() override {}
    static void describe(Describe<IdleFrame>&) {}
};
IC_REGISTER_COMPONENT(IdleFrame);

// Starts one sequence that waits far longer than any benchmark runs.
class LongWait : public Component {
public:
    float waitSeconds = 1e9f;
    void onStart() override { startSequence("wait", wait(waitSeconds)); }
    static void describe(Describe<LongWait>& d) { d.field("waitSeconds", &LongWait::waitSeconds); }

private:
    static Sequence wait(double s) { co_await seconds(s); }
};
IC_REGISTER_COMPONENT(LongWait);

constexpr double kFrame = 1.0 / 60.0;

// N active objects with one idle component each.
void BM_FrameIdleComponents(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < count; ++i) engine.createObject("Idle" + std::to_string(i)).addComponent<IdleFrame>();
    engine.frame(kFrame);  // runs the start hooks once
    for (auto _ : state) engine.frame(kFrame);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["components"] = count;
}
BENCHMARK(BM_FrameIdleComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// N sequences, each waiting on its own component of its own active object.
void BM_FrameWaitingSequences(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < count; ++i)
        engine.createObject("Waiter" + std::to_string(i)).addComponent<LongWait>();
    engine.frame(kFrame);  // start hooks begin the sequences
    if (engine.sequenceCount() != static_cast<std::size_t>(count)) {
        state.SkipWithError("the sequences did not all start");
        return;
    }
    for (auto _ : state) engine.frame(kFrame);
    if (engine.sequenceCount() != static_cast<std::size_t>(count))
        state.SkipWithError("a sequence ended early");
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["sequences"] = count;
}
BENCHMARK(BM_FrameWaitingSequences)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace ic::bench
