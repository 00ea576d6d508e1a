// Compares two PNGs of the same size pixel by pixel:
//   png_diff A B [TOLERANCE]
// Prints how many pixels differ by more than TOLERANCE (default 0) in any channel, the largest
// difference and the bounding box of the differing pixels (X, Y from the top-left corner).
// Exit 0 when none differ, 1 when some do, 2 when a file cannot be read or the sizes differ.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/image_file.hpp"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: png_diff A B [TOLERANCE]\n");
        return 2;
    }
    ic::Pixels a, b;
    std::string error;
    if (!ic::readPng(argv[1], a, error) || !ic::readPng(argv[2], b, error)) {
        std::fprintf(stderr, "png_diff: %s\n", error.c_str());
        return 2;
    }
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "png_diff: %dx%d against %dx%d\n", a.width, a.height, b.width, b.height);
        return 2;
    }
    const int tolerance = argc == 4 ? std::atoi(argv[3]) : 0;
    long differing = 0;
    int largest = 0, x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.rgba[at + c]) - int(b.rgba[at + c])));
            largest = std::max(largest, d);
            if (d <= tolerance) continue;
            ++differing;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    if (differing == 0) {
        std::printf("0 pixels differ (largest difference %d)\n", largest);
        return 0;
    }
    std::printf("%ld pixels differ (largest difference %d), within %d,%d to %d,%d\n", differing, largest, x0,
                y0, x1, y1);
    return 1;
}
