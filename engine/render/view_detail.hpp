#pragma once
// What a view draws of each solid and how finely: the frustum test, the mesh detail by distance
// and by size on screen, whether the shadow map reaches a solid, and the grid a water surface
// gets. Plain geometry, without GL, so that the renderer's choices can be checked headless.

#include <array>
#include <cstddef>
#include <optional>

#include <glm/mat4x4.hpp>

#include "engine/core/math.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/primitives.hpp"

namespace ic {

// The six planes of a view-projection's frustum, normals inwards (not normalised).
using Frustum = std::array<glm::vec4, 6>;
Frustum frustumOf(const glm::mat4& viewProj);
bool sphereInside(const Frustum& frustum, const Vec3& centre, float radius);
// Radius of the sphere around a shape under a model matrix.
float boundingRadius(Shape shape, const glm::mat4& model);

// How large things show in a view: the pixels on screen of a unit radius, at unit distance in a
// perspective view (at any distance in an orthographic one). `pixels` 0: no size on screen (the
// shadow maps, where detail goes by distance alone).
struct ScreenScale {
    float pixels = 0;
    bool perspective = true;
    // The radius on screen, in pixels, of a sphere at `distance` from the eye.
    float of(float radius, float distance) const {
        return perspective ? radius * pixels / distance : radius * pixels;
    }
};
// For a projection drawn `viewportHeight` pixels high.
ScreenScale screenScale(const glm::mat4& projection, int viewportHeight);

// Beyond this distance from the eye round shapes get the coarse meshes.
inline constexpr float kFarDetail = 35;
// Below this radius on screen, in pixels, the coarsest; below the second, none at all (they fall
// between pixel centres, and their triangles would cost a software rasteriser as much as large ones).
inline constexpr float kTinyPixels = 4;
inline constexpr float kUnseenPixels = 0.35f;

// The mesh detail of a solid of bounding `radius` at `distance` from the eye, or nothing when it
// is too small on screen to draw.
std::optional<ShapeDetail> shapeDetail(float radius, float distance, const ScreenScale& screen);

// Whether a sphere lies wholly beside an orthographic shadow map's square, where the lit shader
// reads the map's clear edge: lit, as without a lookup.
bool outsideShadowMap(const glm::mat4& lightViewProj, const Vec3& centre, float radius);

// Cells along each side of the water grids, fine to coarse (the waves move their vertices).
inline constexpr std::array<int, 3> kWaterCells{48, 16, 6};
// Along each side a surface gets the coarsest count whose cells, where the surface is nearest to
// the eye, stay within this many pixels on screen, else the finest.
inline constexpr float kWaterCellPixels = 24;
struct WaterCells {
    std::size_t x = 0, z = 0;  // indices into kWaterCells
};
// The grid of a surface (the unit square on XZ under `model`, its waves `wave` high) in a view,
// or nothing when it lies wholly outside one side of the frustum.
std::optional<WaterCells> waterCells(const Frustum& frustum, const glm::mat4& model, float wave,
                                     const Vec3& eye, const ScreenScale& screen);

}  // namespace ic
