#include "engine/render/primitives.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ic {

namespace {

// Segments round a circle and stacks from pole to pole: round enough at a glance near
// the camera, few enough for thousands of objects on a software rasteriser far off.
struct Detail {
    int segments;
    int stacks;
};
constexpr Detail kNear{16, 10};
constexpr Detail kFar{8, 6};
// A handful of pixels across only the outline's size and the shading's gradient show.
constexpr Detail kTiny{6, 2};
constexpr float kTau = 2 * std::numbers::pi_v<float>;

class Builder {
public:
    explicit Builder(Detail detail = kNear) : segments_(detail.segments) {}

    std::uint32_t vertex(Vec3 p, Vec3 n) {
        mesh_.vertices.push_back({p, glm::normalize(n)});
        return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
    }
    // Winds the triangle so that it faces along its vertices' normals: with +X right and
    // +Y up seen along +Z, a front face's edge cross product points away from the viewer.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& v = mesh_.vertices;
        const Vec3 cross = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        const Vec3 n = v[a].normal + v[b].normal + v[c].normal;
        if (glm::dot(cross, n) > 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // A flat face from corners in order around it.
    void face(Vec3 n, std::initializer_list<Vec3> corners) {
        std::vector<std::uint32_t> ids;
        for (const Vec3& p : corners) ids.push_back(vertex(p, n));
        for (std::size_t i = 1; i + 1 < ids.size(); ++i) tri(ids[0], ids[i], ids[i + 1]);
    }
    // A flat disc at height y facing `up` (+1 or -1).
    void disc(float y, float radius, float up) {
        const std::uint32_t centre = vertex({0, y, 0}, {0, up, 0});
        std::uint32_t prev = 0;
        for (int i = 0; i <= segments_; ++i) {
            const float a = kTau * static_cast<float>(i) / segments_;
            const std::uint32_t v = vertex({std::cos(a) * radius, y, std::sin(a) * radius}, {0, up, 0});
            if (i > 0) tri(centre, prev, v);
            prev = v;
        }
    }
    // Rings of a surface of revolution: (radius, height, normal radial part, normal y) each.
    void lathe(const std::vector<Vec2>& rings, const std::vector<Vec2>& normals) {
        const std::uint32_t base = static_cast<std::uint32_t>(mesh_.vertices.size());
        for (std::size_t r = 0; r < rings.size(); ++r)
            for (int i = 0; i <= segments_; ++i) {
                const float a = kTau * static_cast<float>(i) / segments_;
                const Vec3 radial{std::cos(a), 0, std::sin(a)};
                Vec3 n = radial * normals[r].x + Vec3{0, normals[r].y, 0};
                // Poles have no radial part: lean them a touch so the fan still winds right.
                if (glm::length(n) < 1e-4f) n = Vec3{0, 1, 0};
                vertex(radial * rings[r].x + Vec3{0, rings[r].y, 0}, n);
            }
        const std::uint32_t row = segments_ + 1;
        for (std::uint32_t r = 0; r + 1 < rings.size(); ++r)
            for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments_); ++i) {
                const std::uint32_t a = base + r * row + i, b = a + 1, c = a + row + 1, d = a + row;
                if (rings[r].x < 1e-5f)
                    tri(a, c, d);
                else if (rings[r + 1].x < 1e-5f)
                    tri(a, b, d);
                else
                    quad(a, b, c, d);
            }
    }
    MeshData take() { return std::move(mesh_); }

private:
    int segments_;
    MeshData mesh_;
};

MeshData box() {
    Builder b;
    const float h = 0.5f;
    b.face({1, 0, 0}, {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}});
    b.face({-1, 0, 0}, {{-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-h, -h, h}});
    b.face({0, 1, 0}, {{-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}});
    b.face({0, -1, 0}, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}});
    b.face({0, 0, 1}, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}});
    b.face({0, 0, -1}, {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}});
    return b.take();
}

MeshData cylinder(Detail d) {
    Builder b(d);
    b.lathe({{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}});
    b.disc(0.5f, 0.5f, 1);
    b.disc(-0.5f, 0.5f, -1);
    return b.take();
}

MeshData cone(Detail d) {
    Builder b(d);
    // Slant normal of a cone of radius 0.5 and height 1.
    const Vec2 n = glm::normalize(Vec2{1, 0.5f});
    b.lathe({{0.5f, -0.5f}, {0, 0.5f}}, {n, n});
    b.disc(-0.5f, 0.5f, -1);
    return b.take();
}

// Rings of a sphere of radius 0.5; `stretch` pulls the halves apart for a capsule.
void sphereRings(int stacks, float stretch, std::vector<Vec2>& rings, std::vector<Vec2>& normals) {
    for (int i = 0; i <= stacks; ++i) {
        const float phi = std::numbers::pi_v<float> * static_cast<float>(i) / stacks;
        const Vec2 n{std::sin(phi), std::cos(phi)};
        if (i == stacks / 2 && stretch > 0) {
            rings.push_back({0.5f, stretch});
            normals.push_back(n);
            rings.push_back({0.5f, -stretch});
            normals.push_back(n);
            continue;
        }
        const float offset = i < stacks / 2 ? stretch : -stretch;
        rings.push_back({n.x * 0.5f, n.y * 0.5f + offset});
        normals.push_back(n);
    }
}

MeshData sphere(Detail d, float stretch) {
    std::vector<Vec2> rings, normals;
    sphereRings(d.stacks, stretch, rings, normals);
    Builder b(d);
    b.lathe(rings, normals);
    return b.take();
}

MeshData wedge() {
    Builder b;
    const float h = 0.5f;
    const Vec3 slope = glm::normalize(Vec3{0, 1, 1});
    b.face({0, -1, 0}, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}});
    b.face({0, 0, -1}, {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}});
    b.face(slope, {{-h, h, -h}, {h, h, -h}, {h, -h, h}, {-h, -h, h}});
    b.face({1, 0, 0}, {{h, -h, -h}, {h, h, -h}, {h, -h, h}});
    b.face({-1, 0, 0}, {{-h, -h, -h}, {-h, h, -h}, {-h, -h, h}});
    return b.take();
}

}  // namespace

MeshData makeGrid(int cellsX, int cellsZ) {
    Builder b;
    const int nx = std::max(cellsX, 1), nz = std::max(cellsZ, 1);
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x)
            b.vertex({static_cast<float>(x) / nx - 0.5f, 0, static_cast<float>(z) / nz - 0.5f}, {0, 1, 0});
    const auto row = static_cast<std::uint32_t>(nx + 1);
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(nz); ++z)
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(nx); ++x) {
            const std::uint32_t a = z * row + x;
            b.quad(a, a + 1, a + row + 1, a + row);
        }
    return b.take();
}

MeshData makeSkyDome() {
    // Elevations in degrees, zenith to nadir.
    constexpr float kRings[] = {90, 76, 62, 48, 36,  26,  18,  12,  8,   5,   3,   1.5f, 0.5f,
                                0,  -2, -5, -8, -12, -16, -21, -27, -33, -40, -55, -72,  -90};
    std::vector<Vec2> rings, normals;
    for (const float e : kRings) {
        const float a = glm::radians(e);
        rings.push_back({std::cos(a), std::sin(a)});
        normals.push_back(rings.back());
    }
    Builder b(Detail{32, 0});
    b.lathe(rings, normals);
    return b.take();
}

MeshData makeShape(Shape shape, ShapeDetail detail) {
    const Detail d = detail == ShapeDetail::Tiny ? kTiny : detail == ShapeDetail::Far ? kFar : kNear;
    switch (shape) {
        case Shape::Box:
            return box();
        case Shape::Cylinder:
            return cylinder(d);
        case Shape::Cone:
            return cone(d);
        case Shape::Sphere:
            return sphere(d, 0);
        case Shape::Plane:
            return makeGrid(1, 1);
        case Shape::Wedge:
            return wedge();
        case Shape::Capsule:
            return sphere(d, 0.5f);
    }
    return box();
}

}  // namespace ic
