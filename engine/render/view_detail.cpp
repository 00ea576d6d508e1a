/*
 * Works out from matrices and bounding spheres what a view can leave out or draw coarsely.
 * frustumOf() gives the planes that sphereInside() and waterCells() test, and screenScale() gives
 * the pixel scale by which shapeDetail() and waterCells() choose a detail level. The functions
 * keep no state between calls.
 */
#include "engine/render/view_detail.hpp"

#include <algorithm>
#include <cmath>

namespace ic {

Frustum frustumOf(const glm::mat4& m) {
    // glm stores columns, so m[column][row] gathers a row here. A point is inside where -w <= x <=
    // w, which gives the planes r3 + r0 and r3 - r0, and likewise for y and z.
    const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    return {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool sphereInside(const Frustum& f, const Vec3& centre, float radius) {
    // The planes are not normalised, so the radius is multiplied by the normal's length instead. A
    // sphere near a corner can pass although it is outside.
    for (const glm::vec4& p : f)
        if (glm::dot(Vec3(p), centre) + p.w < -radius * glm::length(Vec3(p))) return false;
    return true;
}

float boundingRadius(Shape shape, const glm::mat4& m) {
    const float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    return scale * (shape == Shape::Capsule ? 1.23f : 0.87f);
}

ScreenScale screenScale(const glm::mat4& projection, int viewportHeight) {
    // A perspective projection puts the view depth into w; an orthographic one keeps w at 1.
    return {projection[1][1] * static_cast<float>(viewportHeight) * 0.5f, projection[3][3] == 0};
}

std::optional<ShapeDetail> shapeDetail(float radius, float distance, const ScreenScale& screen) {
    if (screen.pixels > 0) {
        const float pixels = screen.of(radius, std::max(distance, 1e-3f));
        if (pixels < kUnseenPixels) return std::nullopt;
        if (pixels < kTinyPixels) return ShapeDetail::Tiny;
    }
    return distance - radius > kFarDetail ? ShapeDetail::Far : ShapeDetail::Near;
}

bool outsideShadowMap(const glm::mat4& lightViewProj, const Vec3& centre, float radius) {
    const glm::vec4 p = lightViewProj * glm::vec4(centre, 1);
    // Orthographic, alike in x and y: the length of a row is the scale of a metre.
    const float r = radius * glm::length(Vec3(lightViewProj[0][0], lightViewProj[1][0], lightViewProj[2][0]));
    return std::abs(p.x) - r > 1 || std::abs(p.y) - r > 1;
}

std::optional<WaterCells> waterCells(const Frustum& f, const glm::mat4& model, float wave, const Vec3& eye,
                                     const ScreenScale& screen) {
    std::array<Vec3, 8> corners;
    // The three bits of i pick the x side, the z side and the wave's crest or trough.
    for (int i = 0; i < 8; ++i)
        corners[i] = Vec3(model * glm::vec4(i & 1 ? 0.5f : -0.5f, 0, i & 2 ? 0.5f : -0.5f, 1)) +
                     Vec3(0, i & 4 ? wave : -wave, 0);
    for (const glm::vec4& p : f)
        if (std::all_of(corners.begin(), corners.end(),
                        [&](const Vec3& c) { return glm::dot(Vec3(p), c) + p.w < 0; }))
            return std::nullopt;
    // The nearest point of the surface to the eye, and each side's cells seen from there.
    const glm::vec4 local = glm::inverse(model) * glm::vec4(eye, 1);
    const Vec3 nearest(model *
                       glm::vec4(std::clamp(local.x, -0.5f, 0.5f), 0, std::clamp(local.z, -0.5f, 0.5f), 1));
    const float distance = std::max(glm::distance(nearest, eye), 1.0f);
    auto cells = [&](float side) {
        // Tries the coarsest grid first: with 360 pixels per unit in perspective, a side of 10 at
        // distance 10 gives 60 pixels for 6 cells and 22.5 for 16, so index 1 is taken.
        for (std::size_t g = kWaterCells.size() - 1; g > 0; --g)
            if (screen.of(side / static_cast<float>(kWaterCells[g]), distance) <= kWaterCellPixels) return g;
        return std::size_t{0};
    };
    return WaterCells{cells(glm::length(Vec3(model[0]))), cells(glm::length(Vec3(model[2])))};
}

}  // namespace ic
