/*
 * Turns the grid of a heightfield Collider into a coloured triangle mesh. Terrain::mesh finds the
 * Collider on its own object and hands its grid to makeTerrainMesh, which builds vertices with
 * normals and colours first, then indices, then the bounding sphere. The mesh is built afresh on
 * each call and not kept, so a holder compares serial() to learn when its copy is stale.
 */
#include "engine/render/terrain.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"

namespace ic {

namespace {

// Shared by all Terrains, so no two enables get the same serial; it starts at 1, leaving 0 for one
// never enabled.
std::atomic<std::uint64_t> nextSerial{1};

Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A fixed value in [-1, 1] per grid point: the speckle does not depend on anything but the point.
float speckle(int x, int z) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 16 bits map 0 to -1 and 65535 to 1.
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1;
}

const Collider* heightField(const Object& o) {
    const auto* c = o.get<Collider>();
    return c && c->shape == ColliderShape::HeightField ? c : nullptr;
}

}  // namespace

void Terrain::describe(Describe<Terrain>& d) {
    d.field("color", &Terrain::color).field("topColor", &Terrain::topColor);
    d.field("slopeColor", &Terrain::slopeColor).field("variation", &Terrain::variation);
    d.field("dropFloor", &Terrain::dropFloor).check(&Terrain::loadProblem);
}

std::optional<FieldProblem> Terrain::loadProblem() const {
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(variation >= 0 && variation <= 0.5f))
        return FieldProblem{"variation", "must be from 0 to 0.5, got " + formatFloat(variation)};
    return std::nullopt;
}

void Terrain::onEnable() {
    serial_ = nextSerial.fetch_add(1);
    // Only reported: the component stays enabled and mesh() returns an empty mesh.
    if (!heightField(object()))
        engine().log().error("Terrain on '" + object().path() +
                             "': its object has no heightfield Collider, so there is nothing to draw");
}

TerrainMesh Terrain::mesh() const {
    const Collider* c = heightField(object());
    if (!c) return {};
    return makeTerrainMesh(c->rows, c->columns, c->cellSize, c->heights, *this);
}

TerrainMesh makeTerrainMesh(int rows, int columns, float cellSize, std::span<const float> heights,
                            const Terrain& look) {
    TerrainMesh m;
    // The later code relies on this: two points per axis keep the slope divisors above zero, and
    // the size match keeps every index inside `heights`.
    if (rows < 2 || columns < 2 || !(cellSize > 0) ||
        heights.size() != static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns))
        return m;
    // Clamping lets the slope code ask for neighbours beyond the border, where it gets the border
    // point itself.
    auto at = [&](int x, int z) {
        return heights[static_cast<std::size_t>(std::clamp(z, 0, rows - 1)) * columns +
                       std::clamp(x, 0, columns - 1)];
    };
    const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    const float low = *lo, span = *hi - *lo;
    // With 20 columns 3 apart, x runs from -28.5 to 28.5.
    const float x0 = -(columns - 1) * 0.5f * cellSize, z0 = -(rows - 1) * 0.5f * cellSize;
    m.vertices.reserve(heights.size());
    m.colors.reserve(heights.size());
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x) {
            const float h = at(x, z);
            // Central differences inside, one-sided at the border.
            const float dx =
                (at(x + 1, z) - at(x - 1, z)) /
                (static_cast<float>(std::min(x + 1, columns - 1) - std::max(x - 1, 0)) * cellSize);
            const float dz = (at(x, z + 1) - at(x, z - 1)) /
                             (static_cast<float>(std::min(z + 1, rows - 1) - std::max(z - 1, 0)) * cellSize);
            const Vec3 normal = glm::normalize(Vec3(-dx, 1, -dz));
            m.vertices.push_back({{x0 + x * cellSize, h, z0 + z * cellSize}, normal});
            // A level grid has no span to divide by; it counts as all foot and takes plain
            // `color`.
            const float up = span > 0 ? (h - low) / span : 0;
            const float foot = smooth(0, 0.2f, up);
            Color c = mix(look.color, look.topColor, smooth(0.15f, 1, up));
            // 1 - normal.y is 0 on level ground and about 0.29 at 45 degrees, where `slopeColor`
            // has almost fully taken over.
            c = mix(c, look.slopeColor, smooth(0.05f, 0.3f, 1 - normal.y) * foot);
            const float k = 1 + look.variation * speckle(x, z) * foot;
            m.colors.push_back({std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
                                std::clamp(c.b * k, 0.0f, 1.0f), 1});
        }
    const auto columnsU = static_cast<std::uint32_t>(columns);
    auto floor = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Exact comparison works because `low` is a copy of one of these heights.
        return heights[a] == low && heights[b] == low && heights[c] == low;
    };
    auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Only indices are left out; the vertices stay, so numbering holds and the sphere still
        // covers the whole grid.
        if (look.dropFloor && floor(a, b, c)) return;
        m.indices.insert(m.indices.end(), {a, b, c});
    };
    for (std::uint32_t z = 0; z + 1 < static_cast<std::uint32_t>(rows); ++z)
        for (std::uint32_t x = 0; x + 1 < columnsU; ++x) {
            const std::uint32_t v00 = z * columnsU + x, v10 = v00 + 1, v01 = v00 + columnsU, v11 = v01 + 1;
            add(v00, v10, v01);
            add(v10, v11, v01);
        }
    Vec3 lower(m.vertices.front().position), upper(lower);
    for (const auto& v : m.vertices) {
        lower = glm::min(lower, v.position);
        upper = glm::max(upper, v.position);
    }
    // The sphere goes round the bounding box, its radius half the diagonal, so it holds every
    // vertex but may be larger than the tightest one.
    m.centre = (lower + upper) * 0.5f;
    m.radius = glm::length(upper - lower) * 0.5f;
    return m;
}

IC_REGISTER_COMPONENT(Terrain);

}  // namespace ic
