// The console's command language: words, numbers as text, checks and the log cursor.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/audio/audio_commands.hpp"
#include "engine/browser/browser_commands.hpp"
#include "engine/console/console.hpp"
#include "engine/core/field.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_commands.hpp"
#include "engine/physics/physics_commands.hpp"
#include "engine/store/store.hpp"
#include "engine/store/store_commands.hpp"
#include "engine/ui/ui_commands.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/scratch.hpp"

namespace ic {
namespace {

using test::Harness;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Outcome = Console::Outcome;

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
    // GoogleTest finds this friend by argument-dependent lookup and prints a case as its command
    // line, not as raw bytes.
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.line; }
};

class Splitting : public ::testing::TestWithParam<SplitCase> {};

// A hash that opens the line's first word starts a comment whatever follows it. Later in the line
// it needs a blank on both sides: `pos #Player # where` keeps `#Player` and drops the rest, and
// `3#tight` stays whole. Inside quotes a hash is plain text.
TEST_P(Splitting, QuotesGroupAndABlankHashStartsAComment) {
    EXPECT_THAT(Console::split(GetParam().line), ElementsAreArray(GetParam().words));
}

// The `glued` case expects one word, not three: its string literals have no commas between them,
// so they join into `gluedto getherword`. An empty pair of quotes must still yield an empty word,
// and a trailing carriage return counts as blank, so lines with Windows endings split the same
// way.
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

// The throw comes from split itself, before a command is looked up, so no engine or scene is
// needed here.
TEST(Console, AnUnterminatedQuoteIsABadCommand) {
    EXPECT_THROW(Console::split("set X.note \"open"), ConsoleError);
}

// GoogleTest builds a new fixture for each test, so fields set and frames stepped in one test
// never show in another.
class ConsoleOnRefs : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // scene that failed to load.
    void SetUp() override { ASSERT_TRUE(h.load("Refs")) << h.error; }
    Console::Result run(std::string_view line) { return console.execute(line); }
    // Uses EXPECT because ASSERT macros cannot return from a function that yields a value. On a
    // wrong outcome the test is marked failed and the text still goes back to the caller.
    std::string answer(std::string_view line) {
        const auto r = run(line);
        EXPECT_EQ(r.outcome, Outcome::Answer) << line;
        return r.text;
    }

    // Must stay above the console, which is built with a reference into it: members are
    // initialised in the order they are declared and destroyed in reverse.
    Harness h;
    int framesStepped = 0;
    // The console advances time through this function, so counting its calls shows exactly how
    // many frames a command stepped, while the engine still runs each one.
    Console console{h.engine, [this](double dt) {
                        ++framesStepped;
                        h.engine.frame(dt);
                    }};
};

struct FloatCase {
    const char* written;
    const char* read;
};

// Values are held in single precision and written with the fewest digits that read back to the
// same float, in whichever notation is shorter: 0.00001 becomes `1e-05`, while 0.001 stays as it
// is. A leading plus and a trailing `.0` are accepted on input and dropped on output.
TEST_F(ConsoleOnRefs, NumbersReadBackInTheShortestTextThatKeepsTheirValue) {
    for (const auto& [written, read] :
         {FloatCase{"0.00001", "1e-05"}, FloatCase{"1e-5", "1e-05"}, FloatCase{"0.001", "0.001"},
          FloatCase{"1450", "1450"}, FloatCase{"1450.0", "1450"}, FloatCase{"+0.1", "0.1"},
          FloatCase{"-2.5", "-2.5"}, FloatCase{"0.3", "0.3"}, FloatCase{"16777216", "16777216"},
          FloatCase{"1e20", "1e+20"}}) {
        run(std::string("set Holder:Probe.speed ") + written);
        EXPECT_EQ(answer("get Holder:Probe.speed"), read) << written;
    }
    // Eight digits are needed here: floats near a third lie about 3e-8 apart, so 0.3333333 would
    // read back as a different value.
    EXPECT_EQ(formatFloat(1.0f / 3), "0.33333334");
    run("set Holder:Probe.offset 0.5 -1 1450");
    EXPECT_EQ(answer("get Holder:Probe.offset"), "0.5 -1 1450");
    EXPECT_THROW(run("set Holder:Probe.speed fast"), ConsoleError);
    // The whole word has to be a number. A valid start such as 1.5 does not make `1.5x`
    // acceptable.
    EXPECT_THROW(run("set Holder:Probe.speed 1.5x"), ConsoleError);
}

// Also used by the two-query checks further down. `got` is compared only when the expected outcome
// is Failed.
struct CheckCase {
    const char* line;
    Outcome outcome;
    const char* got;  // what a failed check reports
};

// `=` compares the whole text, so `two` does not match `two words`. `~` compares number by number,
// and the edge of the tolerance passes: 0 against -0.5 with tol 0.5 is Done. Against 3, the value
// 3.05 is within 0.1 and 3.5 is not.
TEST_F(ConsoleOnRefs, ChecksCompareTextExactlyOrNumbersWithinATolerance) {
    run("set Holder:Probe.offset 1 2 3");
    // The text needs no quotes: the remaining words are joined, and the note reads back as `two
    // words`.
    run("set Holder:Probe.note two words");
    // A differing count of numbers, or text that is no number at all, is a failed check and not a
    // bad command. An unset reference reads as `none`, a set one as the object it points to.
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
    // These cannot be evaluated at all, so they throw where a mere mismatch would return Failed.
    // The list has 3 elements, which makes index 3 the first one out of range.
    for (const char* bad :
         {"expect get Holder:Probe.count", "expect = 0", "expect get Holder:Probe.count ~ 0 tol",
          "expect get Holder:Probe.count ~ 0 tol x", "expect get Nowhere:Probe.count = 0",
          "expect get Holder:Probe.nothing = 0", "expect get Holder:Probe.numbers[3] = 0"})
        EXPECT_THROW(run(bad), ConsoleError) << bad;
}

// A successful expect-log moves the cursor just past the line it matched. A failed one, and
// expect-no-log whatever its result, leave it alone. After `beta` matches, `alpha` is out of reach
// while `two words here` and `gamma` can still be found, in that order.
TEST_F(ConsoleOnRefs, LogChecksReadOnwardFromACursor) {
    Log& log = h.engine.log();
    // Puts lines logged earlier out of reach, so that only the ones written below can match.
    run("clear-log");
    for (const char* l : {"alpha", "beta", "two words here", "gamma"}) log.write(l);

    EXPECT_EQ(run("expect-log beta").outcome, Outcome::Done);
    const auto before = run("expect-log alpha");  // already behind the cursor
    EXPECT_EQ(before.outcome, Outcome::Failed);
    EXPECT_EQ(before.text, "no such line");
    EXPECT_EQ(run("expect-no-log alpha").outcome, Outcome::Done);
    // A line that is present makes the check fail and is itself the reported text.
    const auto present = run("expect-no-log gamma");
    EXPECT_EQ(present.outcome, Outcome::Failed);
    EXPECT_EQ(present.text, "gamma");
    EXPECT_EQ(run("expect-log \"two words here\"").outcome, Outcome::Done) << "expect-no-log left the cursor";
    EXPECT_EQ(run("expect-log gamma").outcome, Outcome::Done);
    EXPECT_EQ(run("expect-log gamma").outcome, Outcome::Failed) << "a line matches once";

    log.write("delta");
    log.error("epsilon");
    // The log query answers everything after the cursor, errors included and without a mark, and
    // moves the cursor to the end. That is why asking again gives an empty answer.
    EXPECT_EQ(answer("log"), "delta\nepsilon");
    EXPECT_EQ(answer("log"), "");
    log.write("zeta");
    // clear-log also passes over lines nobody has read yet: `zeta` was written but can no longer
    // be matched.
    run("clear-log");
    EXPECT_EQ(run("expect-log zeta").outcome, Outcome::Failed);
    EXPECT_THROW(run("expect-log"), ConsoleError);
}

// At 0.1 a frame, 0.25 s takes 3 frames, bringing 2 to 5. Then 0.3 s takes exactly 3 more,
// bringing 5 to 8: rounding up must not turn a tiny floating-point error into a fourth frame.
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
    // Eight frames of 0.1 make 0.8 only approximately, since 0.1 has no exact binary form.
    EXPECT_NEAR(h.engine.time().time(), 0.8, 1e-6);
    for (const char* bad : {"frame-dt 0", "frame-dt -1", "frames -1", "frames 1.5", "wait -1", "wait soon"})
        EXPECT_THROW(run(bad), ConsoleError) << bad;
}

// runScript returns 0 when it reaches the end, 1 at a failed check and 2 at a bad command. Answers
// are printed one to a line, while commands that merely succeed print nothing. Blank and comment
// lines count towards the line number, and a trailing comment is left out of the quoted command.
TEST_F(ConsoleOnRefs, AScriptStopsAtTheFirstFailedCheckOrBadCommand) {
    struct ScriptCase {
        const char* text;
        int exit;
        const char* output;
    };
    // In the second and third scripts the last line would print the scene name. Its absence from
    // the expected output shows that nothing runs after the stop.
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

// Without `all`, only components on objects that are active together with their parents are
// listed. A known type with no instance answers `none`, whereas an unknown type is an error.
TEST(ConsoleComponents, ListsComponentsOfATypeInSceneOrder) {
    Harness h;
    ASSERT_TRUE(h.load("Order")) << h.error;
    // No command here steps time, so the frame function does nothing.
    Console console{h.engine, [](double) {}};
    auto answer = [&](std::string_view line) { return console.execute(line).text; };
    EXPECT_EQ(answer("components Probe"), "A:Probe B:Probe B/Child:Probe");
    EXPECT_EQ(answer("components Probe all"), "A:Probe B:Probe B/Child:Probe Off:Probe");
    EXPECT_EQ(answer("components Ticker all"), "none");
    h.object("B/Child").setActive(false);
    EXPECT_EQ(answer("components Probe"), "A:Probe B:Probe");
    // B goes off before its child's own flag comes back on, so the child is left out because of
    // its parent alone.
    h.object("B").setActive(false);
    h.object("B/Child").setActive(true);  // active itself, but under an inactive parent
    EXPECT_EQ(answer("components Probe"), "A:Probe");
    EXPECT_EQ(answer("components Probe all"), "A:Probe B:Probe B/Child:Probe Off:Probe");
    for (const char* bad :
         {"components", "components Gizmo", "components Probe every", "components Probe all x"})
        EXPECT_THROW(console.execute(bad), ConsoleError) << bad;
}

// Order: Probes on A, B, B/Child and the inactive Off; a Director on Ctl aimed at B/Child.
class ConsoleOnOrder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.load("Order")) << h.error;
        for (const char* path : {"A", "B", "B/Child", "Off"}) h.get<Probe>(path).quiet = true;
        // take() hands over the recorded events and empties the record. Discarding those of the
        // load here leaves each test with only the events it causes itself.
        h.take();
    }
    Console::Result run(std::string_view line) { return console.execute(line); }
    std::string answer(std::string_view line) {
        const auto r = run(line);
        EXPECT_EQ(r.outcome, Outcome::Answer) << line;
        return r.text;
    }
    // Returns the message so that tests can compare its exact wording. If nothing is thrown, `no
    // error` makes that comparison fail readably. Exceptions of other types pass through and fail
    // the test.
    std::string error(std::string_view line) {
        try {
            run(line);
        } catch (const ConsoleError& e) {
            return e.what();
        }
        return "no error";
    }

    Harness h;
    int framesStepped = 0;
    Console console{h.engine, [this](double dt) {
                        ++framesStepped;
                        h.engine.frame(dt);
                    }};
};

// A query and the exact text it must answer.
struct AnswerCase {
    const char* line;
    const char* answer;
};

// A command that must throw, with the whole message expected.
struct ErrorCase {
    const char* line;
    const char* error;
};

// `@Type` means the first object in scene order that carries the type, `@Path:Type` the object at
// that path provided it carries it, and `@Path:Type.field` the object the field refers to.
// Inactive objects can be named too, as `@Off:Probe` shows.
TEST_F(ConsoleOnOrder, AnObjectCanBeNamedByAComponentItCarries) {
    // Gives B/Child a position of its own, so `4 5 6` proves that both the component form and the
    // Director's target lead to this object.
    run("place B/Child 4 5 6");
    for (const auto& c : {
             AnswerCase{"pos @B/Child:Probe", "4 5 6"}, AnswerCase{"pos @Director", "0 0 0"},
             AnswerCase{"object @Director", "active"}, AnswerCase{"object @Off:Probe", "inactive"},
             AnswerCase{"object @Probe", "active"},  // the first Probe in scene order: A
             AnswerCase{"object @Ticker", "missing"}, AnswerCase{"object @Nowhere:Probe", "missing"},
             AnswerCase{"object @Ctl:Probe", "missing"},
             AnswerCase{"pos @Ctl:Director.target", "4 5 6"},  // with a field: what it references
         })
        EXPECT_EQ(answer(c.line), c.answer) << c.line;
    run("place @Director 1 2 3");
    EXPECT_EQ(answer("pos Ctl"), "1 2 3");
    // The object query answers `missing` where pos throws, as for `@Ticker`. A type name that does
    // not exist is an error for both, so a misspelt type is not mistaken for an absent object.
    for (const auto& c : {
             ErrorCase{"pos @Gizmo", "unknown component type 'Gizmo'"},
             ErrorCase{"object @Gizmo", "unknown component type 'Gizmo'"},
             ErrorCase{"object @A:Gizmo", "unknown component type 'Gizmo'"},
             ErrorCase{"pos @Ticker", "no Ticker in the scene"},
             ErrorCase{"pos @Ctl:Probe", "'Ctl' has no Probe"},
             ErrorCase{"pos @Nowhere:Probe", "no object at 'Nowhere'"},
             ErrorCase{"pos @", "unknown component type ''"},
         })
        EXPECT_EQ(error(c.line), c.error) << c.line;
}

TEST_F(ConsoleOnOrder, ActivateSetsTheOwnFlagAndRunsTheHooks) {
    // Switching off the parent runs the hook on B first and then on its child, although only B's
    // own flag changed.
    run("activate B false");
    EXPECT_THAT(test::only(h.take(), "onDisable"), ElementsAre("B:onDisable", "B/Child:onDisable"));
    EXPECT_EQ(answer("object B/Child"), "inactive");
    EXPECT_EQ(answer("count Untagged"), "2");  // A and Ctl
    run("activate B/Child false");             // its own flag, under a parent that is off already
    run("activate B true");
    // The child does not come back with its parent, because its own flag was cleared in the
    // meantime. Had it still been set, B/Child would be listed here as well.
    EXPECT_THAT(test::only(h.take(), "onEnable"), ElementsAre("B:onEnable"));
    EXPECT_EQ(answer("object B/Child"), "inactive");
    run("activate @Off:Probe true");
    EXPECT_THAT(test::only(h.take(), "onEnable"), ElementsAre("Off:onEnable"));
    // A, B, Ctl and now Off. B/Child is still off by its own flag and is not counted.
    EXPECT_EQ(answer("count Untagged"), "4");
    // A tag with nothing to count answers 0 and is not an error.
    EXPECT_EQ(answer("count Convoy"), "0");
    for (const auto& c : {
             ErrorCase{"activate B", "usage: activate PATH true|false"},
             ErrorCase{"activate B yes", "usage: activate PATH true|false"},
             ErrorCase{"activate Nowhere true", "no object at 'Nowhere'"},
             ErrorCase{"count", "usage: count TAG"},
             ErrorCase{"count Untagged Convoy", "usage: count TAG"},
         })
        EXPECT_EQ(error(c.line), c.error) << c.line;
}

// B ends at A's position plus the offset and takes over A's rotation. A is turned 90 degrees about
// Y, so an offset in A's own axes would have moved B along X instead of to z = -2.
TEST_F(ConsoleOnOrder, PlaceAtTakesAnOffsetInWorldAxes) {
    run("place A 10 0 0 0 90 0");
    run("place-at B A 0 1 -2");
    EXPECT_EQ(answer("pos B"), "10 1 -2");  // not turned with A
    EXPECT_EQ(answer("rot B"), "0 90 0");
    // Without an offset the object lands exactly on the other one. The offset is all or nothing:
    // two numbers are refused with the usage line.
    run("place-at Ctl A");
    EXPECT_EQ(answer("pos Ctl"), "10 0 0");
    // `nan` and `inf` do parse as numbers, so they get a different message from `one`, which does
    // not.
    for (const auto& c : {
             ErrorCase{"place-at B A 0 nan 0", "not a finite number: 'nan'"},
             ErrorCase{"place-at B A inf 0 0", "not a finite number: 'inf'"},
             ErrorCase{"place-at B A 0 1", "usage: place-at PATH OTHER [DX DY DZ]"},
             ErrorCase{"place-at B A 0 one 2", "not a number: 'one'"},
             ErrorCase{"place-at B Nowhere", "no object at 'Nowhere'"},
         })
        EXPECT_EQ(error(c.line), c.error) << c.line;
    EXPECT_EQ(answer("pos B"), "10 1 -2") << "a refused place-at moved the object";
}

// `==` compares the two answers as text and `~=` number by number. The answers differ by 0.05 in
// the last number, which passes with tol 0.1 and fails with tol 0.01. A failure reports both
// sides.
TEST_F(ConsoleOnOrder, TwoQueriesCompareAsTextOrAsNumbersWithinATolerance) {
    run("place A 1 2 3");
    run("place B 1 2 3.05");
    // Three numbers against one, or against a scene name, fail however wide the tolerance. The
    // count of 4 against 0 passes with tol 4 because the limit itself is included.
    for (const auto& c : {
             CheckCase{"expect pos A == pos A", Outcome::Done, ""},
             CheckCase{"expect pos A == pos B", Outcome::Failed, "1 2 3 vs 1 2 3.05"},
             CheckCase{"expect pos A ~= pos B tol 0.1", Outcome::Done, ""},
             CheckCase{"expect pos A ~= pos B tol 0.01", Outcome::Failed, "1 2 3 vs 1 2 3.05"},
             CheckCase{"expect pos A ~= scene tol 1", Outcome::Failed, "1 2 3 vs Order"},
             CheckCase{"expect pos A ~= count Untagged tol 9", Outcome::Failed, "1 2 3 vs 4"},
             CheckCase{"expect count Untagged ~= get A:Probe.count tol 4", Outcome::Done, ""},
             CheckCase{"expect object @Director == object Ctl", Outcome::Done, ""},
             CheckCase{"expect components Probe == tagged Untagged", Outcome::Failed,
                       "A:Probe B:Probe B/Child:Probe vs A B B/Child Ctl"},
         }) {
        const auto r = run(c.line);
        EXPECT_EQ(r.outcome, c.outcome) << c.line;
        if (c.outcome == Outcome::Failed) {
            EXPECT_EQ(r.text, c.got) << c.line;
        }
    }
    // The tolerance may not be left out, and a missing object is an error on either side of the
    // comparison.
    for (const auto& c : {
             ErrorCase{"expect pos A ==", "usage: expect Q1 == Q2"},
             ErrorCase{"expect pos A ~= pos B", "usage: expect Q1 ~= Q2 tol T"},
             ErrorCase{"expect pos A ~= pos B tol", "usage: expect Q1 ~= Q2 tol T"},
             ErrorCase{"expect pos A ~= pos B tol -1",
                       "a tolerance is a finite number of 0 or more, not '-1'"},
             ErrorCase{"expect pos A ~= pos B tol nan", "not a finite number: 'nan'"},
             ErrorCase{"expect pos A == pos Nowhere", "no object at 'Nowhere'"},
             ErrorCase{"expect pos Nowhere == pos A", "no object at 'Nowhere'"},
         })
        EXPECT_EQ(error(c.line), c.error) << c.line;
}

// Any command can be repeated, checks and further repeats included. The count must be a plain
// integer from 1 to 1000000, so `1e3` is refused although it denotes a whole number.
TEST_F(ConsoleOnOrder, RepeatRunsOneCommandNTimes) {
    run("repeat 240 call A:Probe.Add 1");
    EXPECT_EQ(answer("get A:Probe.count"), "240");
    run("repeat 3 frames 2");
    EXPECT_EQ(framesStepped, 6);
    // The answers of all rounds come back as one text, one line for each round.
    EXPECT_EQ(answer("repeat 3 get A:Probe.count"), "240\n240\n240");
    EXPECT_EQ(run("repeat 2 expect get A:Probe.count = 240").outcome, Outcome::Done);
    // Nested repeats multiply: 3 times 2 calls add 6.
    run("repeat 3 repeat 2 call B:Probe.Add 1");
    EXPECT_EQ(answer("get B:Probe.count"), "6");
    // The largest count allowed. Setting a fixed value leaves 7 however many rounds run, so this
    // shows that the limit is accepted and does not count the rounds.
    run("repeat 1000000 set Off:Probe.count 7");
    EXPECT_EQ(answer("get Off:Probe.count"), "7");

    // A check stops the repeat in the round where it first fails.
    run("clear-log");
    // Two pokes leave two matching log lines. Each round of the repeated expect-log uses one up,
    // so round 3 is the first to find none, and the `scene` line after it never runs.
    run("repeat 2 call A:Probe.Poke");
    std::istringstream in("repeat 3 expect-log A:Poke  # one per poke\nscene\n");
    std::ostringstream out;
    EXPECT_EQ(console.runScript(in, out), 1);
    EXPECT_EQ(out.str(), "FAIL line 1: repeat 3 expect-log A:Poke: got no such line (round 3 of 3)\n");

    // An error in the repeated command comes out unchanged, without the round that a failed check
    // reports.
    for (const auto& c : {
             ErrorCase{"repeat 0 frames 1", "repeat runs a command 1 to 1000000 times, not 0"},
             ErrorCase{"repeat 1000001 frames 1", "repeat runs a command 1 to 1000000 times, not 1000001"},
             ErrorCase{"repeat -3 frames 1", "repeat runs a command 1 to 1000000 times, not -3"},
             ErrorCase{"repeat many frames 1", "not an integer: 'many'"},
             ErrorCase{"repeat 1e3 frames 1", "not an integer: '1e3'"},
             ErrorCase{"repeat 3", "usage: repeat N COMMAND..."},
             ErrorCase{"repeat 3 frobnicate", "unknown query 'frobnicate'"},
         })
        EXPECT_EQ(error(c.line), c.error) << c.line;
    EXPECT_EQ(framesStepped, 6) << "a refused repeat ran its command";
}

// Scripts in a private folder: top.con at its root, the others under sub/.
class ConsoleIncludes : public ConsoleOnOrder {
protected:
    // Creates missing folders and replaces a file of the same name. The stream is a temporary, so
    // the text is flushed and the file closed before the function returns.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir.path() / name).parent_path());
        std::ofstream(dir.path() / name) << text;
    }
    // Forward slashes on every platform, matching how the console writes paths in its messages.
    std::string at(const std::string& name) const { return (dir.path() / name).generic_string(); }
    // Runs top.con as the game runs a script file.
    int runTop(const std::string& text, std::string& output) {
        write("top.con", text);
        std::ifstream in(dir.path() / "top.con");
        std::ostringstream out;
        // The script's own path gives relative includes their starting folder and lets a script
        // that includes itself be recognised as a cycle.
        const int code = console.runScript(in, out, dir.path() / "top.con");
        output = out.str();
        return code;
    }

    test::TempDir dir;
};

// a.con names b.con without a folder, so it must be sought in sub/, not next to top.con. The count
// goes from 0 to 2 inside a.con, and two more runs of b.con from the top make it 6.
TEST_F(ConsoleIncludes, IncludedLinesRunInPlaceWithPathsRelativeToTheIncludingScript) {
    write("sub/a.con", "get A:Probe.count\ninclude b.con\nget A:Probe.count\n");
    write("sub/b.con", "# b\ncall A:Probe.Add 2\n");
    std::string out;
    EXPECT_EQ(runTop("include sub/a.con\nrepeat 2 include sub/b.con\nget A:Probe.count\n", out), 0);
    EXPECT_EQ(out, "0\n2\n6\n");
}

// Only the innermost file is named: a bad line reached through deep.con is reported for bad.con.
// Trouble with the include itself, such as an unreadable file or a cycle, belongs to the line
// holding the include. Lines of the top script are given without a path.
TEST_F(ConsoleIncludes, FailuresAndErrorsNameTheIncludedFileAndItsLine) {
    write("sub/fail.con", "scene\n\nexpect get A:Probe.count = 3  # not yet\nscene\n");
    write("sub/bad.con", "scene\nactivate A maybe\n");
    write("sub/deep.con", "include bad.con\n");
    // Reaches itself through `..`, so the cycle is found only if paths are normalised before they
    // are compared.
    write("sub/self.con", "include ../sub/self.con\n");
    write("sub/ping.con", "include pong.con\n");
    write("sub/pong.con", "include ping.con\n");
    struct Case {
        std::string script;
        int exit;
        std::string output;
    };
    // The cycle text runs from the first appearance of the repeated file back to itself. Files
    // that merely led there are left out, which is why top.con is absent from the ping and pong
    // chain.
    for (const auto& c : {
             Case{"include sub/fail.con\nscene\n", 1,
                  "Order\nFAIL " + at("sub/fail.con") + " line 3: expect get A:Probe.count = 3: got 0\n"},
             Case{"include sub/deep.con\n", 2,
                  "Order\nerror " + at("sub/bad.con") + " line 2: usage: activate PATH true|false\n"},
             Case{"scene\ninclude sub/missing.con\n", 2,
                  "Order\nerror line 2: cannot read " + at("sub/missing.con") + "\n"},
             Case{"include sub\n", 2, "error line 1: cannot read " + at("sub") + "\n"},
             Case{"include\n", 2, "error line 1: usage: include FILE\n"},
             Case{"include sub/self.con\n", 2,
                  "error " + at("sub/self.con") + " line 1: include cycle: " + at("sub/self.con") + " -> " +
                      at("sub/self.con") + "\n"},
             Case{"include sub/ping.con\n", 2,
                  "error " + at("sub/pong.con") + " line 1: include cycle: " + at("sub/ping.con") + " -> " +
                      at("sub/pong.con") + " -> " + at("sub/ping.con") + "\n"},
             Case{"include top.con\n", 2,
                  "error line 1: include cycle: " + at("top.con") + " -> " + at("top.con") + "\n"},
         }) {
        std::string out;
        EXPECT_EQ(runTop(c.script, out), c.exit) << c.script;
        EXPECT_EQ(out, c.output) << c.script;
    }
    // The same file may be included again once it has finished.
    std::string out;
    EXPECT_EQ(runTop("include sub/deep.con\n", out), 2);
    write("sub/ok.con", "scene\n");
    // Two answers and exit code 0: only files still running count towards a cycle, not those
    // already finished.
    EXPECT_EQ(runTop("include sub/ok.con\ninclude sub/ok.con\n", out), 0);
    EXPECT_EQ(out, "Order\nOrder\n");
}

TEST_F(ConsoleIncludes, OutsideAScriptAnIncludeAnswersWithItsLines) {
    write("sub/two.con", "scene\ncall A:Probe.Add 1\nget A:Probe.count\n");
    write("sub/fail.con", "expect scene = Menu\n");
    write("sub/bad.con", "\nfrobnicate\n");
    // The overlay runs single lines: the answers come back as one.
    EXPECT_EQ(answer("include " + at("sub/two.con")), "Order\n1");
    // The failure text is what the check got, followed by the included file, line and command in
    // brackets, since a single result has no other place for them.
    const auto failed = run("include " + at("sub/fail.con"));
    EXPECT_EQ(failed.outcome, Outcome::Failed);
    EXPECT_EQ(failed.text, "Order (" + at("sub/fail.con") + " line 1: expect scene = Menu)");
    EXPECT_EQ(error("include " + at("sub/bad.con")),
              at("sub/bad.con") + " line 2: unknown query 'frobnicate'");

    // The interactive console prints them as they come and carries on.
    std::istringstream in("include " + at("sub/two.con") + "\ninclude " + at("sub/bad.con") + "\nscene\n");
    // The count answers 2 because two.con already ran once above. The single `ok` belongs to the
    // include as a whole and follows its answers. After the error in bad.con the next line still
    // runs, where a script would have stopped.
    std::ostringstream out;
    console.runInteractive(in, out);
    EXPECT_EQ(out.str(),
              "Order\n2\nok\nerror: " + at("sub/bad.con") + " line 2: unknown query 'frobnicate'\nOrder\n");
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
        // No service is provided and no scene is loaded. Registering the words must succeed all
        // the same, because the service is looked up only when a word runs.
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
    // A path ending in a field follows the reference: Other's target leads to Doomed, and the
    // error names that object, not Other.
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
    // Holder's target is unset, and that is answered with `none` instead of being an error.
    EXPECT_EQ(console.execute("text Holder:Probe.target").text, "none");
}

// The console with the input and store services, as the game runs it.
class ConsoleWithServices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.load("Refs")) << h.error;
        // The engine is given the address of the fixture's own members and finds the services
        // through it when a command runs.
        h.engine.provide(&store);
        h.engine.provide(&input);
        addStoreCommands(console);
        addInputCommands(console);
    }
    Console::Result run(std::string_view line) { return console.execute(line); }

    Harness h;
    test::TempDir dir;
    // Declared after the folder and the harness because its initialiser uses both.
    Store store{dir.path() / "profile", h.engine.log()};
    Input input;
    int framesStepped = 0;
    Console console{h.engine, [this](double dt) {
                        ++framesStepped;
                        h.engine.frame(dt);
                    }};
};

// Refusal has to come before any change. In `set Holder:Probe.offset 1 nan 2` the first number is
// good, yet the offset must remain zero, so all numbers are checked before one is stored. 1e39 is
// finite as a double but beyond the largest float, about 3.4e38, and is refused like infinity.
TEST_F(ConsoleWithServices, NumbersThatAreNotFiniteOrOutOfRangeAreRefusedAndChangeNothing) {
    // A known frame length and position, so that a change by one of the refused commands would
    // show in the checks below.
    run("frame-dt 0.1");
    run("place Holder 1 2 3");
    for (const char* bad : {
             "frame-dt inf",
             "frame-dt nan",
             "frame-dt 1e30",
             "frame-dt 1e39",
             "frame-dt 0.00001",
             "frame-dt 2",
             "wait nan",
             "wait inf",
             "wait -inf",
             "wait 1e30",
             "wait 3601",
             "place Holder nan 0 0",
             "place Holder 0 inf 0",
             "place Holder 0 0 0 0 -inf 0",
             "set Holder:Probe.speed inf",
             "set Holder:Probe.speed nan",
             "set Holder:Probe.offset 1 nan 2",
             "set Holder:Probe.offset 1 1e39 2",
             "axis Horizontal nan",
             "mouse-move inf 0",
             "touch 1 began nan 10",
             "touch 1 began 10 inf",
         }) {
        EXPECT_THROW(run(bad), ConsoleError) << bad;
    }
    EXPECT_EQ(framesStepped, 0);
    EXPECT_FLOAT_EQ(console.frameLength(), 0.1f);
    EXPECT_EQ(h.object("Holder").position(), Vec3(1, 2, 3));
    EXPECT_EQ(h.get<Probe>("Holder").speed, 0);
    EXPECT_EQ(h.get<Probe>("Holder").offset, Vec3(0));
    EXPECT_EQ(input.axis("Horizontal"), 0);
    EXPECT_TRUE(input.touches().empty());
    // The edges of the ranges are fine.
    for (const char* good : {"frame-dt 0.0001", "frame-dt 1", "wait 0", "set Holder:Probe.speed -3.4e38"})
        EXPECT_NO_THROW(run(good)) << good;
}

// `W` pressed and `w` released are the same key. A name made of two words has to be quoted to
// arrive as one.
TEST_F(ConsoleWithServices, KeyNamesAreCaseInsensitiveAndUnknownOnesAreRefused) {
    run("key W down");
    run("key \"Left Shift\" down");
    run("key SPACE down");
    EXPECT_TRUE(input.keyHeld("w"));
    EXPECT_TRUE(input.keyHeld("left shift"));
    EXPECT_TRUE(input.keyHeld("space"));
    // Released in the other case, which works only if both spellings lead to the same key.
    run("key w up");
    EXPECT_FALSE(input.keyHeld("w"));
    for (const char* bad :
         {"key Nonsense down", "key ww down", "key \"\" down", "key f13 down", "key w sideways"})
        EXPECT_THROW(run(bad), ConsoleError) << bad;
    EXPECT_FALSE(input.keyHeld("nonsense"));
}

TEST_F(ConsoleWithServices, AWriteThatIsNotSavedIsAnErrorNotOk) {
    EXPECT_NO_THROW(run("pref-set miles 5"));
    std::ofstream(dir.path() / "plain-file") << "x";
    // A regular file stands where the profile's parent folder would have to be, so nothing can be
    // written beneath it and each save fails.
    Store unsaved(dir.path() / "plain-file" / "profile", h.engine.log());
    // Takes the place of the fixture's store. The words registered in SetUp pick it up without
    // being added again, since they ask the engine each time they run.
    h.engine.provide(&unsaved);
    // Another name for the fixture's console, not a second one.
    Console& other = console;
    for (const char* line : {"pref-set miles 6", "pref-set-text truck six-wheeler"}) {
        try {
            other.execute(line);
            ADD_FAILURE() << line << " answered ok";
        } catch (const ConsoleError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("could not be saved")) << line;
        }
    }
    // An unsaved write ends a script as a bad command, with exit code 2, so the `pref miles` line
    // after it is never reached.
    std::istringstream script("pref-set miles 7\npref miles\n");
    std::ostringstream out;
    EXPECT_EQ(other.runScript(script, out), 2);
    EXPECT_THAT(out.str(), ::testing::StartsWith("error line 1: 'miles' could not be saved"));
}

}  // namespace
}  // namespace ic
