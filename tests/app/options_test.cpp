// Command-line options of the game: the window's picture and benchmark options and the
// combinations they refuse, each with one message naming the option.

#include <gtest/gtest.h>

#include "app/options.hpp"

namespace ic::app {
namespace {

// Clears the message first, so a test that reuses one string for several parses never sees the
// text of an earlier one.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
    error.clear();
    return parseOptions(args, error);
}

TEST(Options, ScreenshotAndBenchmarkOptionsAreRead) {
    std::string error;
    // The screenshot moment is given in seconds and may be a fraction. The window stays on, since
    // only --headless turns it off.
    auto o = parse({"--scene", "RenderTest", "--screenshot", "out.png", "--at", "0.5"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->screenshot, "out.png");
    EXPECT_DOUBLE_EQ(o->at, 0.5);
    EXPECT_FALSE(o->headless);
    // Each parse gives a whole new Options, so nothing from the screenshot run above carries over
    // into this one.
    o = parse({"--bench-frames", "300"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->benchFrames, 300);
    // The script sets up the moment, then the frames of what it left are timed.
    o = parse({"--script", "strike.con", "--bench-frames", "600"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->script, "strike.con");
    EXPECT_EQ(o->benchFrames, 600);
    o = parse({"--render-api", "gles3"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->renderApi, "gles3");
}

TEST(Options, BadCombinationsAndValuesAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Where a row breaks more than one rule, its message also fixes which check speaks first. With
    // --headless, --console and --screenshot together, the answer is about --headless, although
    // --screenshot also refuses --console. The value 2 in the first row is a fine number, so only
    // the missing --screenshot is at fault there. Numbers must use up the whole text: '12x' is
    // refused, not read as 12.
    const Case cases[] = {
        {{"--at", "2"}, "--at goes with --screenshot FILE"},
        {{"--screenshot", "a.png", "--at", "soon"}, "--at needs a number of seconds (0 or more), got 'soon'"},
        {{"--screenshot", "a.png", "--at", "-1"}, "--at needs a number of seconds (0 or more), got '-1'"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--bench-frames", "0"}, "--bench-frames needs a whole number above 0, got '0'"},
        {{"--render-api", "vulkan"}, "--render-api needs gl33 or gles3, got 'vulkan'"},
        {{"--render-api"}, "--render-api needs a value"},
        {{"--bench-frames", "12x"}, "--bench-frames needs a whole number above 0, got '12x'"},
        {{"--headless", "--console", "--screenshot", "a.png"},
         "--screenshot needs the game window, not --headless"},
        {{"--headless", "--console", "--bench-frames", "5"},
         "--bench-frames needs the game window, not --headless"},
        {{"--script", "s.con", "--screenshot", "a.png"},
         "--screenshot runs on its own, without --script or --console"},
        {{"--console", "--bench-frames", "5"}, "--bench-frames goes with --script FILE, not --console"},
        {{"--screenshot", "a.png", "--bench-frames", "5"},
         "--screenshot and --bench-frames cannot be used together"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The expected message doubles as the label of the case, because the argument list has no
        // ready printed form.
        EXPECT_FALSE(parse(c.args, error)) << c.error;
        // Compared in full, so changing the wording of a message in the parser means changing it
        // here too.
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace ic::app
