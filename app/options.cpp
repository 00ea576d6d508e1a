/*
 * Builds an Options from the argument list in two stages: a loop reads the arguments in turn and
 * checks their values, then a series of checks refuses combinations that cannot run together. The
 * first problem found ends the parse with nullopt and a message in error, so a returned Options
 * has passed both stages. Nothing is printed or started here; the caller shows the message and the
 * usage text.
 */
#include "app/options.hpp"

#include <charconv>
#include <cstdlib>

namespace ic::app {

// Fixed text, not built from the parser: a new option or a changed default, such as the 6000
// steps, has to be edited here as well as in parseOptions().
const char* usage() {
    return "usage: iron-convoy [options]\n"
           "  --headless            run without a window (needs --script or --console)\n"
           "  --script FILE         run console commands from FILE; "
           "exit 0 ok, 1 failed check, 2 bad command\n"
           "  --console             read console commands from standard input\n"
           "  --scene NAME          start in scene NAME instead of build number 0\n"
           "  --profile DIR         keep saved progress in DIR\n"
           "  --settings FILE       settings file laid over the defaults and the player's settings\n"
           "  --seed N              seed of the game's random source (default 1)\n"
           "  --content DIR         scenes and templates (default: the game's content folder)\n"
           "  --screenshot FILE     in the window: run --at SECONDS of game time, write that frame\n"
           "                        as a PNG, exit\n"
           "  --at SECONDS          when --screenshot takes its picture (default 0: the first frame)\n"
           "  --bench-frames N      in the window: draw N frames, print the median and\n"
           "                        95th-percentile frame times, exit; with --script FILE,\n"
           "                        after the script, of what it left on screen\n"
           "  --bench-physics [N]   run N (default 6000) fixed steps of the physics benchmark headless, "
           "print\n"
           "                        steps_per_s=..., exit\n"
           "  --render-api API      gl33 (OpenGL 3.3) or gles3 (OpenGL ES 3.0), over the\n"
           "                        render.api setting\n"
           "  --help                this text\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    bool atGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own increment then steps past it. The next
        // argument is taken as it stands, even one that begins with dashes; only running out of
        // arguments fails.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--console")
            o.console = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--profile") {
            if (!value(o.profile)) return std::nullopt;
        } else if (a == "--settings") {
            if (!value(o.settings)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--content") {
            if (!value(o.content)) return std::nullopt;
        } else if (a == "--seed") {
            std::string text;
            if (!value(text)) return std::nullopt;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), o.seed);
            // from_chars stops at the first character it cannot use, so the end test is what
            // refuses "12x". The seed is unsigned, so "-1" fails here too, as do an empty text and
            // a number beyond 64 bits.
            if (ec != std::errc{} || end != text.data() + text.size()) {
                error = "--seed needs a whole number, got '" + text + "'";
                return std::nullopt;
            }
        } else if (a == "--render-api") {
            if (!value(o.renderApi)) return std::nullopt;
            // run() in app/main.cpp dereferences parseRenderApi() of this text without a test, so
            // this list must not accept a name that function rejects.
            if (o.renderApi != "gl33" && o.renderApi != "gles3") {
                error = "--render-api needs gl33 or gles3, got '" + o.renderApi + "'";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--at") {
            std::string text;
            if (!value(text)) return std::nullopt;
            char* end = nullptr;
            o.at = std::strtod(text.c_str(), &end);
            // The negated comparison also catches NaN, which strtod accepts as text. The upper
            // limit shuts out infinity and bounds a run at 1e6 * 60 = 60 million fixed frames.
            if (text.empty() || *end != 0 || !(o.at >= 0) || o.at > 1e6) {
                error = "--at needs a number of seconds (0 or more), got '" + text + "'";
                return std::nullopt;
            }
            // Zero is both the default and a valid request, so the value alone cannot show that
            // --at was given.
            atGiven = true;
        } else if (a == "--bench-frames") {
            std::string text;
            if (!value(text)) return std::nullopt;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), o.benchFrames);
            if (ec != std::errc{} || end != text.data() + text.size() || o.benchFrames < 1) {
                error = "--bench-frames needs a whole number above 0, got '" + text + "'";
                return std::nullopt;
            }
        } else if (a == "--bench-physics") {
            o.benchPhysics = 6000;
            // The step count is optional: with "--bench-physics --seed 3" the next option is left
            // for the loop and 6000 stands. "-5" has a single dash, so it is read as the count and
            // refused.
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                const std::string& text = args[++i];
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), o.benchPhysics);
                if (ec != std::errc{} || end != text.data() + text.size() || o.benchPhysics < 1) {
                    error = "--bench-physics needs a whole number of steps above 0, got '" + text + "'";
                    return std::nullopt;
                }
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // These checks wait until the whole list is read, so the order of options does not matter. An
    // empty text counts as an option not given.
    if (!o.script.empty() && o.console) {
        error = "--script and --console cannot be used together";
        return std::nullopt;
    }
    if (o.headless && o.script.empty() && !o.console) {
        error = "--headless needs --script FILE or --console";
        return std::nullopt;
    }
    if (atGiven && o.screenshot.empty()) {
        error = "--at goes with --screenshot FILE";
        return std::nullopt;
    }
    const bool windowTask = !o.screenshot.empty() || o.benchFrames > 0;
    if (windowTask && o.headless) {
        error = std::string(o.benchFrames > 0 ? "--bench-frames" : "--screenshot") +
                " needs the game window, not --headless";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && (!o.script.empty() || o.console)) {
        error = "--screenshot runs on its own, without --script or --console";
        return std::nullopt;
    }
    // A script may run before the benchmark to set up what is measured, so only --console is
    // refused.
    if (o.benchFrames > 0 && o.console) {
        error = "--bench-frames goes with --script FILE, not --console";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && o.benchFrames > 0) {
        error = "--screenshot and --bench-frames cannot be used together";
        return std::nullopt;
    }
    return o;
}

}  // namespace ic::app
