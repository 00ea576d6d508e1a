#pragma once
// The automation console: one command language for scripts (--script FILE), the
// interactive console (--console) and the in-game overlay. Each command is one
// line: time commands step frames, queries answer one line, actions change the
// game, checks compare a query's answer. The console itself knows objects, fields,
// time and checks; each service adds its own words through addQuery / addAction
// (its *_commands.cpp) and finds itself with Engine::require, which the console turns
// into a bad command when the service is missing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ic {

class Engine;
class Object;
class Component;
struct FieldOps;

// A malformed command, unknown target or field: the script stops with exit code 2.
struct ConsoleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Console {
public:
    using Args = std::vector<std::string>;
    using Query = std::function<std::string(const Args&)>;
    using Action = std::function<void(const Args&)>;

    Console(Engine& engine, std::function<void(double)> stepFrame);

    void addQuery(std::string name, Query query);
    void addAction(std::string name, Action action);

    enum class Outcome { Done, Answer, Failed };
    struct Result {
        Outcome outcome = Outcome::Done;
        std::string text;  // the answer, or for a failed check what the query gave
    };
    // Runs one line. Throws ConsoleError for a bad command.
    Result execute(std::string_view line);

    // Runs a script; prints answers to `out`. Returns the exit code: 0 when every
    // check held, 1 at the first failed check, 2 at the first bad command. `file` is
    // where the script was read from: its includes are found beside it.
    int runScript(std::istream& in, std::ostream& out, const std::filesystem::path& file = {});
    // Reads commands until the end of input; every error is answered and skipped.
    void runInteractive(std::istream& in, std::ostream& out);

    // Splits a line into words: double quotes group; a '#' outside quotes that begins the
    // line or is followed by a blank starts a comment ("#Player" is a word).
    static Args split(std::string_view line);

    // Resolution shared with the services' words.
    Object& resolvePath(std::string_view path);
    Component& resolveTarget(std::string_view target);
    // The object a reference field points to, or nullptr when it is empty.
    Object* referencedObject(std::string_view targetDotField);
    // A word read as a number; ConsoleError when it is not one.
    static std::int32_t toInt(const std::string& text);
    static double toNumber(const std::string& text);
    Engine& engine() const { return engine_; }
    double frameLength() const { return frameLength_; }
    // Steps `n` frames of the current frame length, as `frames N` does.
    void stepFrames(std::int64_t n);

private:
    struct FieldRef {
        void* value;
        const FieldOps* ops;
    };
    // A script being run: the top one (label empty) or an included one.
    struct Script {
        std::filesystem::path file;
        std::filesystem::path identity;  // its canonical path, for finding include cycles
        std::string label;               // names it in FAIL and error lines
    };
    // Why a script stopped early.
    struct Stop {
        int code = 0;         // 1: a failed check, 2: a bad command
        std::string where;    // "line 3" or "FILE line 3"
        std::string command;  // the failed check as written
        std::string text;     // what the check got, or the error message
        std::string report() const;
    };
    struct Stopped;

    Result run(const Args& words);
    FieldRef resolveField(std::string_view targetDotField);
    FieldRef resolveStatic(std::string_view typeDotField);
    std::string answer(const Args& words, std::size_t first);
    Result check(const Args& words);
    Result repeat(const Args& words);
    Result include(const Args& words);
    Stop runLines(std::istream& in, std::ostream& out);

    Engine& engine_;
    std::function<void(double)> stepFrame_;
    std::vector<Script> scripts_;
    std::ostream* out_ = nullptr;  // where answers go while a script or the interactive console runs
    double frameLength_ = 1.0 / 60.0;
    std::map<std::string, Query, std::less<>> queries_;
    std::map<std::string, Action, std::less<>> actions_;
};

}  // namespace ic
