#pragma once
// Diagnostic log: every line goes to a buffer that the console reads through a cursor,
// and to standard error when the program asks for that (the game does; tests and
// benchmarks keep it quiet).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ic {

class Log {
public:
    // Writes one line. Lines never contain a newline; embedded ones are kept as-is.
    void write(std::string_view line);
    // An error line: same buffer, prefixed with "error: " on standard error only.
    void error(std::string_view line);

    const std::vector<std::string>& lines() const { return lines_; }

    // Lines written since the cursor; the console's `log` and `expect-log` use it.
    std::size_t cursor() const { return cursor_; }
    void setCursor(std::size_t cursor) { cursor_ = cursor; }
    void clear();

    // When true, every line is also written to standard error.
    void setEcho(bool echo) { echo_ = echo; }

private:
    std::vector<std::string> lines_;
    std::size_t cursor_ = 0;
    bool echo_ = false;
};

}  // namespace ic
