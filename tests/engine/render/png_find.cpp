// Finds a colour in an area of a PNG, wherever it lands there:
//   png_find FILE X0 Y0 X1 Y1 R G B TOLERANCE MIN_PIXELS
// X, Y from the top-left corner (the area includes both corners). Exit 0 when at least
// MIN_PIXELS pixels are within TOLERANCE of the colour in every channel, 1 when fewer are
// (printing how many), 2 when the file cannot be read or the area is outside it.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/image_file.hpp"

int main(int argc, char** argv) {
    if (argc != 11) {
        std::fprintf(stderr, "usage: png_find FILE X0 Y0 X1 Y1 R G B TOLERANCE MIN_PIXELS\n");
        return 2;
    }
    ic::Pixels png;
    std::string error;
    if (!ic::readPng(argv[1], png, error)) {
        std::fprintf(stderr, "png_find: %s\n", error.c_str());
        return 2;
    }
    int v[9];
    for (int i = 0; i < 9; ++i) v[i] = std::atoi(argv[i + 2]);
    const int x0 = v[0], y0 = v[1], x1 = v[2], y1 = v[3], tolerance = v[7], wanted = v[8];
    if (x0 < 0 || y0 < 0 || x1 >= png.width || y1 >= png.height || x0 > x1 || y0 > y1) {
        std::fprintf(stderr, "png_find: the area is outside the %dx%d image\n", png.width, png.height);
        return 2;
    }
    int found = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const std::uint8_t* p = &png.rgba[(static_cast<std::size_t>(y) * png.width + x) * 4];
            bool ok = true;
            for (int c = 0; c < 3; ++c) ok = ok && std::abs(p[c] - v[4 + c]) <= tolerance;
            found += ok;
        }
    std::printf("%d pixels of %d %d %d within %d in (%d, %d)-(%d, %d), %d wanted\n", found, v[4], v[5], v[6],
                tolerance, x0, y0, x1, y1, wanted);
    return found >= wanted ? 0 : 1;
}
