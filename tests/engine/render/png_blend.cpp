// Counts the pixels of an area that blend two colours, as a smoothed edge between them shows:
//   png_blend FILE X0 Y0 X1 Y1 R1 G1 B1 R2 G2 B2 TOLERANCE MIN_PIXELS
// A pixel counts when it lies within TOLERANCE (every channel) of a mix of the two colours
// with between a quarter and three quarters of the second. X, Y from the top-left corner (the
// area includes both corners). Exit 0 when at least MIN_PIXELS count, 1 when fewer do (printing
// how many), 2 when the file cannot be read or the area is outside it.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/render/image_file.hpp"

int main(int argc, char** argv) {
    if (argc != 14) {
        std::fprintf(stderr, "usage: png_blend FILE X0 Y0 X1 Y1 R1 G1 B1 R2 G2 B2 TOLERANCE MIN_PIXELS\n");
        return 2;
    }
    ic::Pixels png;
    std::string error;
    if (!ic::readPng(argv[1], png, error)) {
        std::fprintf(stderr, "png_blend: %s\n", error.c_str());
        return 2;
    }
    int v[12];
    for (int i = 0; i < 12; ++i) v[i] = std::atoi(argv[i + 2]);
    const int x0 = v[0], y0 = v[1], x1 = v[2], y1 = v[3], tolerance = v[10], wanted = v[11];
    if (x0 < 0 || y0 < 0 || x1 >= png.width || y1 >= png.height || x0 > x1 || y0 > y1) {
        std::fprintf(stderr, "png_blend: the area is outside the %dx%d image\n", png.width, png.height);
        return 2;
    }
    const float a[3] = {float(v[4]), float(v[5]), float(v[6])};
    const float d[3] = {float(v[7] - v[4]), float(v[8] - v[5]), float(v[9] - v[6])};
    const float length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (length2 == 0) {
        std::fprintf(stderr, "png_blend: the two colours are the same\n");
        return 2;
    }
    int found = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const std::uint8_t* p = &png.rgba[(static_cast<std::size_t>(y) * png.width + x) * 4];
            // The nearest mix: the pixel projected onto the line from the first colour to the second.
            float t = 0;
            for (int c = 0; c < 3; ++c) t += (p[c] - a[c]) * d[c];
            t /= length2;
            if (t < 0.25f || t > 0.75f) continue;
            bool near = true;
            for (int c = 0; c < 3; ++c) near = near && std::abs(p[c] - (a[c] + t * d[c])) <= tolerance;
            found += near;
        }
    std::printf("%d pixels blending %d %d %d and %d %d %d within %d in (%d, %d)-(%d, %d), %d wanted\n", found,
                v[4], v[5], v[6], v[7], v[8], v[9], tolerance, x0, y0, x1, y1, wanted);
    return found >= wanted ? 0 : 1;
}
