#pragma once
// The game's settings: one JSON tree of built-in defaults, overlaid by the player's config file and then by
// the file given with --settings.
//
// A setting is named by its path through the nested objects joined with dots: "window.width". The getters
// return nullopt for a name that does not exist or holds another type; callers supply their own fallback
// with value_or.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ic {

class Settings {
public:
    // $XDG_CONFIG_HOME/iron-convoy/settings.json, or $HOME/.config/iron-convoy/settings.json.
    static std::filesystem::path defaultConfigFile();

    Settings();  // the built-in defaults
    ~Settings();
    Settings(const Settings& other);
    Settings& operator=(const Settings& other);

    // Deep-merges the JSON object in `file` over the tree: objects merge key by key, any other value
    // replaces. A built-in setting keeps its type (a whole number stays whole; any number may replace a
    // fractional one) and its range (see kRanges in settings.cpp and the README); names the defaults do
    // not know are taken as they are, each with one warning naming the nearest known setting. A file
    // nested deeper than 64 arrays and objects is refused before it is parsed. On failure returns false,
    // sets `error` to one line naming the file and the line and column or the setting, and leaves the
    // tree unchanged.
    bool overlay(const std::filesystem::path& file, std::string& error);
    // The same, except that a file that does not exist is no error and changes nothing.
    bool overlayIfExists(const std::filesystem::path& file, std::string& error);

    // Warnings of every overlay so far, one line each ("FILE: unknown setting 'ads.load_second'; the
    // nearest known one is 'ads.load_seconds'").
    const std::vector<std::string>& warnings() const { return warnings_; }

    // Renames a settings file that cannot be used to "<name>.broken-<UTC time>" beside it, so that the
    // game can start on the defaults and the player's file is kept. The new path, or nullopt with `why`.
    static std::optional<std::filesystem::path> setAside(const std::filesystem::path& file, std::string& why);

    std::optional<std::string> getText(std::string_view name) const;
    std::optional<double> getNumber(std::string_view name) const;
    std::optional<int> getInt(std::string_view name) const;  // only whole numbers that fit
    std::optional<bool> getBool(std::string_view name) const;

    // A player's choice at run time (the settings panel): checked as a file's value is (the
    // built-in type, and the range of the player's own settings), then kept and counted in
    // revision(). False, with one line naming the setting, leaves everything unchanged.
    using Value = std::variant<bool, int, double, std::string>;
    bool set(std::string_view name, const Value& value, std::string& error);
    // Grows by one with every change (an overlay or a set): whoever applies settings compares it.
    std::uint64_t revision() const { return revision_; }
    // Writes the choices made with set() into `file` (the player's settings file), keeping what
    // else it holds: a new file beside it, flushed, then renamed over it, so that a crash leaves
    // the old file or the new one. False with a reason naming the file.
    bool save(const std::filesystem::path& file, std::string& error) const;

    // Secret settings are never shown by tools.
    static bool isSecret(std::string_view name);
    // For tools: a text as it is, anything else as compact JSON, with every secret inside shown as "***";
    // nullopt for an unknown name.
    std::optional<std::string> describe(std::string_view name) const;

private:
    std::unique_ptr<nlohmann::json> tree_;
    std::unique_ptr<nlohmann::json> chosen_;  // what set() changed, for save()
    std::uint64_t revision_ = 0;
    std::vector<std::string> warnings_;
};

}  // namespace ic
