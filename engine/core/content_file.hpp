#pragma once
// Reading the files the game is given: scenes, templates, the build list, settings, images.
//
// Every name that a scene, a script or the console writes is a content name: a path relative to the
// content folder whose steps are plain names. Absolute paths, "." and ".." steps and NUL bytes are
// refused before any file is opened, so nothing outside the content folder is ever read through one.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ic {

// Files larger than this are refused unread: no content or settings file comes near it.
inline constexpr std::size_t kMaxTextFileBytes = 64u << 20;
// Deepest nesting of arrays and objects accepted in a JSON file; content nests a dozen deep.
inline constexpr int kMaxJsonDepth = 64;

// Empty when `name` is a usable content name, otherwise why it is not ("'../x' leaves the content folder").
std::string contentNameProblem(std::string_view name);

// Reads a whole regular file. False, with `error` naming the file and the reason, for a missing,
// unreadable or oversized file, a folder or anything else that is not a regular file.
bool readTextFile(const std::filesystem::path& file, std::string& text, std::string& error);

// Where JSON `text` first nests deeper than `limit` arrays and objects, as "LINE:COLUMN"; nullopt
// when it does not. Strings are skipped, so brackets inside them do not count. Parsers and the
// recursive copies of a parsed tree use the stack in proportion to the depth: check before parsing.
std::optional<std::string> jsonTooDeep(std::string_view text, int limit = kMaxJsonDepth);

}  // namespace ic
