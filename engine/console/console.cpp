/*
 * Runs text commands against an engine, from a script, an interactive stream or a single line.
 * execute() splits the line and run() tries the built-in commands, then the registered actions,
 * and passes what is left to answer() as a query. The resolve functions call one another, so a
 * path can lead through a reference held by a component. A bad command throws ConsoleError, while
 * an expectation that does not hold returns a Failed result. scripts_ is the stack of files being
 * run and out_ the stream for their answers; both are put back when a run ends.
 */
#include "engine/console/console.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <utility>

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

namespace {

// Joins words [first, last) with single spaces; blanks inside a quoted word survive, the spacing
// between words does not.
std::string join(const Console::Args& words, std::size_t first, std::size_t last) {
    std::string out;
    for (std::size_t i = first; i < last && i < words.size(); ++i) {
        if (i > first) out += ' ';
        out += words[i];
    }
    return out;
}

// The counts include the command word itself, so "frames N" needs 2.
void needArgs(const Console::Args& w, std::size_t min, std::size_t max, std::string_view usage) {
    if (w.size() < min || w.size() > max) throw ConsoleError("usage: " + std::string(usage));
}

// Script time: frame lengths and waits of the range a game meets (the window caps its frames at 0.1 s).
constexpr float kMinFrameLength = 1e-4f;
constexpr float kMaxFrameLength = 1;
constexpr float kMaxWait = 3600;

// Splits "X.FIELD" at the last dot outside brackets.
std::pair<std::string_view, std::string_view> splitField(std::string_view s) {
    // The scan runs from the right, so ']' enters a bracket and '[' leaves it. "Truck.Levels[3]"
    // splits into "Truck" and "Levels[3]". The views point into the caller's text.
    int depth = 0;
    for (std::size_t i = s.size(); i-- > 0;) {
        if (s[i] == ']')
            ++depth;
        else if (s[i] == '[')
            --depth;
        else if (s[i] == '.' && depth == 0)
            return {s.substr(0, i), s.substr(i + 1)};
    }
    throw ConsoleError("expected TARGET.FIELD, got '" + std::string(s) + "'");
}

// "Levels[3]" -> ("Levels", 3); "Levels" -> ("Levels", -1).
std::pair<std::string_view, long> splitIndex(std::string_view field) {
    const auto open = field.find('[');
    if (open == std::string_view::npos) return {field, -1};
    if (field.back() != ']') throw ConsoleError("malformed index in '" + std::string(field) + "'");
    std::int32_t index = 0;
    // For "Levels[3]" the '[' is at 6 and the size is 9, so one character from position 7 is
    // parsed: "3". A negative index is refused here, which keeps -1 free to mean that none was
    // given.
    if (!parseInt(field.substr(open + 1, field.size() - open - 2), index) || index < 0)
        throw ConsoleError("malformed index in '" + std::string(field) + "'");
    return {field.substr(0, open), index};
}

// Where the comment of a line begins: a '#' outside quotes at the start of the line or
// followed by a blank or the end. "#Player" (a tag) and "#ff0000" (a colour) are words.
std::size_t commentStart(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // In "set Lamp.Color #ff0000 # red" the first '#' is followed by a letter and stays; the
        // second is followed by a blank and starts the comment.
        if (line[i] == '"') quoted = !quoted;
        if (line[i] != '#' || quoted) continue;
        const bool first = line.find_first_not_of(" \t") == i;
        const bool blankAfter =
            i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t' || line[i + 1] == '\r';
        if (first || blankAfter) return i;
    }
    return line.size();
}

// The command as written, without its comment and surrounding blanks.
std::string withoutComment(std::string_view line) {
    std::string_view s = line.substr(0, commentStart(line));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return std::string(s);
}

// Derived poses carry float noise from the hierarchy and Euler maths (9.999999 for 10):
// they are answered rounded to 0.0001, which is far below anything a script checks.
std::string poseText(const Vec3& v, bool angles) {
    auto clean = [&](float x) {
        double r = std::round(static_cast<double>(x) * 1e4) / 1e4;
        // Rounding can lift 359.99999 to 360, which is the same angle as 0 and is answered as 0.
        if (angles && r >= 360) r -= 360;
        // Negative zero also compares equal to 0, so it is written without a sign.
        return formatFloat(static_cast<float>(r == 0 ? 0.0 : r));
    };
    return clean(v.x) + " " + clean(v.y) + " " + clean(v.z);
}

// After '@': "TARGET.FIELD" names a reference field, "TYPE" or "PATH:TYPE" a component
// (a type name has no dot; a path before the colon may).
bool namesField(std::string_view target) {
    // Only the part after the last colon counts: "Truck.Target" names a field, while
    // "Props/v1.2:Lamp" names a component although its path has a dot.
    const auto colon = target.rfind(':');
    return target.find('.', colon == std::string_view::npos ? 0 : colon + 1) != std::string_view::npos;
}

// The type a component target names: "PATH:TYPE" -> "TYPE".
std::string_view targetType(std::string_view target) {
    const auto colon = target.rfind(':');
    return colon == std::string_view::npos ? target : target.substr(colon + 1);
}

bool isKnownType(std::string_view type) { return TypeRegistry::instance().find(type) != nullptr; }

// Gives field parsers the console's own path lookup, so a reference can be set with any form
// resolvePath() takes, '@' and '#' included. A path that leads nowhere throws and does not yield
// null.
class ConsoleText : public TextContext {
public:
    explicit ConsoleText(Console& c) : console_(c) {}
    Object* resolve(std::string_view path) override { return &console_.resolvePath(path); }

private:
    Console& console_;
};

}  // namespace

// The callback gets the frame length in seconds and is called once for each frame a command steps.
Console::Console(Engine& engine, std::function<void(double)> stepFrame)
    : engine_(engine), stepFrame_(std::move(stepFrame)) {}

std::int32_t Console::toInt(const std::string& text) {
    std::int32_t v = 0;
    if (!parseInt(text, v)) throw ConsoleError("not an integer: '" + text + "'");
    return v;
}

double Console::toNumber(const std::string& text) {
    float v = 0;
    // The value passes through a float, so "0.1" returns the float nearest to it, widened to
    // double.
    if (parseFloat(text, v)) return v;
    // parseFloat refuses infinities, NaN and numbers past a float: every word that takes a number
    // gets a finite one.
    double wide = 0;
    // This second parse only picks the message: "1e50" is a number too large for a float, while
    // "12x" leaves a character over and is no number at all.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), wide);
    const bool number =
        !text.empty() && end == text.data() + text.size() && ec != std::errc::invalid_argument;
    throw ConsoleError(number ? "not a finite number: '" + text + "'" : "not a number: '" + text + "'");
}

// A second query of the same name replaces the first. Names built into answer() are matched
// earlier, so they win over a registered one.
void Console::addQuery(std::string name, Query query) { queries_[std::move(name)] = std::move(query); }

// Actions come after the built-in commands and before queries, so an action hides a query of the
// same name when it is typed as a command.
void Console::addAction(std::string name, Action action) { actions_[std::move(name)] = std::move(action); }

// Quotes group text and are dropped, also in the middle of a word: a"b c"d becomes the one word ab
// cd. There is no escape for a quote character.
Console::Args Console::split(std::string_view line) {
    Args words;
    std::string word;
    bool inWord = false, quoted = false;
    line = line.substr(0, commentStart(line));
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                word += c;
            continue;
        }
        if (c == '"') {
            // Marking the word as begun here lets "" produce an empty word.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has no guaranteed content, so it is cleared before the next word
            // is built.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) throw ConsoleError("unterminated quote");
    if (inWord) words.push_back(std::move(word));
    return words;
}

// ---------------------------------------------------------------- resolution

Object& Console::resolvePath(std::string_view path) {
    // Three forms follow: '@' goes through a component or a reference field, '#' finds a tag, and
    // the rest is a path in the scene. The empty case must be ruled out first because path[0] is
    // read next.
    if (path.empty()) throw ConsoleError("empty path");
    if (path[0] == '@') {
        const std::string_view target = path.substr(1);
        if (!namesField(target)) return resolveTarget(target).object();
        Object* o = referencedObject(target);
        if (!o) throw ConsoleError("'" + std::string(target) + "' references nothing");
        return *o;
    }
    if (path[0] == '#') {
        Object* o = engine_.findTag(path.substr(1));
        if (!o) throw ConsoleError("no active object tagged '" + std::string(path.substr(1)) + "'");
        return *o;
    }
    Object* o = engine_.findPath(path);
    if (!o) throw ConsoleError("no object at '" + std::string(path) + "'");
    return *o;
}

Component& Console::resolveTarget(std::string_view target) {
    // The last colon splits, so the part before it may be a full path form of its own.
    // "@Truck.Target:Lamp" follows the reference in Truck.Target and takes the Lamp on that
    // object. Each nested lookup gets a shorter text, so the recursion ends.
    const auto colon = target.rfind(':');
    if (colon == std::string_view::npos) {
        if (!TypeRegistry::instance().find(target))
            throw ConsoleError("unknown component type '" + std::string(target) + "'");
        // Without a path the engine's own search for the type decides which component is meant.
        Component* c = engine_.findComponent(target);
        if (!c) throw ConsoleError("no " + std::string(target) + " in the scene");
        return *c;
    }
    Object& o = resolvePath(target.substr(0, colon));
    const std::string_view type = target.substr(colon + 1);
    if (!TypeRegistry::instance().find(type))
        throw ConsoleError("unknown component type '" + std::string(type) + "'");
    Component* c = o.getByTypeName(type);
    if (!c) throw ConsoleError("'" + o.path() + "' has no " + std::string(type));
    return *c;
}

// The result points at the live value inside the component, not at a copy, so use it at once and
// do not keep it across frames or a scene load.
Console::FieldRef Console::resolveField(std::string_view targetDotField) {
    auto [target, fieldText] = splitField(targetDotField);
    Component& c = resolveTarget(target);
    auto [name, index] = splitIndex(fieldText);
    const FieldInfo* f = c.type() ? c.type()->field(name) : nullptr;
    if (!f) throw ConsoleError(std::string(c.typeName()) + " has no field '" + std::string(name) + "'");
    FieldRef ref{f->access(c), f->ops};
    if (index >= 0) {
        if (!ref.ops->element) throw ConsoleError("'" + std::string(name) + "' is not a list");
        const std::size_t n = ref.ops->size(ref.value);
        // Index 3 in a list of 3 is refused, as the last valid one is 2. The cast is sound because
        // negative indices did not get this far.
        if (static_cast<std::size_t>(index) >= n)
            throw ConsoleError("index " + std::to_string(index) + " past the end of " + std::string(name) +
                               " (" + std::to_string(n) + ")");
        // From here the reference means the element, with the element type's operations, so "get"
        // and "set" need no special case for lists.
        ref = {ref.ops->at(ref.value, index), ref.ops->element};
    }
    return ref;
}

Console::FieldRef Console::resolveStatic(std::string_view typeDotField) {
    auto [type, name] = splitField(typeDotField);
    const TypeInfo* info = TypeRegistry::instance().find(type);
    if (!info) throw ConsoleError("unknown component type '" + std::string(type) + "'");
    const StaticInfo* s = info->staticField(name);
    if (!s) throw ConsoleError(std::string(type) + " has no static field '" + std::string(name) + "'");
    return {s->address, s->ops};
}

// Returns null for a reference that is empty, and leaves its meaning to the caller: resolvePath()
// throws, the "active" query answers "none".
Object* Console::referencedObject(std::string_view targetDotField) {
    FieldRef f = resolveField(targetDotField);
    if (!f.ops->target) throw ConsoleError("'" + std::string(targetDotField) + "' is not a reference");
    return f.ops->target(f.value);
}

// ---------------------------------------------------------------- commands

// Carries a stop of an included script out through the lines that included it.
struct Console::Stopped {
    // This is not a ConsoleError, so the handlers for bad commands let it pass. It ends in
    // runLines(), which returns the stop with the place where it first happened.
    Stop stop;
};

std::string Console::Stop::report() const {
    // Code 1 is a check that failed and code 2 a command that could not run; for code 2 the
    // command text is empty and is left out.
    if (code == 1) return "FAIL " + where + ": " + command + ": got " + text;
    return "error " + where + ": " + text;
}

void Console::stepFrames(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) stepFrame_(frameLength_);
}

// w[first] is the query name and the words after it are its arguments. arg(0) and the counts given
// to exactly() include the name, so a query with one argument checks for 2.
std::string Console::answer(const Args& w, std::size_t first) {
    if (first >= w.size()) throw ConsoleError("missing query");
    const std::string& q = w[first];
    const std::size_t argc = w.size() - first;
    auto arg = [&](std::size_t i) -> const std::string& { return w[first + i]; };
    auto exactly = [&](std::size_t n, std::string_view usage) {
        if (argc != n) throw ConsoleError("usage: " + std::string(usage));
    };

    // The comma runs the count check first, so a wrong call throws before the engine is asked.
    if (q == "scene") return exactly(1, "scene"), engine_.sceneName();
    if (q == "scene-number") return exactly(1, "scene-number"), std::to_string(engine_.sceneNumber());
    if (q == "get") {
        exactly(2, "get TARGET.FIELD");
        FieldRef f = resolveField(arg(1));
        return f.ops->format(f.value);
    }
    if (q == "len") {
        exactly(2, "len TARGET.FIELD");
        FieldRef f = resolveField(arg(1));
        if (!f.ops->size) throw ConsoleError("'" + arg(1) + "' is not a list");
        return std::to_string(f.ops->size(f.value));
    }
    if (q == "active") {
        exactly(2, "active TARGET.FIELD");
        Object* o = referencedObject(arg(1));
        // This is the object's own switch, which may be true under an inactive parent; the
        // "object" query reports the state through the hierarchy.
        return o ? (o->activeSelf() ? "true" : "false") : "none";
    }
    if (q == "static") {
        exactly(2, "static TYPE.FIELD");
        FieldRef f = resolveStatic(arg(1));
        return f.ops->format(f.value);
    }
    if (q == "enabled")
        return exactly(2, "enabled TARGET"), resolveTarget(arg(1)).enabled() ? "true" : "false";
    if (q == "timescale") return exactly(1, "timescale"), formatFloat(engine_.time().timeScale());
    if (q == "sequences") return exactly(1, "sequences"), std::to_string(engine_.sequenceCount());
    if (q == "delayed-calls") return exactly(1, "delayed-calls"), std::to_string(engine_.delayedCallCount());
    if (q == "object") {
        exactly(2, "object PATH");
        const std::string& name = arg(1);
        // A misspelt type is a bad command, not a missing object.
        if (name.size() > 1 && name[0] == '@' && !namesField(name.substr(1)) &&
            !isKnownType(targetType(name.substr(1))))
            throw ConsoleError("unknown component type '" + std::string(targetType(name.substr(1))) + "'");
        Object* o = nullptr;
        try {
            o = &resolvePath(name);
        } catch (const ConsoleError&) {
            // A path that resolves to nothing gives an answer here, not an error, so a script can
            // expect an object to be gone. An empty reference after '@' counts as missing too.
            return "missing";
        }
        return o->activeInHierarchy() ? "active" : "inactive";
    }
    if (q == "tagged") {
        exactly(2, "tagged TAG");
        std::string out;
        for (Object* o : engine_.findAllTagged(arg(1))) out += (out.empty() ? "" : " ") + o->path();
        // No match answers "none", so the reply is never blank; the "count" query gives 0 for the
        // same case.
        return out.empty() ? "none" : out;
    }
    if (q == "count") return exactly(2, "count TAG"), std::to_string(engine_.findAllTagged(arg(1)).size());
    if (q == "components") {
        if (argc != 2 && !(argc == 3 && arg(2) == "all")) throw ConsoleError("usage: components TYPE [all]");
        const std::string& type = arg(1);
        if (!isKnownType(type)) throw ConsoleError("unknown component type '" + type + "'");
        const bool all = argc == 3;
        std::string out;
        engine_.forEachObject([&](Object& o) {
            // Objects inactive in the hierarchy are skipped unless "all" is given. The type must
            // match by exact name, and an object with two such components is listed twice.
            if (!all && !o.activeInHierarchy()) return;
            for (const auto& c : o.components())
                if (c->typeName() == type) out += (out.empty() ? "" : " ") + o.path() + ":" + type;
        });
        return out.empty() ? "none" : out;
    }
    if (q == "pos") return exactly(2, "pos PATH"), poseText(resolvePath(arg(1)).position(), false);
    if (q == "rot") return exactly(2, "rot PATH"), poseText(resolvePath(arg(1)).eulerAngles(), true);
    if (q == "log") {
        exactly(1, "log");
        Log& log = engine_.log();
        std::string out;
        for (std::size_t i = log.cursor(); i < log.lines().size(); ++i)
            out += (out.empty() ? "" : "\n") + log.lines()[i];
        // Reading consumes the lines: a second "log" straight after answers with empty text, and a
        // later expect-log searches only newer lines.
        log.setCursor(log.lines().size());
        return out;
    }
    if (auto it = queries_.find(q); it != queries_.end())
        return it->second(Args(w.begin() + first + 1, w.end()));
    throw ConsoleError("unknown query '" + q + "'");
}

Console::Result Console::check(const Args& w) {
    // Word 0 is the command, so the search for the operator starts at 1; finding it there means
    // the query is empty.
    std::size_t op = 1;
    while (op < w.size() && w[op] != "=" && w[op] != "~" && w[op] != "==" && w[op] != "~=") ++op;
    if (op == w.size() || op == 1)
        throw ConsoleError(
            "usage: expect QUERY = VALUE | expect QUERY ~ V... tol T | expect Q1 == Q2 | "
            "expect Q1 ~= Q2 tol T");
    const std::string& kind = w[op];
    const Args query(w.begin() + 1, w.begin() + static_cast<std::ptrdiff_t>(op));
    if (kind == "=") {
        const std::string got = answer(query, 0);
        // The comparison is of text, so "1.0" does not equal "1". With nothing after '=' the
        // answer must be empty.
        return {got == join(w, op + 1, w.size()) ? Outcome::Done : Outcome::Failed, got};
    }
    if (kind == "==") {
        if (op + 1 == w.size()) throw ConsoleError("usage: expect Q1 == Q2");
        const std::string got = answer(query, 0);
        const std::string other = answer(Args(w.begin() + static_cast<std::ptrdiff_t>(op) + 1, w.end()), 0);
        return {got == other ? Outcome::Done : Outcome::Failed, got + " vs " + other};
    }

    // Numbers within a tolerance: against the values written, or against a second query's answer.
    if (w.size() < op + 4 || w[w.size() - 2] != "tol")
        throw ConsoleError(kind == "~" ? "usage: expect QUERY ~ V1 [V2 ...] tol T"
                                       : "usage: expect Q1 ~= Q2 tol T");
    // In "expect pos Truck ~ 1 0 2 tol 0.1" the operator is word 3 and this keeps "1 0 2", the
    // words between it and "tol".
    const Args rest(w.begin() + static_cast<std::ptrdiff_t>(op) + 1, w.end() - 2);
    const std::string got = answer(query, 0);
    const double tol = toNumber(w.back());
    std::vector<double> want;
    std::string failed = got;
    std::vector<float> have;
    try {
        if (kind == "~") {
            for (const std::string& v : rest) want.push_back(toNumber(v));
        } else {
            if (!(tol >= 0))
                throw ConsoleError("a tolerance is a finite number of 0 or more, not '" + w.back() + "'");
            const std::string other = answer(rest, 0);
            failed = got + " vs " + other;
            for (float v : parseFloats(other)) want.push_back(v);
        }
        have = parseFloats(got);
    } catch (const FieldError&) {
        // An answer that does not read as numbers is a failed check, not a bad command, so
        // wait-until goes on trying until the answer becomes numeric.
        return {Outcome::Failed, failed};
    }
    // A different count of numbers fails at once, which also keeps the indexing below in range. A
    // difference equal to the tolerance passes.
    bool ok = have.size() == want.size();
    for (std::size_t i = 0; ok && i < want.size(); ++i) ok = std::abs(have[i] - want[i]) <= tol;
    return {ok ? Outcome::Done : Outcome::Failed, failed};
}

Console::Result Console::repeat(const Args& w) {
    constexpr std::int32_t kMostRounds = 1'000'000;
    if (w.size() < 3) throw ConsoleError("usage: repeat N COMMAND...");
    const std::int32_t n = toInt(w[1]);
    if (n < 1 || n > kMostRounds)
        throw ConsoleError("repeat runs a command 1 to " + std::to_string(kMostRounds) + " times, not " +
                           w[1]);
    // The words are already split, so run() takes them directly and quoted text is not split a
    // second time.
    const Args command(w.begin() + 2, w.end());
    Result all;
    for (std::int32_t round = 1; round <= n; ++round) {
        const Result r = run(command);
        // The first failed round ends the repeat, and the answers gathered before it are dropped.
        if (r.outcome == Outcome::Failed)
            return {Outcome::Failed,
                    r.text + " (round " + std::to_string(round) + " of " + std::to_string(n) + ")"};
        if (r.outcome != Outcome::Answer) continue;
        // The outcome is tested instead of the text, so an empty first answer still gets its own
        // line.
        all.text += (all.outcome == Outcome::Answer ? "\n" : "") + r.text;
        all.outcome = Outcome::Answer;
    }
    return all;
}

Console::Result Console::include(const Args& w) {
    namespace fs = std::filesystem;
    needArgs(w, 2, 2, "include FILE");
    // A relative name starts from the folder of the script that includes it; joining with an
    // absolute path gives that path alone.
    const fs::path file = (scripts_.empty() ? fs::path() : scripts_.back().file.parent_path()) / w[1];
    Script script{file.lexically_normal(), {}, {}};
    script.label = script.file.generic_string();
    std::error_code ignored;
    // Resolving links and ".." lets one file reached under two names be recognised as the same.
    // The error code overload avoids a throw for a file that does not exist.
    script.identity = fs::weakly_canonical(script.file, ignored);
    for (std::size_t i = 0; i < scripts_.size(); ++i) {
        if (scripts_[i].identity != script.identity) continue;
        std::string chain;
        // The chain begins at the earlier use of the file, so scripts that led there are left out:
        // "a -> b -> a".
        for (std::size_t j = i; j < scripts_.size(); ++j) chain += scripts_[j].file.generic_string() + " -> ";
        throw ConsoleError("include cycle: " + chain + script.label);
    }
    std::ifstream in(script.file);
    // Opening a directory as a stream can succeed on some systems, hence the separate test.
    if (!in || fs::is_directory(script.file, ignored)) throw ConsoleError("cannot read " + script.label);

    // Without a stream (a line of the overlay) the included lines' answers become this one's.
    std::ostringstream collected;
    std::ostream& out = out_ ? *out_ : collected;
    const bool nested = !scripts_.empty();
    scripts_.push_back(std::move(script));
    Stop stop;
    try {
        stop = runLines(in, out);
    } catch (...) {
        // The entry must go on every way out, or later includes would resolve against this folder
        // and report cycles that are not there.
        scripts_.pop_back();
        throw;
    }
    scripts_.pop_back();
    if (stop.code != 0) {
        // An outer script is running, so its runLines() takes the stop unchanged. Without one, the
        // cases below turn it into this line's own error or failed result.
        if (nested) throw Stopped{stop};
        if (stop.code == 2) throw ConsoleError(stop.where + ": " + stop.text);
        return {Outcome::Failed, stop.text + " (" + stop.where + ": " + stop.command + ")"};
    }
    std::string text = collected.str();
    if (text.empty()) return {};
    // runLines() ends each answer with a newline; the last is dropped because the caller adds its
    // own.
    text.pop_back();
    return {Outcome::Answer, text};
}

Console::Result Console::execute(std::string_view line) {
    try {
        return run(split(line));
    } catch (const MissingService& missing) {
        // Turned into a ConsoleError so that a script reports it with its line and an interactive
        // session goes on.
        throw ConsoleError(missing.what());
    }
}

Console::Result Console::run(const Args& w) {
    // Blank lines and lines with only a comment end here, with a result that is neither an answer
    // nor a failure.
    if (w.empty()) return {};
    const std::string& cmd = w[0];
    ConsoleText text(*this);

    // ---- time
    if (cmd == "frame-dt") {
        needArgs(w, 2, 2, "frame-dt SECONDS");
        const double dt = toNumber(w[1]);
        if (!(dt > 0)) throw ConsoleError("frame length must be more than 0");
        if (dt < kMinFrameLength || dt > kMaxFrameLength)
            throw ConsoleError("frame length must be from " + formatFloat(kMinFrameLength) + " to " +
                               formatFloat(kMaxFrameLength) + " seconds, not " + w[1]);
        // Stays in force for later frames, wait and wait-until commands until it is set again.
        frameLength_ = dt;
        return {};
    }
    if (cmd == "frames") {
        needArgs(w, 2, 2, "frames N");
        const auto n = toInt(w[1]);
        if (n < 0) throw ConsoleError("frames needs a count of 0 or more");
        stepFrames(n);
        return {};
    }
    if (cmd == "wait") {
        needArgs(w, 2, 2, "wait SECONDS");
        const double s = toNumber(w[1]);
        if (s < 0) throw ConsoleError("wait needs 0 seconds or more");
        if (s > kMaxWait)
            throw ConsoleError("wait takes at most " + formatFloat(kMaxWait) + " seconds, not " + w[1]);
        // Part frames round up, so 0.11 s at 0.02 s takes 6. The small subtraction absorbs float
        // noise: 0.1 / 0.02 comes out as 5.0000002 and would otherwise step 6 frames instead of 5.
        stepFrames(static_cast<std::int64_t>(std::ceil(s / frameLength_ - 1e-6)));
        return {};
    }

    if (cmd == "wait-until") {
        if (w.size() < 5) throw ConsoleError("usage: wait-until SECONDS QUERY = VALUE (or any expect form)");
        const double s = toNumber(w[1]);
        if (!(s >= 0 && std::isfinite(s))) throw ConsoleError("wait-until needs a finite 0 seconds or more");
        Args check(w.begin() + 1, w.end());
        // The seconds give up their place to the command word: "wait-until 2 scene = Menu" is
        // checked as "expect scene = Menu".
        check[0] = "expect";
        const auto most = static_cast<std::int64_t>(std::ceil(s / frameLength_ - 1e-6));
        // Checked once before any frame, so a condition that already holds costs no time and 0
        // seconds means a single check. A malformed check throws here at once.
        Result r = this->check(check);
        for (std::int64_t f = 0; r.outcome == Outcome::Failed && f < most; ++f) {
            stepFrames(1);
            r = this->check(check);
        }
        if (r.outcome == Outcome::Failed) r.text += " (still, after " + w[1] + " s)";
        return r;
    }

    // ---- checks
    if (cmd == "expect") return check(w);
    if (cmd == "expect-log" || cmd == "expect-no-log") {
        if (w.size() < 2) throw ConsoleError("usage: " + cmd + " TEXT");
        const std::string want = join(w, 1, w.size());
        Log& log = engine_.log();
        for (std::size_t i = log.cursor(); i < log.lines().size(); ++i) {
            // The whole line must match, not a part of it.
            if (log.lines()[i] != want) continue;
            if (cmd == "expect-no-log") return {Outcome::Failed, log.lines()[i]};
            // Moving past the match makes a series of expect-log commands follow the order of the
            // log; lines skipped on the way can no longer be matched. expect-no-log leaves the
            // cursor where it was.
            log.setCursor(i + 1);
            return {};
        }
        if (cmd == "expect-no-log") return {};
        return {Outcome::Failed, "no such line"};
    }

    // ---- scripts
    if (cmd == "repeat") return repeat(w);
    if (cmd == "include") return include(w);

    // ---- actions
    if (cmd == "call") {
        needArgs(w, 2, 3, "call TARGET.OP [INT]");
        auto [target, opName] = splitField(w[1]);
        Component& c = resolveTarget(target);
        const OpInfo* op = c.type() ? c.type()->op(opName) : nullptr;
        if (!op)
            throw ConsoleError(std::string(c.typeName()) + " has no operation '" + std::string(opName) + "'");
        if (op->takesInt && w.size() != 3) throw ConsoleError(op->name + " needs an integer argument");
        if (!op->takesInt && w.size() == 3) throw ConsoleError(op->name + " takes no argument");
        // An operation without a parameter is passed 0; the two checks above have already matched
        // the word count to takesInt.
        engine_.call(c, *op, w.size() == 3 ? toInt(w[2]) : 0);
        return {};
    }
    if (cmd == "set" || cmd == "set-static") {
        if (w.size() < 3)
            throw ConsoleError("usage: " + cmd +
                               (cmd == "set" ? " TARGET.FIELD VALUE" : " TYPE.FIELD VALUE"));
        FieldRef f = cmd == "set" ? resolveField(w[1]) : resolveStatic(w[1]);
        try {
            // The value words are joined again, so "set Truck.Offset 1 0 2" hands "1 0 2" to the
            // parser without quotes.
            f.ops->parse(f.value, join(w, 2, w.size()), text);
        } catch (const FieldError& e) {
            throw ConsoleError(w[1] + ": " + e.what());
        }
        return {};
    }
    if (cmd == "activate") {
        if (w.size() != 3 || (w[2] != "true" && w[2] != "false"))
            throw ConsoleError("usage: activate PATH true|false");
        resolvePath(w[1]).setActive(w[2] == "true");
        return {};
    }
    if (cmd == "place") {
        if (w.size() != 5 && w.size() != 8) throw ConsoleError("usage: place PATH X Y Z [PITCH YAW ROLL]");
        Object& o = resolvePath(w[1]);
        const Vec3 p(toNumber(w[2]), toNumber(w[3]), toNumber(w[4]));
        // Without angles the object keeps the rotation it has.
        const Quat r =
            w.size() == 8 ? fromEuler(Vec3(toNumber(w[5]), toNumber(w[6]), toNumber(w[7]))) : o.rotation();
        o.place(p, r);
        return {};
    }
    if (cmd == "place-at") {
        if (w.size() != 3 && w.size() != 6) throw ConsoleError("usage: place-at PATH OTHER [DX DY DZ]");
        Object& o = resolvePath(w[1]);
        Object& other = resolvePath(w[2]);
        Vec3 offset(0);
        for (std::size_t i = 3; i < w.size(); ++i) {
            offset[static_cast<int>(i - 3)] = static_cast<float>(toNumber(w[i]));
        }
        // The offset is added as it stands and not turned by the other object's rotation, though
        // that rotation is copied.
        o.place(other.position() + offset, other.rotation());
        return {};
    }
    if (cmd == "load") {
        needArgs(w, 2, 2, "load NAME");
        std::string why;
        if (!engine_.loadSceneNow(w[1], &why)) throw ConsoleError(why);
        return {};
    }
    if (cmd == "clear-log") {
        needArgs(w, 1, 1, "clear-log");
        // Only the cursor moves; the lines stay in the log, but "log" and expect-log no longer see
        // them.
        engine_.log().setCursor(engine_.log().lines().size());
        return {};
    }
    if (auto it = actions_.find(cmd); it != actions_.end()) {
        it->second(Args(w.begin() + 1, w.end()));
        return {};
    }
    // Anything else is a query whose answer is printed.
    return {Outcome::Answer, answer(w, 0)};
}

Console::Stop Console::runLines(std::istream& in, std::ostream& out) {
    // A copy, because an include pushes onto scripts_ while the lines run and a reference into it
    // might not survive.
    const std::string label = scripts_.back().label;
    const std::string where = label.empty() ? "line " : label + " line ";
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        try {
            const Result r = execute(line);
            if (r.outcome == Outcome::Answer) out << r.text << '\n';
            // The first failed check ends the script; the lines after it do not run.
            if (r.outcome == Outcome::Failed)
                return {1, where + std::to_string(number), withoutComment(line), r.text};
        } catch (const ConsoleError& e) {
            return {2, where + std::to_string(number), {}, e.what()};
        } catch (const Stopped& s) {
            // Passed on as it is, so the report names the line in the included file and not the
            // include line.
            return s.stop;
        }
    }
    return {};
}

int Console::runScript(std::istream& in, std::ostream& out, const std::filesystem::path& file) {
    std::error_code ignored;
    const auto identity = file.empty() ? file : std::filesystem::weakly_canonical(file, ignored);
    // Included scripts write straight to this stream. The previous one is put back on both ways
    // out, so a run started inside another leaves the outer one as it was.
    std::ostream* const outer = std::exchange(out_, &out);
    scripts_.push_back({file, identity, {}});
    Stop stop;
    try {
        stop = runLines(in, out);
    } catch (...) {
        scripts_.pop_back();
        out_ = outer;
        throw;
    }
    scripts_.pop_back();
    out_ = outer;
    if (stop.code != 0) out << stop.report() << '\n';
    out.flush();
    // 0 when the lines ran to the end, 1 for a failed check and 2 for a bad command.
    return stop.code;
}

void Console::runInteractive(std::istream& in, std::ostream& out) {
    std::ostream* const outer = std::exchange(out_, &out);
    std::string line;
    while (std::getline(in, line)) {
        try {
            // Errors and failed checks are printed and the loop goes on, unlike in a script. "ok"
            // is printed only for lines that hold a command.
            const Result r = execute(line);
            if (r.outcome == Outcome::Answer)
                out << r.text << '\n';
            else if (r.outcome == Outcome::Failed)
                out << "FAIL: got " << r.text << '\n';
            else if (!split(line).empty())
                out << "ok\n";
        } catch (const ConsoleError& e) {
            out << "error: " << e.what() << '\n';
        }
        // Flushed after each line so that a program on the other end of a pipe gets the reply
        // before it sends more.
        out.flush();
    }
    out_ = outer;
}

}  // namespace ic
