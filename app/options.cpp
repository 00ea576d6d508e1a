#include "app/options.hpp"

#include <charconv>

namespace ic::app {

const char* usage() {
    return "usage: iron-convoy [options]\n"
           "  --headless            run without a window (needs --script or --console)\n"
           "  --script FILE         run console commands from FILE; exit 0 ok, 1 failed check, 2 bad command\n"
           "  --console             read console commands from standard input\n"
           "  --scene NAME          start in scene NAME instead of build number 0\n"
           "  --profile DIR         keep saved progress in DIR\n"
           "  --settings FILE       settings file laid over the defaults and the player's settings\n"
           "  --seed N              seed of the game's random source (default 1)\n"
           "  --content DIR         scenes and templates (default: the game's content folder)\n"
           "  --help                this text\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--console") o.console = true;
        else if (a == "--help" || a == "-h") o.help = true;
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
            if (ec != std::errc{} || end != text.data() + text.size()) {
                error = "--seed needs a whole number, got '" + text + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (!o.script.empty() && o.console) {
        error = "--script and --console cannot be used together";
        return std::nullopt;
    }
    if (o.headless && o.script.empty() && !o.console) {
        error = "--headless needs --script FILE or --console";
        return std::nullopt;
    }
    return o;
}

}  // namespace ic::app
