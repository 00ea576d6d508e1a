#pragma once
// The automation console: one command language for scripts (--script FILE), the
// interactive console (--console) and the in-game overlay. Each command is one
// line: time commands step frames, queries answer one line, actions change the
// game, checks compare a query's answer. Later services add their own queries
// and actions through addQuery / addAction.

#include <cstdint>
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
class Store;
class Browser;
class Audio;
class Input;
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

    struct Services {
        Store* store = nullptr;
        Browser* browser = nullptr;
        Audio* audio = nullptr;
        Input* input = nullptr;
    };

    Console(Engine& engine, Services services, std::function<void(double)> stepFrame);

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
    // check held, 1 at the first failed check, 2 at the first bad command.
    int runScript(std::istream& in, std::ostream& out);
    // Reads commands until the end of input; every error is answered and skipped.
    void runInteractive(std::istream& in, std::ostream& out);

    // Splits a line into words: double quotes group; a '#' outside quotes that begins the
    // line or is followed by a blank starts a comment ("#Player" is a word).
    static Args split(std::string_view line);

    // Resolution shared with other services' queries.
    Object& resolvePath(std::string_view path);
    Component& resolveTarget(std::string_view target);
    double frameLength() const { return frameLength_; }

private:
    struct FieldRef {
        void* value;
        const FieldOps* ops;
    };
    FieldRef resolveField(std::string_view targetDotField);
    FieldRef resolveStatic(std::string_view typeDotField);
    Object* referencedObject(std::string_view targetDotField);
    std::string answer(const Args& words, std::size_t first);
    void stepFrames(std::int64_t n);

    Engine& engine_;
    Services services_;
    std::function<void(double)> stepFrame_;
    double frameLength_ = 1.0 / 60.0;
    std::map<std::string, Query, std::less<>> queries_;
    std::map<std::string, Action, std::less<>> actions_;
};

}  // namespace ic
