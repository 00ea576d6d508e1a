// Buttons: a press runs the wired calls in order; a button that cannot be pressed refuses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/browser/browser.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each test gets a freshly loaded Menu scene, so counts and lines left by one press cannot reach
// another test.
class Buttons : public ::testing::Test {
protected:
    // The browser is provided before the scene is loaded and run. The last take() discards what
    // startup wrote, so a test sees only its own lines. If loading fails, the ASSERT keeps the
    // test body from running.
    void SetUp() override {
        h.engine.provide(&browser);
        ASSERT_TRUE(h.load("Menu")) << h.error;
        h.frames(1);
        h.take();
    }
    Button& button(const char* path) { return h.get<Button>(path); }

    // Must stay above browser, whose initializer uses this engine's log; members are built in this
    // order and destroyed in reverse.
    Harness h;
    Browser browser{h.engine.log(), false};
};

TEST_F(Buttons, APressRunsTheWiredCallsInOrderWithTheirArguments) {
    std::string why;
    ASSERT_TRUE(button("Canvas/Go").press(&why)) << why;
    EXPECT_THAT(h.take(), ElementsAre("Sink:Add 3", "Sink:Poke", "Sink:Add -1"));
    // 3 and then -1 give 2: both additions arrived, and the poke between them left the count
    // alone.
    EXPECT_EQ(h.get<Probe>("Sink").count, 2);
    EXPECT_THAT(browser.opened(), ElementsAre("https://example.com/route"));
}

// Reach begins and then stops at its missing reference, yet the Poke wired after it still runs and
// the press counts as done.
TEST_F(Buttons, AMissingReferenceStopsOnlyTheCallThatUsedIt) {
    ASSERT_TRUE(button("Canvas/Risky").press());
    EXPECT_THAT(h.take(), ElementsAre("Sink:Reach begin", "Probe.Reach on 'Sink' stopped: target is missing",
                                      "Sink:Poke"));
}

// The press still returns true although both calls are skipped: the result says that the button
// could be pressed, not that its calls succeeded.
TEST_F(Buttons, ACallWhoseTargetIsGoneIsReportedAndSkipped) {
    h.engine.destroy(h.object("Sink"));
    // Lets the destruction take effect; the take() after it clears what that wrote, leaving only
    // the button's own two lines.
    h.frames(1);
    h.take();
    EXPECT_TRUE(button("Canvas/Risky").press());
    EXPECT_THAT(h.take(), ElementsAre("button 'Canvas/Risky': the target of Reach is missing",
                                      "button 'Canvas/Risky': the target of Poke is missing"));
}

// Tap in the first copy raises that copy's Sink to 1. Out in the second raises the scene's Sink to
// 10 and leaves its own at 0. The template, which is never pressed, stays at 0 too.
TEST_F(Buttons, ASpawnedButtonCallsIntoItsOwnCopy) {
    Object* card = h.engine.findTemplate("Card");
    ASSERT_NE(card, nullptr);
    Object& first = h.engine.spawn(*card);
    Object& second = h.engine.spawn(*card);
    ASSERT_TRUE(first.find("Tap")->get<Button>()->press());
    ASSERT_TRUE(second.find("Out")->get<Button>()->press());
    EXPECT_EQ(first.find("Sink")->get<Probe>()->count, 1);
    EXPECT_EQ(second.find("Sink")->get<Probe>()->count, 0);
    EXPECT_EQ(card->find("Sink")->get<Probe>()->count, 0);
    EXPECT_EQ(h.get<Probe>("Sink").count, 10) << "a call to outside the copy stays outside";
}

struct Refusal {
    const char* path;
    // A fragment of the message; the quoted path is checked separately.
    const char* why;
    friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.path; }
};

class RefusedPresses : public Buttons, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedPresses, RunNothingAndSayWhy) {
    const Refusal& c = GetParam();
    std::string why;
    EXPECT_FALSE(button(c.path).press(&why));
    EXPECT_THAT(why, HasSubstr(std::string("'") + c.path + "'"));
    EXPECT_THAT(why, HasSubstr(c.why));
    EXPECT_THAT(h.take(), IsEmpty());
    // The counter is static, so 0 rules out a poke on any probe, not just the one in Sink.
    EXPECT_EQ(Probe::pokes, 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, RefusedPresses,
                         ::testing::Values(Refusal{"Canvas/Hidden", "is not active"},
                                           Refusal{"Canvas/Panel/Deep", "is not active"},
                                           Refusal{"Canvas/Off", "is not active"},
                                           Refusal{"Canvas/Locked", "is not interactable"}));

TEST_F(Buttons, BecomePressableOnceTheirPanelIsShown) {
    EXPECT_FALSE(button("Canvas/Panel/Deep").press());
    h.object("Canvas/Panel").setActive(true);
    // No frame runs in between: activity is looked up at the moment of the press.
    EXPECT_TRUE(button("Canvas/Panel/Deep").press());
    EXPECT_EQ(Probe::pokes, 1);
}

struct BadWiring {
    const char* file;
    const char* mentions;
    friend void PrintTo(const BadWiring& c, std::ostream* os) { *os << c.file; }
};

// Does not build on Buttons, which would load the Menu scene first; here loading is the thing
// under test.
class BadWirings : public ::testing::TestWithParam<BadWiring> {};

TEST_P(BadWirings, RefuseTheSceneNamingTheButtonAndTheCall) {
    Harness h;
    EXPECT_FALSE(h.load(std::string("bad/") + GetParam().file));
    EXPECT_THAT(h.error, HasSubstr("object Canvas/Go, field Button.onTap"));
    EXPECT_THAT(h.error, HasSubstr(GetParam().mentions));
    // The log holds one line, the same text as the error, so the refusal is reported once and
    // nothing else is said.
    EXPECT_THAT(h.take(), ElementsAre(h.error));
}

// An operation the component lacks, an argument for one that takes none, and a target object
// without the component.
INSTANTIATE_TEST_SUITE_P(Buttons, BadWirings,
                         ::testing::Values(BadWiring{"wired_op", "Probe has no operation \"Launch\""},
                                           BadWiring{"wired_arg", "Probe.Poke takes no argument"},
                                           BadWiring{"wired_target", "object 'Sink' has no Probe"}));

}  // namespace
}  // namespace ic
