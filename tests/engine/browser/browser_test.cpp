/*
 * Checks which addresses the game will open in a web browser and how it hands them over. Each
 * address is first judged by its text; a refused one is logged on a single line and not recorded.
 * An accepted one is recorded and, when the Browser is built with true, passed to xdg-open as a
 * child process. The launch tests put a small script in place of xdg-open and watch it through a
 * pipe and the process wait calls, so they rely on the test process having no other children.
 */
#include "engine/browser/browser.hpp"

#include "engine/core/log.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct Address {
    // A std::string, so that an address with a zero byte in the middle keeps its full length.
    std::string url;
    bool accepted;
};

class BrowserTest : public testing::Test {
protected:
    ic::Log log_;
};

TEST_F(BrowserTest, AcceptsOnlyWebAddressesWithAHost) {
    // The scheme must be http or https in either case, followed by // and a host that is not
    // empty: a port, a user name or a pair of brackets alone is not enough. Spaces, control
    // characters, the zero byte and bytes outside ASCII are refused anywhere. Shell characters
    // such as ; and $ are accepted, because no shell reads the address.
    const Address cases[] = {
        {"https://ironconvoy.example/privacy", true},
        {"http://ok.example", true},
        {"HTTPS://ok.example/x", true},
        {"hTtP://ok.example:8080/a?b=c#d", true},
        {"https://driver@ok.example/", true},
        {"https://[::1]:8443/", true},
        {"https://ok.example/a;rm$IFS-rf$IFS~", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://ok.example/", false},
        {"mailto:driver@ok.example", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443/", false},
        {"https://driver@/", false},
        {"https://[]/", false},
        {"https:ok.example", false},
        {"//ok.example/", false},
        {"httpsx://ok.example", false},
        {" https://ok.example", false},
        {"http://a b", false},
        {"https://ok.example/ ;rm -rf ~", false},
        {"http://a\tb", false},
        {"https://ok.example/\n", false},
        {"https://ok.example/\x1b[2J", false},
        {"https://ok.example/\x7f", false},
        {"https://ok.example/\0hidden"s, false},
        {"https://\xc3\xb6k.example/", false},
    };
    for (const Address& c : cases) {
        // A new browser and an emptied log for each case, so the counts below belong to this
        // address alone.
        ic::Browser browser(log_, false);
        log_.clear();
        EXPECT_EQ(browser.open(c.url), c.accepted) << c.url;
        if (c.accepted) {
            EXPECT_EQ(browser.opened(), std::vector<std::string>{c.url}) << c.url;
            EXPECT_TRUE(log_.lines().empty()) << c.url;
        } else {
            EXPECT_TRUE(browser.opened().empty()) << c.url;
            EXPECT_EQ(log_.lines().size(), 1u) << c.url;
        }
    }
}

TEST_F(BrowserTest, RefusalNamesTheAddressOnOneLine) {
    // The x in the raw strings is needed because the text holds )", which would end a plain raw
    // string early. Control characters are expected as visible hex, so a newline becomes the four
    // characters \x0a.
    const std::pair<std::string, std::string> cases[] = {
        {"javascript:alert(1)", R"x("javascript:alert(1)")x"},
        {"https://ok.example/\nforged line", R"x("https://ok.example/\x0aforged line")x"},
        {"https://ok.example/\x1b[2J", R"x("https://ok.example/\x1b[2J")x"},
    };
    for (const auto& [url, shown] : cases) {
        ic::Browser browser(log_, false);
        log_.clear();
        browser.open(url);
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_NE(log_.lines()[0].find(shown), std::string::npos) << log_.lines()[0];
        // A raw newline could pass for a second log entry and a raw escape could drive the
        // terminal, so neither may reach the log.
        EXPECT_EQ(log_.lines()[0].find_first_of("\n\x1b"), std::string::npos) << log_.lines()[0];
    }
}

TEST_F(BrowserTest, HeadlessRecordsInOrderWithoutLaunching) {
    ic::Browser browser(log_, false);
    EXPECT_TRUE(browser.open("https://ironconvoy.example/get"));
    EXPECT_FALSE(browser.open("file:///etc/passwd"));
    EXPECT_TRUE(browser.open("https://ironconvoy.example/get"));
    EXPECT_TRUE(browser.open("http://ironconvoy.example/studio"));
    // The repeated address is kept twice and the refused one is left out.
    EXPECT_EQ(browser.opened(),
              (std::vector<std::string>{"https://ironconvoy.example/get", "https://ironconvoy.example/get",
                                        "http://ironconvoy.example/studio"}));
    int status = 0;
    // With no child at all, waitpid fails with ECHILD; a child still running would give 0. So this
    // shows nothing was launched.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Puts a stand-in xdg-open first on PATH; it writes its arguments to a file.
class BrowserLaunchTest : public BrowserTest {
protected:
    BrowserLaunchTest() {
        // Must be a modifiable string, because mkdtemp writes the chosen name over the X's in
        // place.
        std::string pattern = (fs::temp_directory_path() / "ic_browser_XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        fs::path launcher = root_ / "xdg-open";
        // The script writes the number of arguments and then each one on its own line, so an
        // address split in two would show.
        std::ofstream(launcher) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '"
                                << (root_ / "arguments").string() << "'\n";
        // Without the execute permission the search along PATH would not run the script.
        fs::permissions(launcher, fs::perms::owner_all);
        // Kept as an optional so that a PATH that was unset is unset again afterwards, not set to
        // an empty text.
        if (const char* path = std::getenv("PATH")) oldPath_ = path;
        ::setenv("PATH", (root_.string() + ":" + oldPath_.value_or("/usr/bin:/bin")).c_str(), 1);
    }
    ~BrowserLaunchTest() override {
        oldPath_ ? ::setenv("PATH", oldPath_->c_str(), 1) : ::unsetenv("PATH");
        fs::remove_all(root_);
    }

    // Reads the whole file, line ends included, so the test can compare it exactly.
    std::string arguments() const {
        std::ifstream in(root_ / "arguments");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root_;
    std::optional<std::string> oldPath_;
};

TEST_F(BrowserLaunchTest, AddressIsOneArgumentAndNeverRunByAShell) {
    // Through a shell, $IFS would split this and run touch after the semicolon.
    const std::string url = "https://ok.example/a;touch$IFS" + (root_ / "ran").string() + ";$(touch$IFS" +
                            (root_ / "ran2").string() + ")";
    {
        // The launcher holds the write end of this pipe until it exits, so end of file means it is done.
        int done[2];
        // Made before the launch so the child inherits the write end. This process must close its
        // own copy after launching, or the read below would wait forever.
        ASSERT_EQ(::pipe(done), 0);
        ic::Browser browser(log_, true);
        EXPECT_TRUE(browser.open(url));
        ::close(done[1]);
        char byte;
        // Nothing is ever written to the pipe. The read blocks until the last write end closes,
        // then returns 0.
        while (::read(done[0], &byte, 1) > 0) {
        }
        ::close(done[0]);

        siginfo_t info{};
        // The pipe closes slightly before the child can be waited for, so this waits for the exit
        // itself. WNOWAIT leaves the child to be reaped by the browser, which is what the end of
        // the test checks.
        ASSERT_EQ(::waitid(P_ALL, 0, &info, WEXITED | WNOWAIT), 0);  // exited, not yet reaped
        EXPECT_EQ(browser.opened(), std::vector<std::string>{url});
    }
    // One argument, equal to the address character for character.
    EXPECT_EQ(arguments(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(root_ / "ran"));
    EXPECT_FALSE(fs::exists(root_ / "ran2"));
    EXPECT_TRUE(log_.lines().empty());

    // The browser reaped its launcher: no zombie is left behind.
    int status = 0;
    // Checked after the block above has ended, so the browser's destructor has had its turn to
    // reap.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(BrowserLaunchTest, MissingLauncherIsOneError) {
    ::setenv("PATH", (root_ / "empty").string().c_str(), 1);
    // PATH now names only a folder that was never created, so neither the script nor a real
    // xdg-open can be found.
    ic::Browser browser(log_, true);
    EXPECT_FALSE(browser.open("https://ironconvoy.example/privacy"));
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines()[0].find("xdg-open"), std::string::npos) << log_.lines()[0];
    EXPECT_NE(log_.lines()[0].find("https://ironconvoy.example/privacy"), std::string::npos)
        << log_.lines()[0];
    // The address itself was fine, so it is recorded although open returned false. Only refused
    // addresses stay out of the list.
    EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://ironconvoy.example/privacy"});
}

}  // namespace
