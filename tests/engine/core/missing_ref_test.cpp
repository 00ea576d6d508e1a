// A handler that uses an empty reference or an index past the end stops at that step
// with one error line; what it did before stays done and the game goes on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Runs an operation by name, as wired content would, so that a failure passes through the engine's
// boundary. The result of the call is not checked here; the tests read the outcome from the log. A
// failed ASSERT leaves only this helper, not the test that called it.
void callOp(Harness& h, std::string_view path, std::string_view op, std::int32_t arg = 0) {
    auto& probe = h.get<Probe>(path);
    const OpInfo* info = probe.type()->op(op);
    ASSERT_NE(info, nullptr) << op;
    h.engine.call(probe, *info, arg);
}

// Refs: Holder's target is null, its targets are [Mark, Doomed] and numbers [1, 2, 3];
// Other's target is Doomed.
struct MissingCase {
    const char* name;
    std::function<void(Harness&)> act;
    // The whole log expected from the act, in order, including what the handler wrote before it
    // stopped.
    std::vector<std::string> lines;
    const char* who;  // the probe whose count the first step raised
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

// A destroy is carried out at the end of a frame, so a frame has to pass before references to the
// object are empty. The log is then cleared, because only the lines of the step that follows are
// compared.
void destroyDoomed(Harness& h) {
    h.engine.destroy(h.object("Doomed"));
    h.frames(1);
    h.take();
}

class MissingReferences : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingReferences, StopTheHandlerWithOneLineNamingComponentOperationAndField) {
    const MissingCase& c = GetParam();
    Harness h;
    ASSERT_TRUE(h.load("Refs")) << h.error;
    h.frames(1);
    h.take();

    c.act(h);
    // Half a second of game time, enough for the delayed call and the sequence to reach their
    // failing step. The direct calls have failed by now and must add nothing during these frames.
    h.frames(5, 0.1);
    EXPECT_THAT(h.take(), ElementsAreArray(c.lines));
    EXPECT_EQ(h.get<Probe>(c.who).count, 1) << "the step before the failure stays done";
    // A sequence that stops on an error must be removed, not left waiting to be resumed.
    EXPECT_EQ(h.engine.sequenceCount(), 0u);

    // The game goes on: the same component still takes calls and frames still run.
    callOp(h, c.who, "Poke");
    h.frames(1);
    // Only the new call shows up, so the earlier failure is not reported again in a later frame.
    EXPECT_THAT(h.take(), ElementsAre(std::string(c.who) + ":Poke"));
    EXPECT_TRUE(h.get<Probe>(c.who).live());
}

// Two kinds of failure are told apart. The list of two targets keeps its length when one is
// destroyed, so targets[1] is "missing" while targets[2] is "past the end of 2"; likewise
// numbers[3] is the first index beyond three numbers. The delayed case calls Schedule, but its
// error names Reach, the operation that was running when it failed.
INSTANTIATE_TEST_SUITE_P(
    Boundary, MissingReferences,
    ::testing::Values(
        MissingCase{"NullReference",
                    [](Harness& h) { callOp(h, "Holder", "Reach"); },
                    {"Holder:Reach begin", "Probe.Reach on 'Holder' stopped: target is missing"},
                    "Holder"},
        MissingCase{"DestroyedTarget",
                    [](Harness& h) {
                        destroyDoomed(h);
                        callOp(h, "Other", "Reach");
                    },
                    {"Other:Reach begin", "Probe.Reach on 'Other' stopped: target is missing"},
                    "Other"},
        MissingCase{"IndexPastTheEnd",
                    [](Harness& h) { callOp(h, "Holder", "Pick", 3); },
                    {"Holder:Pick begin", "Probe.Pick on 'Holder' stopped: numbers[3] (past the end of 3)"},
                    "Holder"},
        MissingCase{"DestroyedListElement",
                    [](Harness& h) {
                        destroyDoomed(h);
                        callOp(h, "Holder", "Aim", 1);
                    },
                    {"Holder:Aim begin", "Probe.Aim on 'Holder' stopped: targets[1] is missing"},
                    "Holder"},
        MissingCase{"ReferenceListPastTheEnd",
                    [](Harness& h) { callOp(h, "Holder", "Aim", 2); },
                    {"Holder:Aim begin", "Probe.Aim on 'Holder' stopped: targets[2] (past the end of 2)"},
                    "Holder"},
        MissingCase{
            "StaticReference",
            [](Harness& h) { callOp(h, "Holder", "ReachStatic"); },
            {"Holder:ReachStatic begin", "Probe.ReachStatic on 'Holder' stopped: Probe.spot is missing"},
            "Holder"},
        MissingCase{"InASequence",
                    [](Harness& h) { callOp(h, "Holder", "ReachLater"); },
                    {"Holder:ReachLater 0", "Holder:ReachLater 1",
                     "Probe.ReachLater on 'Holder' stopped: target is missing"},
                    "Holder"},
        MissingCase{"InADelayedCall",
                    [](Harness& h) { callOp(h, "Holder", "Schedule"); },
                    {"Holder:Reach begin", "Probe.Reach on 'Holder' stopped: target is missing"},
                    "Holder"}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses an empty reference in its frame hook.
class Careless : public Component {
public:
    Ref<Object> target;
    // The test never sets the target, so the arrow fails in every frame before setActive is
    // reached.
    void onFrame() override { target->setActive(false); }
    static void describe(Describe<Careless>& d) { d.field("target", &Careless::target); }
};
IC_REGISTER_COMPONENT(Careless);

TEST(Boundary, AFailingHookStopsOnlyItselfEveryTimeItFails) {
    Harness h;
    // A fixed step of 1000 seconds never comes due in these few frames, which keeps the fixed-step
    // hooks out of the expected log.
    h.engine.time().setFixedDeltaTime(1000);
    // Made before the healthy component so that it runs first in the phase. The other's hooks
    // after each error line then show that the failure did not end the phase.
    h.engine.createObject("Sloppy").addComponent<Careless>();
    h.engine.createObject("After").addComponent<Probe>();
    // The first frame also runs the start hooks and a first failure. It is dropped, so the two
    // frames that follow look alike.
    h.frames(1);
    h.take();
    h.frames(2);
    const std::string failed = "Careless.onFrame on 'Sloppy' stopped: target is missing";
    EXPECT_THAT(h.take(), ElementsAre(failed, "After:onFrame", "After:onLateFrame", failed, "After:onFrame",
                                      "After:onLateFrame"));
}

TEST(Boundary, AReferenceThatIsSetAgainWorksAgain) {
    Harness h;
    ASSERT_TRUE(h.load("Refs")) << h.error;
    // Fails because the target is still empty; its two lines are cleared below. The same call then
    // succeeds, so an earlier failure leaves no mark on the component or the operation.
    callOp(h, "Holder", "Reach");
    h.get<Probe>("Holder").target = h.object("Mark");
    h.take();
    callOp(h, "Holder", "Reach");
    EXPECT_THAT(h.take(), ElementsAre("Holder:Reach begin", "Holder:Reach got Mark"));
}

// Services are looked up by type, so an empty struct is enough. Its plain name, without the
// namespace, is what the error message shows.
struct Gadget {};

TEST(Services, ACheckedLookupNamesTheServiceNobodyProvided) {
    Engine engine;
    // The unchecked lookup answers with null where the checked one throws, so code that can do
    // without a service can ask this way.
    EXPECT_EQ(engine.service<Gadget>(), nullptr);
    try {
        engine.require<Gadget>();
        // Reached only if require returned. Without this line a lookup that did not throw would
        // pass unnoticed.
        ADD_FAILURE() << "require found a service nobody provided";
    } catch (const MissingService& e) {
        EXPECT_STREQ(e.what(), "no Gadget service");
    }
    Gadget gadget;
    engine.provide(&gadget);
    // The addresses are compared to show that the engine hands out the caller's own object and not
    // a copy.
    EXPECT_EQ(&engine.require<Gadget>(), &gadget);
    // The type has to be spelled out, since nullptr alone doesn't say which service is meant.
    engine.provide<Gadget>(nullptr);  // a service that withdrew itself is missing again
    EXPECT_THROW(engine.require<Gadget>(), MissingService);
}

}  // namespace
}  // namespace ic
