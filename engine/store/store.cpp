#include "engine/store/store.hpp"

#include "engine/core/log.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace ic {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "progress.sqlite3";
// Short: a second copy of the game holding the write lock should not stall a frame for long.
constexpr int kBusyTimeoutMs = 250;
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, int_value INTEGER, text_value TEXT)";
constexpr const char* kSelect = "SELECT int_value, text_value FROM kv WHERE key = ?1";
constexpr const char* kPutInt =
    "INSERT INTO kv(key, int_value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value";
constexpr const char* kPutText =
    "INSERT INTO kv(key, text_value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET text_value = excluded.text_value";
// SQLite keeps these beside the database; they belong to it and travel with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

fs::path homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

fs::path withSuffix(fs::path path, std::string_view suffix) {
    path += suffix;
    return path;
}

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

bool makePrivateDir(fs::path dir, std::string& reason) {
    dir = dir.lexically_normal();
    if (!dir.has_filename()) dir = dir.parent_path();
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    ec.clear();
    if (dir.has_parent_path()) fs::create_directories(dir.parent_path(), ec);
    if (!ec) {
        if (::mkdir(dir.c_str(), 0700) == 0) {
            ::chmod(dir.c_str(), 0700);  // the umask may have taken bits away; it must not add any
            return true;
        }
        int error = errno;
        if (error == EEXIST && fs::is_directory(dir, ec)) return true;
        ec = error == EEXIST ? std::make_error_code(std::errc::not_a_directory)
                             : std::error_code(error, std::generic_category());
    }
    reason = "cannot create directory " + dir.string() + ": " + ec.message();
    return false;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames the database and its companions to an unused "broken-<UTC time>" name; never replaces a file.
std::optional<fs::path> moveAside(const fs::path& file, std::string& reason) {
    const std::string stem = file.filename().string() + ".broken-" + utcStamp();
    std::optional<fs::path> target;
    for (int n = 1; n < 1000 && !target; ++n) {
        fs::path candidate = file.parent_path() / (n == 1 ? stem : stem + "-" + std::to_string(n));
        bool taken = present(candidate);
        for (const char* suffix : kCompanions) taken = taken || present(withSuffix(candidate, suffix));
        if (!taken) target = candidate;
    }
    if (!target) {
        reason = "no free name to move it to";
        return std::nullopt;
    }
    std::error_code ec;
    fs::rename(file, *target, ec);
    for (const char* suffix : kCompanions) {
        if (!ec && present(withSuffix(file, suffix)))
            fs::rename(withSuffix(file, suffix), withSuffix(*target, suffix), ec);
    }
    if (ec) {
        reason = "cannot move it to " + target->string() + ": " + ec.message();
        return std::nullopt;
    }
    return target;
}

// Only a hand-edited file holds more than 32 bits.
int32_t toInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // An empty view may have no data pointer, and SQLite binds a null pointer as NULL, not as "".
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

}  // namespace

void Store::CloseDb::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

void Store::Finalize::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

std::string Store::defaultDataDir() {
    // A relative value is ignored, as for the other XDG base directories.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return (fs::path(xdg) / "iron-convoy").string();
    return (homeDir() / ".local/share/iron-convoy").string();
}

Store::Store(const std::filesystem::path& dir, Log& log) : log_(log), file_(dir / kFileName) {
    std::string reason;
    if (!makePrivateDir(dir, reason)) {
        useMemory(reason);
        return;
    }
    // Progress this user may read but not change (a read-only file or folder) still shows; nothing in
    // such a folder is created, moved or rewritten.
    if (present(file_) && (::access(dir.c_str(), W_OK) != 0 || ::access(file_.c_str(), W_OK) != 0)) {
        if (!openReadOnly(reason)) {
            useMemory("cannot open " + file_.string() + " (" + reason + ")");
            return;
        }
        log_.error("store: " + file_.string() + " cannot be written; progress shows but will not be saved");
        persistent_ = true;
        return;
    }
    Opened opened = openFile(reason);
    if (opened == Opened::damaged) {
        close();
        std::string damage = reason;
        std::optional<fs::path> target = moveAside(file_, reason);
        if (!target) {
            useMemory(file_.string() + " is damaged (" + damage + ") and " + reason);
            return;
        }
        log_.error("store: " + file_.string() + " is damaged (" + damage + "); moved it to " +
                   target->string() + " and started a new one");
        opened = openFile(reason);
    }
    if (opened != Opened::ok) {
        useMemory("cannot open " + file_.string() + " (" + reason + ")");
        return;
    }
    persistent_ = true;
}

Store::~Store() { close(); }

Store::Opened Store::openFile(std::string& reason) {
    // Created here rather than by SQLite so that it is private from the first byte; SQLite gives its
    // companion files the same mode.
    int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    } else if (errno != EEXIST) {
        reason = std::strerror(errno);
        return Opened::unavailable;
    } else {
        // A file copied or restored from elsewhere may be readable by others; progress is private.
        ::chmod(file_.c_str(), 0600);
        for (const char* suffix : kCompanions)
            if (present(withSuffix(file_, suffix))) ::chmod(withSuffix(file_, suffix).c_str(), 0600);
    }

    auto fail = [&](int rc) {
        reason = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
        int primary = rc & 0xff;
        bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
        close();
        return damaged ? Opened::damaged : Opened::unavailable;
    };

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) return fail(rc);
    // Until the file has passed the check, closing must not fold the write-ahead log into it: a damaged
    // file is moved aside exactly as it was found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    if (Opened checked = check(reason); checked != Opened::ok) {
        close();
        return checked;
    }

    // Before the journal mode changes the file: a table of another shape must also leave it as it was.
    if (!prepareStatements(reason)) return fail(sqlite3_errcode(raw));
    // FULL makes every commit reach the disk before the write returns.
    rc = sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (sqlite3_db_readonly(raw, "main") == 1) {
        readOnly_ = true;
        log_.error("store: " + file_.string() + " is read-only; progress will not be saved");
    }
    return Opened::ok;
}

Store::Opened Store::check(std::string& reason) {
    sqlite3* raw = db_.get();
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(raw, "PRAGMA quick_check", -1, &check, nullptr);
    Statement checkGuard(check);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc != SQLITE_ROW) {
        reason = sqlite3_errmsg(raw);
        const int primary = rc & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR
                   ? Opened::damaged
                   : Opened::unavailable;
    }
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    if (!verdict || std::strcmp(verdict, "ok") != 0) {
        reason = verdict ? verdict : "integrity check gave no answer";
        return Opened::damaged;
    }
    return Opened::ok;
}

bool Store::openReadOnly(std::string& reason) {
    // Without write access to the folder SQLite cannot keep its shared index of the write-ahead log:
    // the file is read as it stands ("immutable"), which holds every write of a session that closed.
    std::string uri = "file:";
    for (unsigned char c : file_.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    uri += "?mode=ro&immutable=1";
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    db_.reset(raw);
    if (rc == SQLITE_OK && check(reason) == Opened::ok && prepareStatements(reason)) {
        readOnly_ = true;
        return true;
    }
    if (rc != SQLITE_OK) reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    close();
    return false;
}

bool Store::prepareStatements(std::string& reason) {
    sqlite3* db = db_.get();
    auto prepare = [db](const char* sql, Statement& into) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        into.reset(stmt);
        return rc == SQLITE_OK;
    };
    bool ok = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
              prepare(kSelect, select_) && prepare(kPutInt, putInt_) && prepare(kPutText, putText_);
    if (!ok) reason = sqlite3_errmsg(db);
    return ok;
}

void Store::useMemory(std::string_view reason) {
    close();
    persistent_ = false;
    log_.error("store: " + std::string(reason) + "; progress will not be kept this session");
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    db_.reset(raw);
    std::string unused;
    if (rc != SQLITE_OK || !prepareStatements(unused)) close();
}

void Store::close() {
    select_.reset();
    putInt_.reset();
    putText_.reset();
    db_.reset();
}

Store::Value Store::read(std::string_view key) const {
    Value value;
    sqlite3_stmt* stmt = select_.get();
    if (!stmt) return value;
    int rc = bindText(stmt, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_NULL) value.integer = sqlite3_column_int64(stmt, 0);
        if (sqlite3_column_type(stmt, 1) != SQLITE_NULL) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            value.text.emplace(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
        }
    } else if (rc != SQLITE_DONE) {
        log_.error("store: cannot read '" + std::string(key) + "': " + sqlite3_errmsg(db_.get()));
    }
    // Resetting ends the read transaction, which would otherwise keep the log from being checkpointed.
    sqlite3_reset(stmt);
    return value;
}

bool Store::eraseAllExcept(std::string_view keep) {
    sqlite3_stmt* stmt = nullptr;
    int rc = db_ ? sqlite3_prepare_v2(db_.get(), "DELETE FROM kv WHERE key <> ?1", -1, &stmt, nullptr)
                 : SQLITE_MISUSE;
    const Statement owned(stmt);
    if (rc == SQLITE_OK) rc = bindText(stmt, 1, keep);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        log_.error("store: cannot erase the progress: " +
                   std::string(db_ ? sqlite3_errmsg(db_.get()) : "no store is open"));
        return false;
    }
    return true;
}

bool Store::finishWrite(sqlite3_stmt* stmt, int rc, std::string_view key) {
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    const bool written = rc == SQLITE_DONE;
    if (!written) {
        std::string why = db_ ? sqlite3_errmsg(db_.get()) : "no store is open";
        log_.error("store: cannot save '" + std::string(key) + "': " + why);
        saveProblem_ = why;
    }
    if (stmt) sqlite3_reset(stmt);
    if (written && !persistent_) {
        // Held in memory; the reason was logged when the store opened.
        saveProblem_ = "progress is kept in memory only this session";
        return false;
    }
    if (written) saveProblem_.reset();
    return written;
}

int32_t Store::getInt(std::string_view key) const {
    std::optional<int64_t> stored = read(key).integer;
    return stored ? toInt32(*stored) : 0;
}

std::string Store::getText(std::string_view key, std::string_view fallback) const {
    std::optional<std::string> stored = read(key).text;
    return stored ? std::move(*stored) : std::string(fallback);
}

bool Store::setInt(std::string_view key, int32_t value) {
    sqlite3_stmt* stmt = putInt_.get();
    int rc = stmt ? bindText(stmt, 1, key) : SQLITE_MISUSE;
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmt, 2, value);
    return finishWrite(stmt, rc, key);
}

bool Store::setText(std::string_view key, std::string_view value) {
    sqlite3_stmt* stmt = putText_.get();
    int rc = stmt ? bindText(stmt, 1, key) : SQLITE_MISUSE;
    if (rc == SQLITE_OK) rc = bindText(stmt, 2, value);
    return finishWrite(stmt, rc, key);
}

std::optional<std::string> Store::describe(std::string_view key) const {
    Value value = read(key);
    if (value.integer) return std::to_string(toInt32(*value.integer));
    return value.text;
}

}  // namespace ic
