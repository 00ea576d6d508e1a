// Checks pixels of a PNG loosely:
//   png_probe FILE NAME X Y R G B TOLERANCE [NAME X Y R G B TOLERANCE ...]
// X, Y from the top-left corner; exit 1 naming every pixel off by more than TOLERANCE
// in any channel, 2 when the file cannot be read.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/image_file.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || (argc - 2) % 7 != 0) {
        std::fprintf(stderr, "usage: png_probe FILE [NAME X Y R G B TOLERANCE]...\n");
        return 2;
    }
    ic::Pixels png;
    std::string error;
    if (!ic::readPng(argv[1], png, error)) {
        std::fprintf(stderr, "png_probe: %s\n", error.c_str());
        return 2;
    }
    int failures = 0;
    for (int i = 2; i + 6 < argc; i += 7) {
        const char* name = argv[i];
        const int x = std::atoi(argv[i + 1]), y = std::atoi(argv[i + 2]);
        const int want[3] = {std::atoi(argv[i + 3]), std::atoi(argv[i + 4]), std::atoi(argv[i + 5])};
        const int tolerance = std::atoi(argv[i + 6]);
        if (x < 0 || y < 0 || x >= png.width || y >= png.height) {
            std::fprintf(stderr, "%s: (%d, %d) is outside the %dx%d image\n", name, x, y, png.width,
                         png.height);
            ++failures;
            continue;
        }
        const std::uint8_t* p = &png.rgba[(static_cast<std::size_t>(y) * png.width + x) * 4];
        bool ok = true;
        for (int c = 0; c < 3; ++c) ok = ok && std::abs(p[c] - want[c]) <= tolerance;
        std::printf("%s at (%d, %d): %d %d %d, expected %d %d %d within %d: %s\n", name, x, y, p[0], p[1],
                    p[2], want[0], want[1], want[2], tolerance, ok ? "ok" : "WRONG");
        if (!ok) ++failures;
    }
    return failures ? 1 : 0;
}
