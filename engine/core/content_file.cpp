/*
 * Checks content names, reads whole text files under a size cap and measures JSON nesting before
 * anything is parsed. The functions share no state: Engine::loadBuildList reads its file and scans
 * the depth before parsing, while Engine::loadSceneNow checks the name before it builds a path
 * from it. Each failure comes back with a text that can go straight to the log.
 */
#include "engine/core/content_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ic {

std::string contentNameProblem(std::string_view name) {
    // Cut at the first NUL, so that the message shows only the readable part of such a name.
    const std::string quoted = "'" + std::string(name.substr(0, name.find('\0'))) + "'";
    if (name.empty()) return "an empty name";
    if (name.find('\0') != std::string_view::npos) return quoted + " holds a NUL byte";
    if (name.front() == '/') return quoted + " is an absolute path; names are relative to the content folder";
    // Runs while start <= size so that a trailing slash is noticed: for 'a/' the second pass
    // starts at 2, finds an empty step and refuses the name.
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view step = name.substr(start, slash - start);
        if (step == "..") return quoted + " leaves the content folder";
        if (step.empty() || step == ".") return quoted + " has an empty or '.' step";
        start = slash + 1;
    }
    return {};
}

bool readTextFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = file.string() + ": " + why;
        return false;
    };
    // Opened without blocking, so that a named pipe is refused below instead of waiting for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asked of the open descriptor, so the answer is about the same file that is read below.
    if (::fstat(fd, &info) != 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return fail("is a folder, not a file");
    if (!S_ISREG(info.st_mode)) return fail("is not a regular file");
    if (static_cast<std::size_t>(info.st_size) > kMaxTextFileBytes)
        return fail("is larger than " + std::to_string(kMaxTextFileBytes >> 20) + " MiB");
    // Collected in a local string, so text stays untouched when reading fails halfway.
    std::string read;
    read.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 14];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
        if (got == 0) break;
        // The file grew while it was read.
        if (read.size() + static_cast<std::size_t>(got) > kMaxTextFileBytes)
            return fail("is larger than " + std::to_string(kMaxTextFileBytes >> 20) + " MiB");
        read.append(buffer, static_cast<std::size_t>(got));
    }
    text = std::move(read);
    return true;
}

std::optional<std::string> jsonTooDeep(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        }
        if (inString) {
            // Steps over the escaped character, so that an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 1, '[[' reaches depth 2 at i = 1 and gives 1:2.
            if (++depth > limit) return std::to_string(line) + ":" + std::to_string(i - lineStart + 1);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Closers at depth 0 are ignored; a negative depth would let later nesting slip past
            // the limit.
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace ic
