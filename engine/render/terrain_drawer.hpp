#pragma once
// Draws Terrain surfaces for the renderer: each one's mesh is built and uploaded once (again when
// the terrain is enabled anew) and drawn with the lit program the renderer has bound, its model
// matrix and emissive given as constant attributes and its colours per vertex. Terrains receive
// shadows but cast none: their gentle slopes are shaded by the sun instead.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

namespace ic {

class Terrain;

class TerrainDrawer {
public:
    TerrainDrawer() = default;
    TerrainDrawer(const TerrainDrawer&) = delete;
    TerrainDrawer& operator=(const TerrainDrawer&) = delete;

    // The terrains of this frame: clear, then add each with its world matrix.
    void clear() { placed_.clear(); }
    void add(const Terrain& terrain, const glm::mat4& world) { placed_.push_back({&terrain, world}); }
    // Draws those inside the view with the bound program; meshes of terrains gone since the last
    // frame are freed. Returns the draw calls and adds the triangles sent to `triangles`.
    int draw(const glm::mat4& viewProj, long& triangles);
    // Frees every mesh while the GL context is current.
    void release();

private:
    struct Placed {
        const Terrain* terrain;
        glm::mat4 world;
    };
    struct Gpu {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        glm::vec3 centre{0};
        float radius = 0;
        bool seen = false;
    };
    void freeMesh(Gpu& mesh);
    Gpu upload(const Terrain& terrain);

    std::vector<Placed> placed_;
    std::unordered_map<std::uint64_t, Gpu> meshes_;  // by the terrain's serial
};

}  // namespace ic
