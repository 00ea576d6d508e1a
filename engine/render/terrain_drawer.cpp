/*
 * Draws the placed terrains and keeps one GPU mesh per terrain serial between frames. draw()
 * uploads a mesh the first time its serial turns up, skips terrains outside the frustum, and then
 * frees the meshes whose serial was not placed this time. The list holds pointers, so each added
 * terrain must live until draw() has run. draw() and release() need a current GL context, and the
 * lit program must be bound before draw().
 */
#include "engine/render/terrain_drawer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/terrain.hpp"
#include "engine/render/view_detail.hpp"

namespace ic {

namespace {

// Vertex positions and normals, then colours: the lit program's attributes 0, 1 and 6.
constexpr GLuint kPosition = 0, kNormal = 1, kModel = 2, kColor = 6, kEmissive = 7;

}  // namespace

TerrainDrawer::Gpu TerrainDrawer::upload(const Terrain& terrain) {
    const TerrainMesh mesh = terrain.mesh();
    Gpu g;
    g.centre = mesh.centre;
    g.radius = mesh.radius;
    g.count = static_cast<int>(mesh.indices.size());
    // An empty mesh gets no GL objects, yet its entry is still cached, so draw() does not build it
    // again each frame; the zero count makes draw() skip it.
    if (g.count == 0) return g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const auto vertexBytes = static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex));
    const auto colorBytes = static_cast<GLsizeiptr>(mesh.colors.size() * sizeof(Color));
    // One buffer holds the vertices and then the colours, so the colour attribute starts at offset
    // vertexBytes.
    glBufferData(GL_ARRAY_BUFFER, vertexBytes + colorBytes, nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, mesh.vertices.data());
    glBufferSubData(GL_ARRAY_BUFFER, vertexBytes, colorBytes, mesh.colors.data());
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(Color), reinterpret_cast<void*>(vertexBytes));
    // The vertex array records this binding, so draw() needs to bind just the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    return g;
}

void TerrainDrawer::freeMesh(Gpu& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g = {};
}

int TerrainDrawer::draw(const glm::mat4& viewProj, long& triangles) {
    for (auto& [serial, g] : meshes_) g.seen = false;
    const Frustum frustum = frustumOf(viewProj);
    int calls = 0;
    for (const Placed& p : placed_) {
        auto it = meshes_.find(p.terrain->serial());
        if (it == meshes_.end()) it = meshes_.emplace(p.terrain->serial(), upload(*p.terrain)).first;
        Gpu& g = it->second;
        // Marked before the frustum test, so a terrain that is merely out of view keeps its mesh.
        g.seen = true;
        if (g.count == 0) continue;
        const glm::mat3 basis(p.world);
        // The longest axis keeps the sphere around the mesh under uneven scale: axes of 1, 2 and 3
        // enlarge the radius by 3.
        const float scale = std::max({glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2])});
        if (!sphereInside(frustum, glm::vec3(p.world * glm::vec4(g.centre, 1)), g.radius * scale)) continue;
        glBindVertexArray(g.vao);
        // The instance attributes the lit program reads, as constants of this one draw.
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttrib4fv(kModel + c, glm::value_ptr(p.world[static_cast<int>(c)]));
        glVertexAttrib3f(kEmissive, 0, 0, 0);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        triangles += g.count / 3;
        ++calls;
    }
    glBindVertexArray(0);
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        freeMesh(it->second);
        it = meshes_.erase(it);
    }
    return calls;
}

void TerrainDrawer::release() {
    for (auto& [serial, g] : meshes_) freeMesh(g);
    meshes_.clear();
    placed_.clear();
}

}  // namespace ic
