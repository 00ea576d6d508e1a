/*
 * Holds the settings as one JSON tree that starts as the built-in defaults and is addressed by
 * dotted names. overlay() merges a file over the tree and set() merges a single value; both work
 * on a copy and replace the tree only when the whole merge passes the checks, so a refused change
 * leaves the settings as they were. The values given to set() are also gathered in chosen_, and
 * save() writes just those into the file, beside what it already holds. revision_ goes up with
 * each accepted change.
 */
#include "engine/settings/settings.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <vector>

#include "engine/core/content_file.hpp"

namespace ic {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Fractional settings are written with a decimal point, so that a player's value with a fraction is
// accepted; whole-number settings are written without one.
constexpr std::string_view kDefaults = R"json({
    "window": {"width": 1280, "height": 720, "fullscreen": false},
    "audio": {"master_volume": 1.0},
    "input": {"steering": "buttons"},
    "render": {"api": "gl33", "msaa": 0, "shadows": 1, "resolution_scale": 1.0},
    "time": {"fixed_step": 0.02, "max_steps_per_frame": 8},
    "links": {
        "privacy_policy": "https://ironconvoy.example/privacy",
        "developer_page": "https://ironconvoy.example/studio",
        "store_page": "https://ironconvoy.example/get",
        "promo1": "https://ironconvoy.example/promo/mountain-pass",
        "promo2": "https://ironconvoy.example/promo/river-crossing",
        "promo3": "https://ironconvoy.example/promo/night-haul",
        "promo4": "https://ironconvoy.example/promo/desert-run",
        "promo5": "https://ironconvoy.example/promo/winter-road"
    },
    "ads": {
        "sdk_key": "dev_local_house_ads_i3FSJb2w7vQZXdtbBtS4v8U3SItlSkcI51GxlBNgor028bXiigQa9aphjEhr9E1BJi",
        "interstitial_id": "dev-interstitial-0001",
        "banner_id": "dev-banner-0001",
        "rewarded_id": "dev-rewarded-0001",
        "mrec_id": "dev-mrec-0001",
        "load_seconds": 1.0,
        "fill_rate": 1.0,
        "rewarded_seconds": 5.0
    }
})json";

// Full dotted names, as in the defaults; describe() masks the values found under them.
constexpr std::string_view kSecrets[] = {"ads.sdk_key"};

// What each built-in number may be; a file outside these is refused with the setting's name.
struct Range {
    std::string_view name;
    double lowest, highest;
};
// Both bounds are allowed values. A number without an entry here is limited by its type and by
// choiceOutOfRange() alone.
constexpr Range kRanges[] = {
    {"window.width", 320, 16384},
    {"window.height", 240, 16384},
    // Below a millisecond a frame takes hundreds of steps; above 0.1 s the trucks tunnel.
    {"time.fixed_step", 0.001, 0.1},
    {"time.max_steps_per_frame", 1, 64},
    {"ads.load_seconds", 0, 60},
    {"ads.fill_rate", 0, 1},
    {"ads.rewarded_seconds", 0, 600},
};

// to_chars gives the shortest text that reads back as the same number, so 0.001 stays "0.001"
// where to_string would give "0.001000".
std::string numberText(double v) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc{} ? std::string(text, end) : std::to_string(v);
}

std::optional<std::string> outOfRange(std::string_view name, const nlohmann::json& value) {
    // The kind of value is conform()'s concern and has been checked before this.
    if (!value.is_number()) return std::nullopt;
    for (const Range& r : kRanges) {
        if (r.name != name) continue;
        const double v = value.get<double>();
        // A NaN fails both comparisons and is therefore refused with the message below.
        if (v >= r.lowest && v <= r.highest) return std::nullopt;
        return "must be from " + numberText(r.lowest) + " to " + numberText(r.highest) + ", not " +
               value.dump();
    }
    return std::nullopt;
}

// Edits between two names, for the nearest known setting to a misspelt one.
std::size_t distance(std::string_view a, std::string_view b) {
    // A single row of the edit-distance table is enough. After pass i, row[j] is the number of
    // edits from the first i characters of a to the first j of b. Swapped letters count as two
    // edits, so "widht" is 2 away from "width".
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous row's value at j - 1, which the inner loop has already overwritten in
        // the row itself.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Parsed on the first call and never changed afterwards, so pointers into the tree stay valid
// while the program runs.
const json& builtIn() {
    static const json tree = json::parse(kDefaults);
    return tree;
}

// An empty HOME counts as unset. The password database comes next, and the current directory is
// the last resort.
fs::path homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// Walks the tree one dotted part at a time: "render.msaa" goes to the object "render" and then to
// "msaa" in it. The result is null for an empty name, for a missing part, and where the path leads
// through something that is not an object. As a template it serves both const and mutable trees.
template <typename Json>
Json* find(Json& tree, std::string_view name) {
    if (name.empty()) return nullptr;
    Json* node = &tree;
    for (std::size_t start = 0;;) {
        std::size_t dot = name.find('.', start);
        std::string_view part = name.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string_view::npos) return node;
        start = dot + 1;
    }
}

// Gives the value as an int when nothing is lost: 2 and 2.0 give 2, while 2.5 and 3000000000 give
// nothing. The parser stores whole numbers without a sign as unsigned and negative ones as signed,
// hence the separate cases.
std::optional<int> wholeNumber(const json& value) {
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    if (value.is_number_unsigned()) {
        auto v = value.get<uint64_t>();
        return v <= static_cast<uint64_t>(highest) ? std::optional<int>(static_cast<int>(v)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        auto v = value.get<int64_t>();
        return v >= lowest && v <= highest ? std::optional<int>(static_cast<int>(v)) : std::nullopt;
    }
    if (value.is_number_float()) {
        double v = value.get<double>();
        // The range is tested before the cast, because casting a double that does not fit an int
        // is undefined. Infinity fails the range and NaN fails the comparison with itself.
        return std::trunc(v) == v && v >= lowest && v <= highest ? std::optional<int>(static_cast<int>(v))
                                                                 : std::nullopt;
    }
    return std::nullopt;
}

// The phrases are worded to fit after "must be" and "not" in the messages.
std::string kindOf(const json& value) {
    switch (value.type()) {
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "true or false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "a whole number";
        case json::value_t::number_float:
            return "a number";
        default:
            return "null";
    }
}

// Checks a player's value against the built-in one of the same name and brings a whole number written
// with a decimal point into the built-in form. Returns what is wrong, if anything.
std::optional<std::string> conform(json& value, const json& builtInValue) {
    // A built-in value written without a decimal point marks a whole-number setting.
    if (builtInValue.is_number_integer()) {
        std::optional<int> whole = wholeNumber(value);
        if (!whole) {
            return value.is_number()
                       ? "must be a whole number from " + std::to_string(std::numeric_limits<int>::min()) +
                             " to " + std::to_string(std::numeric_limits<int>::max())
                       : "must be a whole number, not " + kindOf(value);
        }
        // Stored in integer form, so that 4.0 from a file is later shown as 4.
        value = *whole;
        return std::nullopt;
    }
    // A fractional setting takes any number, so 1 is accepted where the default is 1.0. Other
    // kinds must match exactly, which also keeps a group such as "window" from being replaced by a
    // plain value.
    if (builtInValue.is_number() ? value.is_number() : value.type() == builtInValue.type())
        return std::nullopt;
    return "must be " + kindOf(builtInValue) + ", not " + kindOf(value);
}

// The choices of the settings panel take only these values.
std::optional<std::string> choiceOutOfRange(std::string_view name, const json& value) {
    // Reading the value as a double relies on conform() having accepted it as a number already.
    auto between = [&](double low, double high) -> std::optional<std::string> {
        const double v = value.get<double>();
        if (v >= low && v <= high) return std::nullopt;
        auto text = [](double x) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%g", x);
            return std::string(buffer);
        };
        return "must be from " + text(low) + " to " + text(high);
    };
    auto oneOf = [&](std::initializer_list<json> allowed) -> std::optional<std::string> {
        // JSON values compare by kind and content, so one helper serves both the number and the
        // text choices.
        for (const json& a : allowed)
            if (a == value) return std::nullopt;
        std::string list;
        for (const json& a : allowed) list += (list.empty() ? "" : ", ") + a.dump();
        return "must be one of " + list;
    };
    if (name == "audio.master_volume") return between(0, 1);
    if (name == "render.resolution_scale") return between(0.5, 1);
    if (name == "render.msaa") return oneOf({0, 2, 4});
    if (name == "render.shadows") return oneOf({0, 1, 2});
    if (name == "render.api") return oneOf({"gl33", "gles3"});
    if (name == "input.steering") return oneOf({"buttons", "wheel"});
    return std::nullopt;
}

// Lists groups as well as the settings in them, "window" before "window.width", so that a misspelt
// group name can be matched to a group.
void knownNames(const json& tree, const std::string& prefix, std::vector<std::string>& out) {
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        const std::string name = prefix.empty() ? it.key() : prefix + "." + it.key();
        out.push_back(name);
        if (it->is_object()) knownNames(*it, name, out);
    }
}

std::string nearestKnown(std::string_view name) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        knownNames(builtIn(), "", all);
        return all;
    }();
    const std::string* best = &names.front();
    // The first name stays on a tie, since a later one must be strictly nearer to replace it.
    for (const std::string& n : names)
        if (distance(name, n) < distance(name, *best)) best = &n;
    return *best;
}

// Merges `patch` into `target`. `builtInTree` is the built-in object at the same place, or null where the
// defaults know nothing. Each name the defaults do not know, where they know its parent, adds a warning.
bool merge(json& target, const json& patch, const json* builtInTree, const std::string& prefix,
           std::string& problem, std::vector<std::string>& warnings) {
    // A refusal returns at once and leaves the target partly merged, so callers that pass the
    // defaults hand in a copy. With a null builtInTree nothing is checked, and the merge cannot
    // fail.
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        const std::string name = prefix.empty() ? it.key() : prefix + "." + it.key();
        const json* known = nullptr;
        if (builtInTree && builtInTree->is_object()) {
            auto found = builtInTree->find(it.key());
            if (found != builtInTree->end()) known = &*found;
        }
        // A copy, because conform() may rewrite the value and the patch is const.
        json value = *it;
        if (known) {
            // The order matters: the two later checks read numbers and rely on conform() having
            // settled the kind. The first complaint found is the one reported.
            std::optional<std::string> wrong = conform(value, *known);
            if (!wrong) wrong = outOfRange(name, value);
            if (!wrong && !known->is_object()) wrong = choiceOutOfRange(name, value);
            if (wrong) {
                problem = "setting '" + name + "' " + *wrong;
                return false;
            }
        } else if (builtInTree) {
            // The value is still merged below. Names inside an unknown group add no warnings of
            // their own, as the defaults have nothing at that place.
            warnings.push_back("unknown setting '" + name + "'; the nearest known one is '" +
                               nearestKnown(name) + "'");
        }
        // Creates a null slot when the target lacks the name, which the branch below then fills.
        json& slot = target[it.key()];
        // Two objects are merged name by name, so a file giving just window.width keeps the
        // default height. Anything else, arrays included, replaces the old value whole.
        if (value.is_object() && slot.is_object()) {
            if (!merge(slot, value, known, name, problem, warnings)) return false;
        } else {
            slot = std::move(value);
        }
    }
    return true;
}

// Listens to the parser only for its error, which comes with the byte position for every kind of failure.
struct ErrorLocator : nlohmann::json_sax<json> {
    std::size_t byte = 0;  // 1 for the first byte of the input
    std::string message;

    // Returning true from these handlers lets the parser go on until it meets the error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends the parse, so the first error is the one kept.
    bool parse_error(std::size_t position, const std::string&, const json::exception& ex) override {
        byte = position;
        message = ex.what();
        return false;
    }
};

// "<file>:<line>:<column>: malformed JSON: <what>", the column counted in characters.
std::string describeParseError(const fs::path& file, std::string_view text) {
    ErrorLocator locator;
    // A second parse of the same text: the first one, made without exceptions, says only that it
    // failed.
    json::sax_parse(text, &locator);
    // The position counts from 1, so byte 1 is offset 0. It can point past the end when the text
    // stops early, hence the limit.
    std::size_t offset = std::min(locator.byte > 0 ? locator.byte - 1 : 0, text.size());
    std::string_view before = text.substr(0, offset);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t lineStart = before.rfind('\n');
    lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    std::size_t column = 1;
    // UTF-8 continuation bytes have the top bits 10 and are not counted, so a two-byte letter adds
    // one column.
    for (std::size_t i = lineStart; i < offset; ++i)
        column += (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80;

    // The library's message repeats its own idea of the position, and quotes the text it last read, which
    // may be part of a secret: keep only what went wrong.
    std::string what = locator.message;
    if (std::size_t tag = what.find("] "); what.starts_with("[") && tag != std::string::npos)
        what.erase(0, tag + 2);
    if (what.starts_with("parse error")) {
        if (std::size_t colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    }
    constexpr std::string_view quote = "; last read: '";
    if (std::size_t start = what.find(quote); start != std::string::npos) {
        // Searching from the end finds the library's own closing quote, even when the quoted text
        // contains the same words.
        std::size_t expected = what.rfind("'; expected ");
        // Removes the quotation with its closing quote and keeps the rest: "invalid literal; last
        // read: 'abc'; expected string" becomes "invalid literal; expected string". With no
        // expectation after it, the cut runs to the end.
        what.erase(start, expected != std::string::npos && expected >= start + quote.size()
                              ? expected + 1 - start
                              : std::string::npos);
    }
    return file.string() + ":" + std::to_string(line) + ":" + std::to_string(column) +
           ": malformed JSON: " + what;
}

}  // namespace

fs::path Settings::defaultConfigFile() {
    // A relative value is ignored, as for the other XDG base directories.
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else
        base = homeDir() / ".config";
    return base / "iron-convoy" / "settings.json";
}

// The tree starts as a full copy of the defaults, so the getters find the built-in names before
// any file is read.
Settings::Settings()
    : tree_(std::make_unique<json>(builtIn())), chosen_(std::make_unique<json>(json::object())) {}

Settings::~Settings() = default;

// Copies the trees themselves and not the pointers, so a change to one object does not show in the
// other.
Settings::Settings(const Settings& other)
    : tree_(std::make_unique<json>(*other.tree_)),
      chosen_(std::make_unique<json>(*other.chosen_)),
      revision_(other.revision_),
      warnings_(other.warnings_) {}

Settings& Settings::operator=(const Settings& other) {
    *tree_ = *other.tree_;
    *chosen_ = *other.chosen_;
    revision_ = other.revision_;
    warnings_ = other.warnings_;
    return *this;
}

// Lays a settings file over the current values, or reports why not and changes nothing. The values
// are not added to chosen_, so save() does not copy them into another file.
bool Settings::overlay(const fs::path& file, std::string& error) {
    std::string text;
    if (!readTextFile(file, text, error)) return false;
    // The parser and the merge below recurse once per level: a deep file would overflow the stack.
    if (std::optional<std::string> at = jsonTooDeep(text)) {
        error = file.string() + ":" + *at + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                " arrays and objects";
        return false;
    }
    // The last argument turns exceptions off; malformed text then comes back as a discarded value.
    json patch = json::parse(text, nullptr, false);
    if (patch.is_discarded()) {
        error = describeParseError(file, text);
        return false;
    }
    if (!patch.is_object()) {
        error = file.string() + ": expected an object at the top level, not " + kindOf(patch);
        return false;
    }
    // Merged into a copy, so that a bad value late in the file does not leave the earlier ones
    // applied.
    json merged = *tree_;
    std::string problem;
    std::vector<std::string> warnings;
    if (!merge(merged, patch, &builtIn(), "", problem, warnings)) {
        error = file.string() + ": " + problem;
        return false;
    }
    *tree_ = std::move(merged);
    // Kept apart until the merge has succeeded, so a refused file adds no warnings.
    for (const std::string& w : warnings) warnings_.push_back(file.string() + ": " + w);
    ++revision_;
    return true;
}

// Changes one setting by its dotted name, under the same checks as a file. Unlike overlay(), which
// merges an unknown name with a warning, this refuses it, and it refuses the name of a whole group
// too.
bool Settings::set(std::string_view name, const Value& value, std::string& error) {
    const json* known = find(builtIn(), name);
    if (!known || known->is_object()) {
        error = "there is no setting '" + std::string(name) + "'";
        return false;
    }
    json patch = std::visit([](const auto& v) { return json(v); }, value);
    // Wraps the value in objects from the last part of the name outwards: "render.msaa" with 4
    // becomes {"msaa": 4} and then {"render": {"msaa": 4}}. The loop ends when no dot is left
    // before the current part.
    for (std::size_t end = name.size(); end != std::string_view::npos && end > 0;) {
        const std::size_t dot = name.rfind('.', end - 1);
        const std::size_t start = dot == std::string_view::npos ? 0 : dot + 1;
        patch = json{{std::string(name.substr(start, end - start)), std::move(patch)}};
        end = dot;
    }
    json merged = *tree_;
    std::string problem;
    std::vector<std::string> unknown;  // none: the name was checked above
    if (!merge(merged, patch, &builtIn(), "", problem, unknown)) {
        error = problem;
        return false;
    }
    *tree_ = std::move(merged);
    // Recorded only once the checks have passed. Without the defaults this merge cannot fail, so
    // its result is not looked at.
    merge(*chosen_, patch, nullptr, "", problem, unknown);
    ++revision_;
    return true;
}

// Writes the values chosen through set() into the file and keeps the other contents it already
// has. The new text goes to a temporary file that then takes the old one's name, so a failure
// before that step leaves the old file in place.
bool Settings::save(const fs::path& file, std::string& error) const {
    json out = json::object();
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::string text;
        if (!readTextFile(file, text, error)) return false;
        out = json::parse(text, nullptr, false);
        // Refused rather than overwritten, since the contents could not be carried over.
        if (out.is_discarded() || !out.is_object()) {
            error = file.string() + ": cannot keep the settings: the file is not a JSON object";
            return false;
        }
    }
    std::string unused;
    std::vector<std::string> none;
    merge(out, *chosen_, nullptr, "", unused, none);
    const std::string text = out.dump(2) + "\n";

    // Reads errno, so any cleanup before the call has to put the failing call's value back first.
    auto fail = [&](const std::string& what) {
        error = file.string() + ": cannot save the settings: " + what + ": " + std::strerror(errno);
        return false;
    };
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            error = file.string() + ": cannot save the settings: " + ec.message();
            return false;
        }
    }
    // Kept in the same directory because rename() cannot move a file across file systems.
    const fs::path temp = file.string() + ".new";
    // A newly created file is readable and writable by its owner alone, and O_TRUNC empties one
    // left behind by an interrupted save.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create " + temp.filename().string());
    std::size_t written = 0;
    while (written < text.size()) {
        // write() may take fewer bytes than asked for, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            // close() and unlink() may change errno, so it is saved before the cleanup and put
            // back for fail().
            const int saved = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            errno = saved;
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename. Otherwise a power cut could leave the final name
    // on a file whose contents never arrived.
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    // close() comes first in the condition, so the descriptor is closed even when the sync failed.
    // In that case the sync's error is the one reported.
    if (::close(fd) != 0 || !synced) {
        const int saved = synced ? errno : syncError;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot write");
    }
    // Replaces the old file in one step, so a reader sees either the old text or the new one,
    // never half of it.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return fail("cannot replace the file");
    }
    return true;
}

// Renames a file out of the way, next to where it was, and returns its new name; on failure the
// reason goes to why. The name carries a UTC time stamp, and further tries with the same stamp end
// in -2, -3 and so on up to -999.
std::optional<fs::path> Settings::setAside(const fs::path& file, std::string& why) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    for (int n = 1; n < 1000; ++n) {
        fs::path target = file;
        target += std::string(".broken-") + stamp + (n == 1 ? "" : "-" + std::to_string(n));
        std::error_code ec;
        // rename() would replace an existing file, so a taken name is passed over. The link itself
        // is looked at, so a link pointing nowhere counts as taken.
        if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) continue;
        // The first free name settles it: if the move fails there, the error is returned without
        // trying others.
        fs::rename(file, target, ec);
        if (!ec) return target;
        why = "cannot move it to " + target.string() + ": " + ec.message();
        return std::nullopt;
    }
    why = "no free name to move it to";
    return std::nullopt;
}

// A missing file counts as success and changes nothing. When the status cannot be found out for
// some other reason, overlay() is left to report what goes wrong on reading.
bool Settings::overlayIfExists(const fs::path& file, std::string& error) {
    std::error_code ec;
    if (fs::status(file, ec).type() == fs::file_type::not_found) return true;
    return overlay(file, error);
}

// The getters give nothing both for an unknown name and for a value of another kind; a number is
// not turned into text here.
std::optional<std::string> Settings::getText(std::string_view name) const {
    const json* node = find(*tree_, name);
    if (!node || !node->is_string()) return std::nullopt;
    return node->get<std::string>();
}

// Whole numbers are accepted too, so "window.width" reads as 1280.0 by default.
std::optional<double> Settings::getNumber(std::string_view name) const {
    const json* node = find(*tree_, name);
    if (!node || !node->is_number()) return std::nullopt;
    return node->get<double>();
}

// Takes a value such as 1.0 as 1, but gives nothing for 0.5 instead of rounding it.
std::optional<int> Settings::getInt(std::string_view name) const {
    const json* node = find(*tree_, name);
    return node ? wholeNumber(*node) : std::nullopt;
}

std::optional<bool> Settings::getBool(std::string_view name) const {
    const json* node = find(*tree_, name);
    if (!node || !node->is_boolean()) return std::nullopt;
    return node->get<bool>();
}

// Matches the full name only: "ads" is not reported as secret although it contains one. describe()
// covers that case by masking inside the group.
bool Settings::isSecret(std::string_view name) {
    return std::find(std::begin(kSecrets), std::end(kSecrets), name) != std::end(kSecrets);
}

std::optional<std::string> Settings::describe(std::string_view name) const {
    // Masks a copy, so the real values stay available to the getters.
    json masked = *tree_;
    // All secrets are masked before the name is looked up, so asking for the group "ads" shows the
    // mask inside the printed object as well.
    for (std::string_view secret : kSecrets) {
        if (json* node = find(masked, secret)) *node = "***";
    }
    const json* node = find(masked, name);
    if (!node) return std::nullopt;
    // Text is returned bare, without JSON quotes or escapes; other values are printed as JSON.
    return node->is_string() ? node->get<std::string>() : node->dump();
}

}  // namespace ic
