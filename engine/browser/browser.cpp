#include "engine/browser/browser.hpp"

#include "engine/core/log.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

namespace ic {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

// Why `url` may not be opened; nullopt when it may.
std::optional<std::string_view> refusal(std::string_view url) {
    // Printable ASCII only: no way to smuggle a line break, a terminal escape or a look-alike character.
    bool printable = std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < '\x7f'; });
    if (!printable) return "it contains a space, a control character or a character outside printable ASCII";
    std::string_view rest;
    if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return "only http and https addresses are opened";

    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (std::size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    if (host.starts_with('[')) {
        std::size_t close = host.find(']');
        host = close == std::string_view::npos ? std::string_view() : host.substr(1, close - 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return "it has no host";
    return std::nullopt;
}

// `text` as it can stand in one log line: anything unprintable escaped, and not too long.
std::string shown(std::string_view text) {
    constexpr std::size_t kLongest = 200;
    std::string out;
    for (unsigned char c : text.substr(0, kLongest)) {
        if (c >= ' ' && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    if (text.size() > kLongest) out += "...";
    return '"' + out + '"';
}

}  // namespace

Browser::Browser(Log& log, bool launch) : log_(log), launch_(launch) {}

Browser::~Browser() { reap(); }

bool Browser::open(std::string_view url) {
    reap();
    if (std::optional<std::string_view> why = refusal(url)) {
        log_.error("browser: refused to open " + shown(url) + ": " + std::string(*why));
        return false;
    }
    opened_.emplace_back(url);
    if (!launch_) return true;

    std::string address(url);
    char program[] = "xdg-open";
    char* argv[] = {program, address.data(), nullptr};
    // The launcher starts with default signal handling, whatever the game ignores or blocks, and in its
    // own process group, so that stopping the game from its terminal does not close the browser.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program, nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        log_.error("browser: cannot start xdg-open for " + shown(url) + ": " + std::strerror(rc));
        return false;
    }
    launchers_.push_back(pid);
    return true;
}

void Browser::reap() {
    std::erase_if(launchers_, [](pid_t pid) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        // ECHILD: someone else reaped it, or the game ignores SIGCHLD and the system did.
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

}  // namespace ic
