// How much of a rectangle changed between two pictures of the same size:
//   png_change A B X0 Y0 X1 Y1 MIN MAX
// the share of pixels in [X0, X1) x [Y0, Y1) (from the top-left corner) whose colour differs
// by more than 24 in any channel; exit 0 when it lies in [MIN, MAX], 1 when not, 2 when a
// file cannot be read or the pictures or the rectangle do not fit.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/image_file.hpp"

int main(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(stderr, "usage: png_change A B X0 Y0 X1 Y1 MIN MAX\n");
        return 2;
    }
    ic::Pixels a, b;
    std::string error;
    if (!ic::readPng(argv[1], a, error) || !ic::readPng(argv[2], b, error)) {
        std::fprintf(stderr, "png_change: %s\n", error.c_str());
        return 2;
    }
    const int x0 = std::atoi(argv[3]), y0 = std::atoi(argv[4]), x1 = std::atoi(argv[5]),
              y1 = std::atoi(argv[6]);
    const double low = std::atof(argv[7]), high = std::atof(argv[8]);
    if (a.width != b.width || a.height != b.height || x0 < 0 || y0 < 0 || x1 > a.width || y1 > a.height ||
        x0 >= x1 || y0 >= y1) {
        std::fprintf(stderr, "png_change: %dx%d and %dx%d pictures, rectangle %d,%d-%d,%d\n", a.width,
                     a.height, b.width, b.height, x0, y0, x1, y1);
        return 2;
    }
    long changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 24) {
                    ++changed;
                    break;
                }
        }
    const double share = static_cast<double>(changed) / (static_cast<double>(x1 - x0) * (y1 - y0));
    const bool ok = share >= low && share <= high;
    std::printf("%s -> %s in %d,%d-%d,%d: %.4f of the pixels changed, expected %g to %g: %s\n", argv[1],
                argv[2], x0, y0, x1, y1, share, low, high, ok ? "ok" : "WRONG");
    return ok ? 0 : 1;
}
