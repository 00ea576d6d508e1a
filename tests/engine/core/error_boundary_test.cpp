// The engine's one error boundary: an exception out of a hook, a wired call or a sequence ends
// that handler with one error line naming the component, its object and the hook; every other
// component, and the frame, go on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/sequence.hpp"
#include "tests/support/harness.hpp"

namespace ic::test {

// Not provided by any test: looked up to see the checked lookup fail.
struct Gadget {};

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Throws from the hook named in `failIn`; counts the frames it saw.
class Faulty : public Component {
public:
    std::string failIn;
    std::int32_t frames = 0;
    std::int32_t afterWait = 0;

    static void describe(Describe<Faulty>& d) {
        d.field("failIn", &Faulty::failIn).op("explode", &Faulty::explode).op("lookUp", &Faulty::lookUp);
    }
    void onStart() override {
        fail("onStart");
        if (failIn == "sequence") startSequence("countdown", countdown());
    }
    void onFrame() override {
        ++frames;
        fail("onFrame");
    }
    void explode() { throw std::logic_error("explode was pressed"); }
    void lookUp() { (void)engine().require<Gadget>(); }

private:
    void fail(const char* hook) {
        if (failIn == hook) throw std::runtime_error(std::string("broke in ") + hook);
    }
    Sequence countdown() {
        co_await nextFrame();
        ++afterWait;
        throw std::out_of_range("index 7 of 3");
    }
};

IC_REGISTER_COMPONENT(Faulty);

struct Fault {
    const char* failIn;
    const char* line;
    friend void PrintTo(const Fault& c, std::ostream* os) { *os << c.failIn; }
};

class Faults : public ::testing::TestWithParam<Fault> {};

TEST_P(Faults, EndOnlyTheirHandlerWithOneLine) {
    Harness h;
    Object& bad = h.engine.createObject("Bad");
    Object& good = h.engine.createObject("Good");
    bad.addComponent<Faulty>().failIn = GetParam().failIn;
    auto& healthy = good.addComponent<Faulty>();
    h.frames(3);
    const auto lines = h.take();
    EXPECT_THAT(lines, ::testing::Contains(GetParam().line));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), GetParam().line),
              GetParam().failIn == std::string("onFrame") ? 3 : 1);
    EXPECT_EQ(healthy.frames, 3);
    // Nothing was disabled: the faulty component still gets its frames.
    EXPECT_TRUE(bad.get<Faulty>()->enabled());
    EXPECT_EQ(bad.get<Faulty>()->frames, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Faults,
    ::testing::Values(Fault{"onStart", "Faulty.onStart on 'Bad' failed: broke in onStart"},
                      Fault{"onFrame", "Faulty.onFrame on 'Bad' failed: broke in onFrame"},
                      Fault{"sequence", "Faulty.countdown on 'Bad' failed: index 7 of 3"}),
    [](const auto& info) { return std::string(info.param.failIn); });

TEST(ErrorBoundary, AWiredCallThatThrowsReportsAndReturnsFalse) {
    Harness h;
    auto& faulty = h.engine.createObject("Panel").addComponent<Faulty>();
    h.frames(1);
    h.take();
    EXPECT_FALSE(h.engine.call(faulty, *faulty.type()->op("explode")));
    EXPECT_THAT(h.take(), ElementsAre("Faulty.explode on 'Panel' failed: explode was pressed"));
    h.frames(1);
    EXPECT_THAT(h.take(), IsEmpty());
}

TEST(ErrorBoundary, AServiceLookedUpBeforeItExistsIsNamed) {
    Harness h;
    auto& faulty = h.engine.createObject("Menu").addComponent<Faulty>();
    h.frames(1);
    h.take();
    EXPECT_FALSE(h.engine.call(faulty, *faulty.type()->op("lookUp")));
    EXPECT_THAT(h.take(), ElementsAre("Faulty.lookUp on 'Menu' failed: no Gadget service"));
    Gadget gadget;
    h.engine.provide(&gadget);
    EXPECT_TRUE(h.engine.call(faulty, *faulty.type()->op("lookUp")));
}

}  // namespace
}  // namespace ic::test
