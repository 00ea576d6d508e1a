#pragma once
// A height-field surface the renderer draws: the "heightfield" Collider on the same object, so
// the ground seen is exactly the ground driven on (same grid, same split of each cell). Normals
// are smooth (from the neighbouring heights); vertex colours run from `color` at the grid's lowest
// height to `topColor` at its highest, steep parts lean towards `slopeColor`, and `variation` adds a
// fixed speckle that fades out towards the foot, so a patch whose edge lies at the ground's height
// meets a ground of `color` without a seam.
//
//   { "type": "Collider", "shape": "heightfield", "rows": 20, "columns": 20, "cellSize": 3,
//     "heights": [...] },
//   { "type": "Terrain", "color": "#6d8a43", "topColor": "#5f7a3a", "dropFloor": true }

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/render/primitives.hpp"

namespace ic {

// A drawable surface in its object's frame, one colour per vertex.
struct TerrainMesh {
    std::vector<MeshVertex> vertices;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    Vec3 centre{0};  // of the sphere around every vertex
    float radius = 0;
};

class Terrain : public Component {
public:
    Color color{0.43f, 0.54f, 0.26f, 1};
    Color topColor{0.37f, 0.48f, 0.23f, 1};
    Color slopeColor{0.45f, 0.42f, 0.3f, 1};
    // Brightness speckle per vertex, a fraction of the colour (0 to 0.5).
    float variation = 0.05f;
    // Leaves out the triangles lying flat at the grid's lowest height: a patch on flat ground,
    // which draws that floor already.
    bool dropFloor = false;

    static void describe(Describe<Terrain>& d);
    std::optional<FieldProblem> loadProblem() const;
    void onEnable() override;

    // The height field of the Collider on this object as a mesh; empty without one.
    TerrainMesh mesh() const;
    // Changes every time it is enabled: a drawer holding its mesh builds it again.
    std::uint64_t serial() const { return serial_; }

private:
    std::uint64_t serial_ = 0;
};

// `heights`: rows x columns, row-major with rows along Z, `cellSize` apart and centred on the
// origin, as the heightfield Collider reads them. Each cell is split along the diagonal from
// (x + 1, z) to (x, z + 1), as the physics splits it. Empty for a grid that does not fit.
TerrainMesh makeTerrainMesh(int rows, int columns, float cellSize, std::span<const float> heights,
                            const Terrain& look);

}  // namespace ic
