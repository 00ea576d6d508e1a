#pragma once
// Triangle meshes of the procedural primitives, in the sizes mesh_renderer.hpp gives.
// Front faces wind counter-clockwise as seen on screen from outside.

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace ic {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// How finely round shapes are divided: near the camera, far off, and a few pixels across.
enum class ShapeDetail : std::uint8_t { Near, Far, Tiny };
inline constexpr int kShapeDetailCount = 3;

MeshData makeShape(Shape shape, ShapeDetail detail = ShapeDetail::Near);
// A flat 1 x 1 grid on XZ facing up, `cellsX` by `cellsZ` cells (water moves its vertices).
MeshData makeGrid(int cellsX, int cellsZ);
// The sky's dome: unit directions all round, in rings that crowd towards the horizon, where the
// sky's colour changes fastest.
MeshData makeSkyDome();

}  // namespace ic
