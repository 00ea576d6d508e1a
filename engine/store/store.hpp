#pragma once
// The player's progress: a persistent key-value store of 32-bit integers and texts.
//
// Integers and texts are separate namespaces: setInt and setText on the same key keep both values, a key
// written only as text reads as 0 through getInt, and one written only as an integer reads as the
// fallback through getText.
//
// Every write is committed to disk before the call returns, and says whether it was. Nothing here throws
// into game code: a damaged file is moved aside and replaced, a file or folder that cannot be written is
// opened read-only (progress shows, writes fail), an unusable directory leaves the store in memory only,
// and failed reads or writes leave the old value; each problem is one error line in the log. After a
// failed write saveProblem() tells the player why until a later write succeeds: every write tries again.
// Not thread-safe: use it from the game thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace ic {

class Log;

class Store {
public:
    // $XDG_DATA_HOME/iron-convoy, or $HOME/.local/share/iron-convoy.
    static std::string defaultDataDir();

    // Creates `dir` (private to the user) if needed and opens dir/progress.sqlite3 in it.
    Store(const std::filesystem::path& dir, Log& log);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int32_t getInt(std::string_view key) const;  // 0 when never written
    std::string getText(std::string_view key, std::string_view fallback) const;
    // True when the value is on disk; false (with a log line) when it could not be saved, also while the
    // store lives in memory only. The value is then kept for this session where it can be.
    bool setInt(std::string_view key, int32_t value);
    bool setText(std::string_view key, std::string_view value);

    // Why the last write could not be saved; nullopt once a write has succeeded again.
    const std::optional<std::string>& saveProblem() const { return saveProblem_; }

    // Forgets every key but `keep` (a progress reset that keeps the player's consent); on disk
    // when it returns. False, with one error line in the log, when it could not be done.
    bool eraseAllExcept(std::string_view keep);

    // For the console: the integer in decimal if one was written under the key, otherwise the text as
    // it is; nullopt when the key was never written.
    std::optional<std::string> describe(std::string_view key) const;

    // False when progress lives in memory only because no file could be used.
    bool persistent() const { return persistent_; }
    // True when the file could only be opened for reading.
    bool readOnly() const { return readOnly_; }
    const std::filesystem::path& file() const { return file_; }

private:
    struct Value {
        std::optional<int64_t> integer;
        std::optional<std::string> text;
    };
    enum class Opened { ok, damaged, unavailable };

    // Opens file_; `reason` tells what went wrong, without naming the file.
    Opened openFile(std::string& reason);
    // Opens file_ for reading only, for a file or folder this user cannot write.
    bool openReadOnly(std::string& reason);
    // Runs the integrity check on the open database: Opened::ok, or why not in `reason`.
    Opened check(std::string& reason);
    bool prepareStatements(std::string& reason);
    void useMemory(std::string_view reason);
    void close();
    Value read(std::string_view key) const;
    // Steps a write whose parameters were bound with result `rc`, and logs a failure.
    bool finishWrite(sqlite3_stmt* stmt, int rc, std::string_view key);

    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    struct Finalize {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

    Log& log_;
    std::filesystem::path file_;
    bool persistent_ = false;
    bool readOnly_ = false;
    std::optional<std::string> saveProblem_;
    std::unique_ptr<sqlite3, CloseDb> db_;
    Statement select_;
    Statement putInt_;
    Statement putText_;
};

}  // namespace ic
