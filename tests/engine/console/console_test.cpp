// The console's command language: words, numbers as text, checks and the log cursor.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "engine/audio/audio_commands.hpp"
#include "engine/browser/browser_commands.hpp"
#include "engine/console/console.hpp"
#include "engine/core/field.hpp"
#include "engine/input/input_commands.hpp"
#include "engine/physics/physics_commands.hpp"
#include "engine/store/store_commands.hpp"
#include "engine/ui/ui_commands.hpp"
#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Outcome = Console::Outcome;

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.line; }
};

class Splitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, QuotesGroupAndABlankHashStartsAComment) {
    EXPECT_THAT(Console::split(GetParam().line), ElementsAreArray(GetParam().words));
}

INSTANTIATE_TEST_SUITE_P(
    Console, Splitting,
    ::testing::Values(SplitCase{"get  A:B.c\t x", {"get", "A:B.c", "x"}}, SplitCase{"   ", {}},
                      SplitCase{"# only a comment", {}}, SplitCase{"frames 3 # then look", {"frames", "3"}},
                      SplitCase{"frames 3#tight", {"frames", "3#tight"}},
                      SplitCase{"pos #Player # where", {"pos", "#Player"}},
                      SplitCase{"  #indented comment", {}},
                      SplitCase{"set X.tint #ff0000", {"set", "X.tint", "#ff0000"}},
                      SplitCase{"set X.note \"two  words\" tail", {"set", "X.note", "two  words", "tail"}},
                      SplitCase{"pos \"#Player\"", {"pos", "#Player"}},
                      SplitCase{"say \"a # b\" # c", {"say", "a # b"}},
                      SplitCase{"set X.note \"\"", {"set", "X.note", ""}},
                      SplitCase{"glued\"to gether\"word",
                                {"glued"
                                 "to gether"
                                 "word"}},
                      SplitCase{"crlf\r", {"crlf"}}));

TEST(Console, AnUnterminatedQuoteIsABadCommand) {
    EXPECT_THROW(Console::split("set X.note \"open"), ConsoleError);
}

class ConsoleOnRefs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.load("Refs")) << h.error; }
    Console::Result run(std::string_view line) { return console.execute(line); }
    std::string answer(std::string_view line) {
        const auto r = run(line);
        EXPECT_EQ(r.outcome, Outcome::Answer) << line;
        return r.text;
    }

    Harness h;
    int framesStepped = 0;
    Console console{h.engine, [this](double dt) {
                        ++framesStepped;
                        h.engine.frame(dt);
                    }};
};

struct FloatCase {
    const char* written;
    const char* read;
};

TEST_F(ConsoleOnRefs, NumbersReadBackInTheShortestTextThatKeepsTheirValue) {
    for (const auto& [written, read] :
         {FloatCase{"0.00001", "1e-05"}, FloatCase{"1e-5", "1e-05"}, FloatCase{"0.001", "0.001"},
          FloatCase{"1450", "1450"}, FloatCase{"1450.0", "1450"}, FloatCase{"+0.1", "0.1"},
          FloatCase{"-2.5", "-2.5"}, FloatCase{"0.3", "0.3"}, FloatCase{"16777216", "16777216"},
          FloatCase{"1e20", "1e+20"}}) {
        run(std::string("set Holder:Probe.speed ") + written);
        EXPECT_EQ(answer("get Holder:Probe.speed"), read) << written;
    }
    EXPECT_EQ(formatFloat(1.0f / 3), "0.33333334");
    run("set Holder:Probe.offset 0.5 -1 1450");
    EXPECT_EQ(answer("get Holder:Probe.offset"), "0.5 -1 1450");
    EXPECT_THROW(run("set Holder:Probe.speed fast"), ConsoleError);
    EXPECT_THROW(run("set Holder:Probe.speed 1.5x"), ConsoleError);
}

struct CheckCase {
    const char* line;
    Outcome outcome;
    const char* got;  // what a failed check reports
};

TEST_F(ConsoleOnRefs, ChecksCompareTextExactlyOrNumbersWithinATolerance) {
    run("set Holder:Probe.offset 1 2 3");
    run("set Holder:Probe.note two words");
    for (const auto& c : {
             CheckCase{"expect get Holder:Probe.count = 0", Outcome::Done, ""},
             CheckCase{"expect get Holder:Probe.count = 1", Outcome::Failed, "0"},
             CheckCase{"expect get Holder:Probe.note = two words", Outcome::Done, ""},
             CheckCase{"expect get Holder:Probe.note = two", Outcome::Failed, "two words"},
             CheckCase{"expect get Holder:Probe.offset ~ 1 2 3.05 tol 0.1", Outcome::Done, ""},
             CheckCase{"expect get Holder:Probe.offset ~ 1 2 3.5 tol 0.1", Outcome::Failed, "1 2 3"},
             CheckCase{"expect get Holder:Probe.offset ~ 1 2 tol 0.1", Outcome::Failed, "1 2 3"},
             CheckCase{"expect get Holder:Probe.note ~ 2 tol 1", Outcome::Failed, "two words"},
             CheckCase{"expect get Holder:Probe.count ~ -0.5 tol 0.5", Outcome::Done, ""},
             CheckCase{"expect len Holder:Probe.numbers = 3", Outcome::Done, ""},
             CheckCase{"expect get Holder:Probe.target = none", Outcome::Done, ""},
             CheckCase{"expect get Other:Probe.target = Doomed", Outcome::Done, ""},
         }) {
        const auto r = run(c.line);
        EXPECT_EQ(r.outcome, c.outcome) << c.line;
        if (c.outcome == Outcome::Failed) {
            EXPECT_EQ(r.text, c.got) << c.line;
        }
    }
    for (const char* bad :
         {"expect get Holder:Probe.count", "expect = 0", "expect get Holder:Probe.count ~ 0 tol",
          "expect get Holder:Probe.count ~ 0 tol x", "expect get Nowhere:Probe.count = 0",
          "expect get Holder:Probe.nothing = 0", "expect get Holder:Probe.numbers[3] = 0"})
        EXPECT_THROW(run(bad), ConsoleError) << bad;
}

TEST_F(ConsoleOnRefs, LogChecksReadOnwardFromACursor) {
    Log& log = h.engine.log();
    run("clear-log");
    for (const char* l : {"alpha", "beta", "two words here", "gamma"}) log.write(l);

    EXPECT_EQ(run("expect-log beta").outcome, Outcome::Done);
    const auto before = run("expect-log alpha");  // already behind the cursor
    EXPECT_EQ(before.outcome, Outcome::Failed);
    EXPECT_EQ(before.text, "no such line");
    EXPECT_EQ(run("expect-no-log alpha").outcome, Outcome::Done);
    const auto present = run("expect-no-log gamma");
    EXPECT_EQ(present.outcome, Outcome::Failed);
    EXPECT_EQ(present.text, "gamma");
    EXPECT_EQ(run("expect-log \"two words here\"").outcome, Outcome::Done) << "expect-no-log left the cursor";
    EXPECT_EQ(run("expect-log gamma").outcome, Outcome::Done);
    EXPECT_EQ(run("expect-log gamma").outcome, Outcome::Failed) << "a line matches once";

    log.write("delta");
    log.error("epsilon");
    EXPECT_EQ(answer("log"), "delta\nepsilon");
    EXPECT_EQ(answer("log"), "");
    log.write("zeta");
    run("clear-log");
    EXPECT_EQ(run("expect-log zeta").outcome, Outcome::Failed);
    EXPECT_THROW(run("expect-log"), ConsoleError);
}

TEST_F(ConsoleOnRefs, TimeCommandsStepWholeFramesOfTheSetLength) {
    run("frame-dt 0.1");
    run("frames 2");
    EXPECT_EQ(framesStepped, 2);
    run("wait 0.25");  // rounded up to whole frames
    EXPECT_EQ(framesStepped, 5);
    run("wait 0.3");
    EXPECT_EQ(framesStepped, 8);
    run("wait 0");
    EXPECT_EQ(framesStepped, 8);
    EXPECT_NEAR(h.engine.time().time(), 0.8, 1e-6);
    for (const char* bad : {"frame-dt 0", "frame-dt -1", "frames -1", "frames 1.5", "wait -1", "wait soon"})
        EXPECT_THROW(run(bad), ConsoleError) << bad;
}

TEST_F(ConsoleOnRefs, AScriptStopsAtTheFirstFailedCheckOrBadCommand) {
    struct ScriptCase {
        const char* text;
        int exit;
        const char* output;
    };
    for (const auto& c : {
             ScriptCase{"get Holder:Probe.count\n\n# note\nexpect scene = Refs\n", 0, "0\n"},
             ScriptCase{
                 "frames 1\n# a comment line counts\nexpect get Holder:Probe.count = 5  # five\nget scene\n",
                 1, "FAIL line 3: expect get Holder:Probe.count = 5: got 0\n"},
             ScriptCase{"scene\nfrobnicate now\nscene\n", 2,
                        "Refs\nerror line 2: unknown query 'frobnicate'\n"},
             ScriptCase{"call Holder:Probe.Pick\n", 2, "error line 1: Pick needs an integer argument\n"},
         }) {
        std::istringstream in(c.text);
        std::ostringstream out;
        EXPECT_EQ(console.runScript(in, out), c.exit) << c.text;
        EXPECT_EQ(out.str(), c.output) << c.text;
    }
}

TEST(ConsoleComponents, ListsComponentsOfATypeInSceneOrder) {
    Harness h;
    ASSERT_TRUE(h.load("Order")) << h.error;
    Console console{h.engine, [](double) {}};
    auto answer = [&](std::string_view line) { return console.execute(line).text; };
    EXPECT_EQ(answer("components Probe"), "A:Probe B:Probe B/Child:Probe");
    EXPECT_EQ(answer("components Probe all"), "A:Probe B:Probe B/Child:Probe Off:Probe");
    EXPECT_EQ(answer("components Ticker all"), "none");
    h.object("B/Child").setActive(false);
    EXPECT_EQ(answer("components Probe"), "A:Probe B:Probe");
    h.object("B").setActive(false);
    h.object("B/Child").setActive(true);  // active itself, but under an inactive parent
    EXPECT_EQ(answer("components Probe"), "A:Probe");
    EXPECT_EQ(answer("components Probe all"), "A:Probe B:Probe B/Child:Probe Off:Probe");
    for (const char* bad :
         {"components", "components Gizmo", "components Probe every", "components Probe all x"})
        EXPECT_THROW(console.execute(bad), ConsoleError) << bad;
}

// A service's words find it through the engine: without it they are a bad command naming it.
TEST(ConsoleServices, AWordWhoseServiceIsMissingIsABadCommandNamingIt) {
    struct Case {
        void (*add)(Console&);
        const char* line;
        const char* error;
    };
    for (const auto& c : {
             Case{addStoreCommands, "pref best", "no Store service"},
             Case{addStoreCommands, "pref-set best 3", "no Store service"},
             Case{addStoreCommands, "pref-set-text driver Ada", "no Store service"},
             Case{addBrowserCommands, "opened", "no Browser service"},
             Case{addAudioCommands, "volume", "no Audio service"},
             Case{addAudioCommands, "audio-plays click", "no Audio service"},
             Case{addInputCommands, "key w down", "no Input service"},
             Case{addInputCommands, "axis \"Mouse X\" 0.5", "no Input service"},
             Case{addPhysicsCommands, "ray 0 1 0 0 -1 0 10", "no PhysicsWorld service"},
         }) {
        Harness h;
        Console console{h.engine, [](double) {}};
        c.add(console);
        try {
            console.execute(c.line);
            ADD_FAILURE() << c.line << " ran without its service";
        } catch (const ConsoleError& e) {
            EXPECT_STREQ(e.what(), c.error) << c.line;
        }
    }
}

// The UI's words need no service but still check what they are pointed at.
TEST(ConsoleServices, UiWordsRefuseObjectsWithoutTheirWidget) {
    Harness h;
    ASSERT_TRUE(h.load("Refs")) << h.error;
    Console console{h.engine, [](double) {}};
    addUiCommands(console);
    struct Case {
        const char* line;
        const char* error;
    };
    for (const auto& c :
         {Case{"press Holder", "'Holder' has no Button"},
          Case{"text Other:Probe.target", "'Doomed' has no Label"}, Case{"press", "usage: press PATH"}}) {
        try {
            console.execute(c.line);
            ADD_FAILURE() << c.line;
        } catch (const ConsoleError& e) {
            EXPECT_STREQ(e.what(), c.error) << c.line;
        }
    }
    EXPECT_EQ(console.execute("text Holder:Probe.target").text, "none");
}

}  // namespace
}  // namespace ic
