#pragma once
// Opens web addresses in the player's browser.
//
// Only http and https addresses are opened, so that text from settings or content can never name a local
// file or a script. The address goes to xdg-open as one argument, never through a shell, and the game does
// not wait for it: launchers that have finished are reaped on later calls and on destruction.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace ic {

class Log;

class Browser {
public:
    // With `launch` false (headless runs, tests) addresses are only recorded.
    Browser(Log& log, bool launch);
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // Accepts an http:// or https:// address (scheme in any case) with a host, written in printable ASCII
    // without spaces. Anything else is refused: one error line naming it, nothing recorded, false.
    // An accepted address is recorded and, when launching, handed to xdg-open; false if that cannot be
    // started (one error line).
    bool open(std::string_view url);

    // Every accepted address, in order.
    const std::vector<std::string>& opened() const { return opened_; }

private:
    void reap();

    Log& log_;
    bool launch_;
    std::vector<std::string> opened_;
    std::vector<pid_t> launchers_;
};

}  // namespace ic
