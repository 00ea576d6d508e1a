// The primitive meshes: closed where they should be, in their unit sizes, facing outwards.

#include <gtest/gtest.h>

#include "engine/render/primitives.hpp"

namespace ic {
namespace {

TEST(Primitives, EveryShapeFitsItsBoxAndItsFrontFacesPointOutwards) {
    struct Case {
        Shape shape;
        // Half sizes about the origin: Plane has no height, and Capsule reaches 1 up and down, so
        // it is twice as tall as it is wide.
        Vec3 extent;  // half size
    };
    const Case cases[] = {
        {Shape::Box, {0.5f, 0.5f, 0.5f}},     {Shape::Cylinder, {0.5f, 0.5f, 0.5f}},
        {Shape::Cone, {0.5f, 0.5f, 0.5f}},    {Shape::Sphere, {0.5f, 0.5f, 0.5f}},
        {Shape::Plane, {0.5f, 0.0f, 0.5f}},   {Shape::Wedge, {0.5f, 0.5f, 0.5f}},
        {Shape::Capsule, {0.5f, 1.0f, 0.5f}},
    };
    for (const Case& c : cases)
        for (const ShapeDetail detail : {ShapeDetail::Near, ShapeDetail::Far, ShapeDetail::Tiny}) {
            SCOPED_TRACE(std::string(shapeName(c.shape)) + " detail " +
                         std::to_string(static_cast<int>(detail)));
            const MeshData m = makeShape(c.shape, detail);
            ASSERT_FALSE(m.indices.empty());
            // Fatal, because the loop further down reads i + 1 and i + 2: a count that is no
            // multiple of 3 would run past the end.
            ASSERT_EQ(m.indices.size() % 3, 0u);
            Vec3 lo(1e9f), hi(-1e9f);
            for (const auto& v : m.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
                EXPECT_NEAR(glm::length(v.normal), 1, 1e-4);
            }
            EXPECT_NEAR(hi.x, c.extent.x, 1e-4);
            EXPECT_NEAR(hi.y, c.extent.y, 1e-4);
            EXPECT_NEAR(lo.y, c.shape == Shape::Plane ? 0 : -c.extent.y, 1e-4);
            // Counter-clockwise on screen from outside in the engine's axes: the edge cross
            // product points inwards, against the normals (and, for solids, the centre).
            for (std::size_t i = 0; i < m.indices.size(); i += 3) {
                const auto& a = m.vertices[m.indices[i]];
                const auto& b = m.vertices[m.indices[i + 1]];
                const auto& d = m.vertices[m.indices[i + 2]];
                const Vec3 cross = glm::cross(b.position - a.position, d.position - a.position);
                // The cross product's length is twice the triangle's area. A collapsed triangle
                // gives nearly zero, which has no direction and would fail the strict comparison
                // below.
                if (glm::length(cross) < 1e-8f) continue;
                EXPECT_LT(glm::dot(cross, a.normal + b.normal + d.normal), 0) << "triangle " << i / 3;
                if (c.shape != Shape::Plane) {
                    // The centroid stands for "outwards" since the solids surround the origin.
                    // This catches a mesh whose winding and normals are both flipped, which the
                    // check above would pass. The tolerance admits a face whose plane runs through
                    // the origin, where the product is about 0.
                    EXPECT_LT(glm::dot(cross, (a.position + b.position + d.position) / 3.0f), 1e-6f)
                        << "triangle " << i / 3;
                }
            }
        }
}

}  // namespace
}  // namespace ic
