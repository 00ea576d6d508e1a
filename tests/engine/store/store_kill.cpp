// The kill test: runs the game's console, has it save progress as fast as it can, and kills it
// with SIGKILL at a random moment of the writes, again and again. After every kill the progress
// file must pass SQLite's integrity check and hold every write the game had answered "ok" to.
//
//   store-kill GAME TRIALS [SEED]
//
// Prints one line per failed trial and a summary; exits 1 when any trial failed.
// The game is started from the source root (it reads tests/content).

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Game {
    pid_t pid = -1;
    int in = -1;          // the game's standard input
    FILE* out = nullptr;  // its standard output
};

Game start(const std::string& game, const fs::path& profile) {
    int toGame[2], fromGame[2];
    if (::pipe(toGame) != 0 || ::pipe(fromGame) != 0) std::exit(2);
    Game g;
    g.pid = ::fork();
    if (g.pid == 0) {
        ::dup2(toGame[0], 0);
        ::dup2(fromGame[1], 1);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 2);
        ::close(toGame[1]);
        ::close(fromGame[0]);
        ::execl(game.c_str(), game.c_str(), "--headless", "--console", "--content", "tests/content",
                "--profile", profile.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(toGame[0]);
    ::close(fromGame[1]);
    g.in = toGame[1];
    g.out = ::fdopen(fromGame[0], "r");
    return g;
}

struct Check {
    bool ok = true;
    std::string why;
};

// Opens the file as the game would find it after the crash and checks it.
Check inspect(const fs::path& file, int acknowledged, int lastCounter) {
    sqlite3* db = nullptr;
    Check c;
    auto fail = [&](std::string why) {
        c = {false, std::move(why)};
        return c;
    };
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return acknowledged == 0 ? c : fail("cannot open the file");
    }
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close(db); }
    } closer{db};
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    std::string verdict = sqlite3_step(stmt) == SQLITE_ROW
                              ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                              : "no answer";
    sqlite3_finalize(stmt);
    if (verdict != "ok") return fail("integrity check: " + verdict);
    if (acknowledged == 0) return c;

    sqlite3_prepare_v2(db, "SELECT int_value FROM kv WHERE key = ?1", -1, &stmt, nullptr);
    auto value = [&](const std::string& key) -> long long {
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        return sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    };
    for (int i = 0; i < acknowledged && c.ok; ++i)
        if (value("kill.key" + std::to_string(i)) != i)
            fail("acknowledged write kill.key" + std::to_string(i) + " is missing");
    // The counter is overwritten by every write: it holds the last acknowledged value or a later one.
    if (c.ok && value("kill.counter") < lastCounter)
        fail("kill.counter is " + std::to_string(value("kill.counter")) + ", acknowledged " +
             std::to_string(lastCounter));
    sqlite3_finalize(stmt);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: store-kill GAME TRIALS [SEED]\n");
        return 2;
    }
    const std::string game = argv[1];
    const int trials = std::atoi(argv[2]);
    std::mt19937 random(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u);
    ::signal(SIGPIPE, SIG_IGN);

    char pattern[] = "/tmp/iron-convoy-kill-XXXXXX";
    if (!::mkdtemp(pattern)) return 2;
    const fs::path root = pattern;
    int failed = 0;
    long long totalAcknowledged = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const fs::path profile = root / std::to_string(trial);
        Game g = start(game, profile);
        // A kill after a random number of answers, and a random time into the next write.
        const int killAfter = std::uniform_int_distribution<int>(0, 40)(random);
        const int extraMicros = std::uniform_int_distribution<int>(0, 3000)(random);
        int acknowledged = 0, lastCounter = -1;
        char line[256];
        for (int i = 0;; ++i) {
            const std::string cmds = "pref-set kill.key" + std::to_string(i) + " " + std::to_string(i) +
                                     "\npref-set kill.counter " + std::to_string(i) + "\n";
            if (::write(g.in, cmds.data(), cmds.size()) < 0) break;
            if (i == killAfter) {
                std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
                break;
            }
            // Two answers per round; only "ok" acknowledges a write.
            bool bothOk = true;
            for (int k = 0; k < 2; ++k)
                bothOk = std::fgets(line, sizeof line, g.out) && std::string(line) == "ok\n" && bothOk;
            if (!bothOk) break;
            acknowledged = i + 1;
            lastCounter = i;
        }
        ::kill(g.pid, SIGKILL);
        int status = 0;
        ::waitpid(g.pid, &status, 0);
        ::close(g.in);
        std::fclose(g.out);
        totalAcknowledged += acknowledged;
        const Check c = inspect(profile / "progress.sqlite3", acknowledged, lastCounter);
        if (!c.ok) {
            ++failed;
            std::printf("trial %d (killed after %d acknowledged writes): %s\n", trial, acknowledged,
                        c.why.c_str());
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    std::printf("store-kill: %d trials, %lld acknowledged writes checked, %d failed\n", trials,
                totalAcknowledged, failed);
    return failed == 0 ? 0 : 1;
}
