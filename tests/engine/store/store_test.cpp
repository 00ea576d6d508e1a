/*
 * Exercises ic::Store against real SQLite files in a scratch folder. Where persistence matters, a
 * test writes through one Store in an inner scope, lets its destructor close the database, and
 * opens a second Store on the same folder, so the values read back come from disk. The fixture's
 * log is a second channel of evidence: ordinary use must leave it empty, while a damaged, busy or
 * unusable file must leave exactly one line. Scenarios that kill or cripple the process run in a
 * forked child through EXPECT_EXIT, and the parent then opens what the child left behind.
 */
#include "engine/store/store.hpp"
#include "tests/support/scratch.hpp"

#include "engine/core/log.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A file that cannot be opened reads as an empty string instead of failing, so comparing the
// result with text that is not empty also proves that the file exists.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the caller's next line opens it. The parent folder must already exist.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky, so a
// private file compares equal to exactly 0600. A failed stat records a test failure and returns 0
// from the zeroed struct.
unsigned modeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

using ic::test::EnvGuard;

// GoogleTest builds a new fixture object for each test, so no test sees the files or log lines of
// another.
class StoreTest : public testing::Test {
protected:
    StoreTest() {
        // mkdtemp replaces the X's in place, so it needs a writable buffer that outlives the call:
        // a named string, not a temporary.
        std::string pattern = (fs::temp_directory_path() / "ic_store_XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
    }
    // Runs after the test body has ended, so the stores declared there have closed their files
    // before the tree is removed.
    ~StoreTest() override { fs::remove_all(root_); }

    // The store's directory; it does not exist until a store creates it.
    fs::path dir() const { return root_ / "save"; }
    // Must be the name the store itself uses: tests damage, lock and chmod this path behind the
    // store's back.
    fs::path file() const { return dir() / "progress.sqlite3"; }

    // Databases the store moved aside, without their companion files.
    std::vector<fs::path> brokenFiles() const {
        // Iterating throws when the folder does not exist, so call this after something has
        // created dir().
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir())) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("progress.sqlite3.broken-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm"))
                found.push_back(entry.path());
        }
        // Directory order is unspecified; callers check the number of entries before they use the
        // first one.
        return found;
    }

    // Lies one level above dir(), so the store has to create its own folder and tests can put
    // other files beside it.
    fs::path root_;
    // Every store a test opens in this process with log_ adds to the same lines, so a count covers
    // the test so far, not just the latest store.
    ic::Log log_;
};

using StoreDeathTest = StoreTest;

// getInt has a fixed default of 0, and getText returns what the caller passes. Only describe can
// tell a missing key from a stored 0 or a stored text equal to the fallback.
TEST_F(StoreTest, MissingKeysGiveDefaults) {
    ic::Store store(dir(), log_);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.getInt("never"), 0);
    EXPECT_EQ(store.getText("never", "fallback"), "fallback");
    EXPECT_EQ(store.describe("never"), std::nullopt);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, ValuesRoundTripAndSurviveReopening) {
    // Both ends of the int32_t range, to catch narrowing or a lost sign on the way through the
    // database.
    const std::vector<std::pair<std::string, int32_t>> ints = {
        {"zero", 0},
        {"negative", -1},
        {"lowest", std::numeric_limits<int32_t>::min()},
        {"highest", std::numeric_limits<int32_t>::max()},
    };
    // The s suffix gives the last text its full 12 bytes; as a plain literal it would end at the
    // nul, after 6. The utf8 literal is split because a hex escape takes every hex digit that
    // follows: joined, \x9f and the letter e would be read as one escape.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"empty", ""},
        {"line break", "first\nsecond"},
        {"utf8",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x9c\x93"},
        {"embedded nul", "before\0after"s},
    };
    {
        ic::Store store(dir(), log_);
        for (const auto& [key, value] : ints) store.setInt(key, value);
        for (const auto& [key, value] : texts) store.setText(key, value);
        store.setText("empty view", std::string_view());  // no data pointer at all
    }
    // The first pass reads the file as the writer left it. The second opens it once more and adds
    // a write before reading.
    for (int pass = 0; pass < 2; ++pass) {
        ic::Store store(dir(), log_);
        if (pass == 1) store.setInt("unrelated", 7);  // a later write must not disturb earlier ones
        for (const auto& [key, value] : ints) EXPECT_EQ(store.getInt(key), value) << key;
        for (const auto& [key, value] : texts) EXPECT_EQ(store.getText(key, "fallback"), value) << key;
        // Getting "fallback" here would mean that a stored empty text is being treated as a
        // missing key.
        EXPECT_EQ(store.getText("empty view", "fallback"), "");
    }
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, CreatesMissingDirectoriesGivenAnyWay) {
    // The working directory belongs to the whole process: it is put back below, before the fixture
    // removes root_ and before other tests run.
    const fs::path here = fs::current_path();
    fs::current_path(root_);
    // A single relative name, a nested one with a trailing slash, an absolute path with two
    // missing levels, and a folder that already exists. The relative ones land under root_ because
    // of the change of directory above.
    const std::vector<fs::path> dirs = {"relative", "nested/relative/", root_ / "absolute" / "deeper", root_};
    for (const fs::path& dir : dirs) {
        {
            ic::Store store(dir, log_);
            EXPECT_TRUE(store.persistent()) << dir;
            store.setInt("miles", 9);
        }
        ic::Store store(dir, log_);
        EXPECT_EQ(store.getInt("miles"), 9) << dir;
    }
    fs::current_path(here);
    // The streamed part is evaluated only when the expectation fails, so lines()[0] is not reached
    // on an empty log.
    EXPECT_TRUE(log_.lines().empty()) << log_.lines()[0];
}

// One integer and one text are erased and one integer is kept. The result is checked twice: in the
// store that erased, and after reopening, where a change made only in memory would show.
TEST_F(StoreTest, EraseKeepsOnlyTheKeyAskedForAcrossReopening) {
    {
        ic::Store store(dir(), log_);
        store.setInt("Score", 2600);
        store.setText("car1", "bought");
        store.setInt("PrivacyPolicy", 1);
        ASSERT_TRUE(store.eraseAllExcept("PrivacyPolicy"));
        EXPECT_EQ(store.describe("Score"), std::nullopt);
    }
    ic::Store store(dir(), log_);
    EXPECT_EQ(store.getInt("Score"), 0);
    EXPECT_EQ(store.getText("car1", "unbought"), "unbought");
    EXPECT_EQ(store.getInt("PrivacyPolicy"), 1);
    store.setInt("Score", 5);  // writes still work afterwards
    EXPECT_EQ(store.getInt("Score"), 5);
}

// One key can hold an integer and a text at once, and setting one leaves the other alone. With
// both present describe gives the integer: "convoy" reads "north road" at first, then "12", while
// getText still returns the text.
TEST_F(StoreTest, IntegersAndTextsUnderOneKeyAreSeparate) {
    ic::Store store(dir(), log_);
    store.setText("convoy", "north road");
    EXPECT_EQ(store.getInt("convoy"), 0);
    EXPECT_EQ(store.describe("convoy"), "north road");

    store.setInt("convoy", 12);
    EXPECT_EQ(store.getText("convoy", "fallback"), "north road");
    EXPECT_EQ(store.getInt("convoy"), 12);
    EXPECT_EQ(store.describe("convoy"), "12");

    store.setInt("fuel", -40);
    EXPECT_EQ(store.getText("fuel", "fallback"), "fallback");
    EXPECT_EQ(store.describe("fuel"), "-40");
}

// Quotes, comment marks, LIKE wildcards, a parameter marker and the empty string must all act as
// plain key bytes. Every key gets both an integer and a text, so both write paths are covered.
TEST_F(StoreTest, KeysAreStoredLiterally) {
    const std::vector<std::string> keys = {
        "'; DROP TABLE kv; --", "\"quoted\"", "a' OR '1'='1", "%", "_", "", "with spaces", "?1",
    };
    {
        ic::Store store(dir(), log_);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Counting from 1 keeps each expected value different from the 0 that a missing key
            // gives.
            store.setInt(keys[i], static_cast<int32_t>(i + 1));
            store.setText(keys[i], "value of " + keys[i]);
        }
    }
    ic::Store store(dir(), log_);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store.getInt(keys[i]), static_cast<int32_t>(i + 1)) << keys[i];
        EXPECT_EQ(store.getText(keys[i], ""), "value of " + keys[i]) << keys[i];
    }
    // No key in the list is exactly "a". A nonzero answer would mean that a stored key had matched
    // more than its own text.
    EXPECT_EQ(store.getInt("a"), 0);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, FilesArePrivateWhateverTheUmask) {
    // With a umask of 0 nothing is taken away from the modes requested, so the modes seen below
    // are the store's own doing. The umask is shared by the process and is restored at the end.
    mode_t old = ::umask(0);
    {
        ic::Store store(dir(), log_);
        // Write first, so that the companion files exist when their modes are read.
        store.setInt("distance", 5);
        EXPECT_EQ(modeOf(dir()), 0700u);
        EXPECT_EQ(modeOf(file()), 0600u);
        // The write-ahead log and its index hold the same data while the store is open.
        EXPECT_EQ(modeOf(fs::path(file()) += "-wal"), 0600u);
        EXPECT_EQ(modeOf(fs::path(file()) += "-shm"), 0600u);
    }
    ::umask(old);
}

// A folder cannot be created below a regular file, whatever the user's rights, so this fails for
// root as well.
TEST_F(StoreTest, UnusableDirectoryFallsBackToMemory) {
    writeBytes(root_ / "plain-file", "x");
    ic::Store store(root_ / "plain-file" / "save", log_);
    EXPECT_FALSE(store.persistent());
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines()[0].find("plain-file"), std::string::npos) << log_.lines()[0];
    EXPECT_NE(log_.lines()[0].find("will not be kept"), std::string::npos) << log_.lines()[0];

    store.setInt("miles", 3);
    store.setText("name", "driver");
    EXPECT_EQ(store.getInt("miles"), 3);
    EXPECT_EQ(store.getText("name", ""), "driver");
    // The single line comes from opening the store; later writes to memory do not repeat it.
    EXPECT_EQ(log_.lines().size(), 1u);
}

TEST_F(StoreTest, BusyFileIsLeftInPlace) {
    {
        ic::Store store(dir(), log_);
        store.setInt("miles", 80);
    }
    // Another copy of the game holding the file: it is busy, not damaged.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // In write-ahead mode BEGIN EXCLUSIVE alone still lets other connections read. The exclusive
    // locking mode shuts them out until this connection closes.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK);
    {
        ic::Store store(dir(), log_);
        EXPECT_FALSE(store.persistent());
        // The fallback starts empty: the saved 80 is out of reach, and 0 is the default for a
        // missing key.
        EXPECT_EQ(store.getInt("miles"), 0);
    }
    // Closing rolls back the open transaction and releases the lock, so the store opened below can
    // use the file again.
    sqlite3_close(other);

    // Moving a busy file aside would take away progress that is perfectly good. The last store in
    // this test finds the 80 still in place.
    EXPECT_TRUE(brokenFiles().empty());
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines()[0].find(file().string()), std::string::npos) << log_.lines()[0];
    EXPECT_NE(log_.lines()[0].find("will not be kept"), std::string::npos) << log_.lines()[0];
    ic::Store store(dir(), log_);
    EXPECT_EQ(store.getInt("miles"), 80);
}

struct Damage {
    const char* name;
    // Called with the folder present and no store open on it; must leave the damaged database at
    // file.
    std::function<void(const fs::path& dir, const fs::path& file)> make;
    bool withWal;  // a write-ahead log lies beside the damaged file
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class StoreDamageTest : public StoreTest, public testing::WithParamInterface<Damage> {};

// The damaged bytes are copied before a store sees them, then compared with the file that was
// moved aside, so any attempt to repair or overwrite the original shows up as a difference.
TEST_P(StoreDamageTest, DamagedFileIsMovedAsideIntactAndReplaced) {
    // The damage functions write straight to the file, so the folder cannot be left for a store to
    // create.
    fs::create_directories(dir());
    GetParam().make(dir(), file());
    const std::string original = readBytes(file());
    const fs::path wal = fs::path(file()) += "-wal";
    if (GetParam().withWal) writeBytes(wal, "stray log bytes");
    log_.clear();

    {
        ic::Store store(dir(), log_);
        EXPECT_TRUE(store.persistent());
        // Shows that the replacement is a working database; the same value is read again after
        // reopening at the end.
        store.setInt("restarted", 1);
        EXPECT_EQ(store.getInt("restarted"), 1);
    }

    std::vector<fs::path> broken = brokenFiles();
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(readBytes(broken[0]), original);
    if (GetParam().withWal) {
        // The log must move together with its database and under the same new name. Left behind,
        // it would lie beside the fresh database, where SQLite looks for that file's own log.
        EXPECT_EQ(readBytes(fs::path(broken[0]) += "-wal"), "stray log bytes");
    }
    ASSERT_EQ(log_.lines().size(), 1u);
    // The trailing space matters: the new name begins with the old one, so without the space the
    // path of the moved file would satisfy this check too.
    EXPECT_NE(log_.lines()[0].find(file().string() + " "), std::string::npos) << log_.lines()[0];
    EXPECT_NE(log_.lines()[0].find(broken[0].string()), std::string::npos) << log_.lines()[0];

    ic::Store reopened(dir(), log_);
    EXPECT_EQ(reopened.getInt("restarted"), 1);
    // Still one line: the second opening finds a sound file and reports nothing.
    EXPECT_EQ(log_.lines().size(), 1u);
}

// The last argument turns each name into part of the test's name, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Damages, StoreDamageTest,
    testing::Values(
        Damage{"text", [](const fs::path&, const fs::path& file) { writeBytes(file, "not a database\n"); },
               false},
        Damage{"binary",
               [](const fs::path&, const fs::path& file) {
                   std::string bytes(8192, '\0');
                   // Steps through the bytes 0, 37, 74 and so on. 251 is prime, so each value from
                   // 0 to 250 appears once before the pattern repeats. The size is two pages of
                   // 4096, but the start is no SQLite header.
                   for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 % 251);
                   writeBytes(file, bytes);
               },
               false},
        Damage{"header_without_pages",
               [](const fs::path&, const fs::path& file) { writeBytes(file, "SQLite format 3\0"s); }, false},
        Damage{"garbage_with_log",
               [](const fs::path&, const fs::path& file) { writeBytes(file, "not a database either\n"); },
               true},
        Damage{"table_of_another_shape",
               [](const fs::path&, const fs::path& file) {
                   // This file is a sound database and would pass an integrity check; only the
                   // columns of kv are wrong. The store therefore has to look at the shape of its
                   // table as well.
                   sqlite3* db = nullptr;
                   sqlite3_open(file.c_str(), &db);
                   sqlite3_exec(db, "CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2)", nullptr, nullptr,
                                nullptr);
                   sqlite3_close(db);
               },
               false},
        Damage{"overwritten_page",
               [](const fs::path& dir, const fs::path& file) {
                   {
                       // A log of its own keeps this setup store's messages apart from those the
                       // test counts. The inner scope closes the store, which brings the data into
                       // the main file before it is read as bytes.
                       ic::Log quiet;
                       ic::Store store(dir, quiet);
                       for (int i = 0; i < 300; ++i) store.setText("key " + std::to_string(i), "some value");
                   }
                   // Page 2 is the root of the table: a valid header, but the data is gone.
                   std::string bytes = readBytes(file);
                   // At least 12288 bytes, so page 2 exists and is not the last one. A failed
                   // ASSERT leaves just this lambda, not the test that called it.
                   ASSERT_GE(bytes.size(), 3 * 4096u);
                   // Pages are numbered from 1, so page 2 covers bytes 4096 to 8191.
                   std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\xa5');
                   writeBytes(file, bytes);
               },
               false}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

// SIGKILL cannot be caught, so the child runs no destructor and flushes nothing. Both writes must
// already have left the process when the setters return. The empty log at the end shows that
// opening after such a death is not reported as damage.
TEST_F(StoreDeathTest, WriteSurvivesBeingKilledRightAfter) {
    EXPECT_EXIT(
        {
            ic::Log childLog;
            ic::Store store(dir(), childLog);
            store.setInt("miles", 1234);
            store.setText("truck", "six-wheeler");
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");

    ic::Store store(dir(), log_);
    EXPECT_EQ(store.getInt("miles"), 1234);
    EXPECT_EQ(store.getText("truck", ""), "six-wheeler");
    EXPECT_TRUE(log_.lines().empty());
}

// The child caps file size at 64 KiB and then writes 1 MiB. SIGXFSZ is ignored, so the write fails
// with an error instead of ending the process. The child exits with 0 if the old text is still
// readable and exactly one line names the key; it prints its log to stderr because that is where
// EXPECT_EXIT looks for the expected message.
TEST_F(StoreDeathTest, FailedWriteKeepsOldValue) {
    // The child runs out of file space in the middle of a large write, as on a full disk.
    EXPECT_EXIT(
        {
            ic::Log childLog;
            ic::Store store(dir(), childLog);
            store.setText("name", "old");
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 64 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            store.setText("name", std::string(1 << 20, 'x'));
            bool kept = store.getText("name", "") == "old";
            bool oneLine =
                childLog.lines().size() == 1 && childLog.lines()[0].find("'name'") != std::string::npos;
            for (const auto& line : childLog.lines()) std::fprintf(stderr, "child log: %s\n", line.c_str());
            std::_Exit(kept && oneLine ? 0 : 1);
        },
        testing::ExitedWithCode(0), "child log: store: cannot save 'name'");

    // The limit applied to the child alone, so this store opens normally and shows what really
    // reached the file.
    ic::Store store(dir(), log_);
    EXPECT_EQ(store.getText("name", ""), "old");
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, AFileThatExistsIsMadePrivateWhenOpened) {
    {
        ic::Store store(dir(), log_);
        store.setInt("miles", 7);
    }
    ::chmod(file().c_str(), 0644);
    // Opening is enough to tighten the mode from 0644 to 0600; no write is needed, and the
    // contents stay as they were.
    ic::Store store(dir(), log_);
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(store.getInt("miles"), 7);
}

// A setter's result tells whether the value was saved, not whether it can be read: the store in
// memory returns false for 3 and still gives 3 back.
TEST_F(StoreTest, WritesSayWhetherTheyReachedTheDisk) {
    ic::Store store(dir(), log_);
    EXPECT_TRUE(store.setInt("miles", 3));
    EXPECT_TRUE(store.setText("truck", "six-wheeler"));
    EXPECT_EQ(store.saveProblem(), std::nullopt);

    writeBytes(root_ / "plain-file", "x");
    ic::Store memory(root_ / "plain-file" / "save", log_);
    EXPECT_FALSE(memory.setInt("miles", 3));
    EXPECT_EQ(memory.getInt("miles"), 3);
    EXPECT_NE(memory.saveProblem(), std::nullopt);
}

// How a store can lose the right to write: each case is set up in a child process, which then
// writes; nothing already saved may be lost and every failed write must say so.
struct Unwritable {
    const char* name;
    // Runs in the child after "miles" = 80 was saved and the store closed; returns false if the
    // case cannot be set up here.
    std::function<bool(const fs::path& dir, const fs::path& file)> prepare;
};

void PrintTo(const Unwritable& c, std::ostream* out) { *out << c.name; }

// A root user writes whatever the modes say: the child gives up root for an ordinary user first.
bool asOrdinaryUser(const fs::path& tree) {
    // Without root the file modes already apply, so there is nothing to give up.
    if (::geteuid() != 0) return true;
    constexpr uid_t kNobody = 65534;
    // Ownership is handed over while still root, since an ordinary user may not give files away.
    // The iterator does not visit the top folder itself, hence the separate call after the loop.
    for (const auto& entry : fs::recursive_directory_iterator(tree))
        (void)::chown(entry.path().c_str(), kNobody, kNobody);
    (void)::chown(tree.c_str(), kNobody, kNobody);
    // The group goes first: once the user ID has changed, the process may no longer change its
    // group. On false the child exits with 3, which fails the test.
    return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

class StoreUnwritableTest : public StoreTest, public testing::WithParamInterface<Unwritable> {};

// The child must still read the saved 80, then fail twice to store a 1 MiB text. It exits with 3
// if the case could not be set up and 1 if an expectation failed, so the two can be told apart.
TEST_P(StoreUnwritableTest, FailedWritesAreReportedAndSavedProgressStays) {
    {
        // This scope closes the store before the fork; an open SQLite connection must not be
        // carried into a child process.
        ic::Store store(dir(), log_);
        ASSERT_TRUE(store.setInt("miles", 80));
    }
    const Unwritable& c = GetParam();
    EXPECT_EXIT(
        {
            if (!c.prepare(dir(), file())) std::_Exit(3);
            ic::Log childLog;
            childLog.setEcho(false);
            ic::Store store(dir(), childLog);
            bool ok = store.getInt("miles") == 80;
            ok = ok && !store.setText("truck", std::string(1 << 20, 'x')) && store.saveProblem().has_value();
            // The next write tries again, and fails again, without throwing.
            ok = ok && !store.setText("truck", std::string(1 << 20, 'y')) && store.getInt("miles") == 80;
            for (const auto& line : childLog.lines()) std::fprintf(stderr, "child log: %s\n", line.c_str());
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "child log: store: cannot save 'truck'");

    ic::Store store(dir(), log_);
    EXPECT_EQ(store.getInt("miles"), 80);
    // Neither large text, the x's nor the y's, may show up, not even in part.
    EXPECT_EQ(store.getText("truck", "none"), "none");
}

INSTANTIATE_TEST_SUITE_P(Store, StoreUnwritableTest,
                         testing::Values(Unwritable{"full_disk",
                                                    [](const fs::path&, const fs::path&) {
                                                        // By default this signal ends the process; ignored,
                                                        // a write past the limit returns an error that the
                                                        // store can report.
                                                        std::signal(SIGXFSZ, SIG_IGN);
                                                        rlimit limit{};
                                                        ::getrlimit(RLIMIT_FSIZE, &limit);
                                                        // Lowers only the soft limit. 65536 bytes is far
                                                        // below the 1048576 of the text the test writes.
                                                        limit.rlim_cur = 64 * 1024;
                                                        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
                                                    }},
                                         Unwritable{"read_only_file",
                                                    [](const fs::path& dir, const fs::path& file) {
                                                        // The parent of dir is the scratch root, so the
                                                        // whole tree changes hands. The order matters: chmod
                                                        // then runs as the new owner, to whom mode 0400
                                                        // really applies.
                                                        return asOrdinaryUser(dir.parent_path()) &&
                                                               ::chmod(file.c_str(), 0400) == 0;
                                                    }},
                                         Unwritable{"read_only_folder",
                                                    [](const fs::path& dir, const fs::path&) {
                                                        // The database file itself stays writable, but no
                                                        // file can be created beside it, and write-ahead
                                                        // logging needs its two companion files there.
                                                        return asOrdinaryUser(dir.parent_path()) &&
                                                               ::chmod(dir.c_str(), 0500) == 0;
                                                    }}),
                         [](const testing::TestParamInfo<Unwritable>& info) { return info.param.name; });

TEST(StoreDataDirTest, FollowsXdgDataHome) {
    struct Case {
        // nullptr stands for a variable that is not set, as distinct from one set to an empty
        // string.
        const char* xdg;
        const char* expected;
    };
    // An absolute path is used, with or without a trailing slash. An unset, empty or relative
    // value falls back to the folder under HOME.
    const Case cases[] = {
        {"/srv/data", "/srv/data/iron-convoy"},
        {"/srv/data/", "/srv/data/iron-convoy"},
        {nullptr, "/home/driver/.local/share/iron-convoy"},
        {"", "/home/driver/.local/share/iron-convoy"},
        {"relative/data", "/home/driver/.local/share/iron-convoy"},
    };
    for (const Case& c : cases) {
        EnvGuard env;
        env.set("HOME", "/home/driver");
        env.set("XDG_DATA_HOME", c.xdg);
        // The conditional keeps a null pointer out of the output stream.
        EXPECT_EQ(ic::Store::defaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
