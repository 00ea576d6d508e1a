#pragma once
// The game's settings: one JSON tree of built-in defaults, overlaid by the player's config file and then by
// the file given with --settings.
//
// A setting is named by its path through the nested objects joined with dots: "window.width". The getters
// return nullopt for a name that does not exist or holds another type; callers supply their own fallback
// with value_or.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

    // Secret settings are never shown by tools.
    static bool isSecret(std::string_view name);
    // For tools: a text as it is, anything else as compact JSON, with every secret inside shown as "***";
    // nullopt for an unknown name.
    std::optional<std::string> describe(std::string_view name) const;

private:
    std::unique_ptr<nlohmann::json> tree_;
    std::vector<std::string> warnings_;
};

}  // namespace ic
