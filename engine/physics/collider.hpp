#pragma once
// A collision shape on an object, solid or a trigger volume. Without a PhysicsBody on
// its object or an ancestor it is static: it follows its object wherever game code or
// animation moves it. Under a body it is part of that body.
//
// Scene data ("shape" and the fields that shape reads; sizes in metres, before the
// object's scale, which is taken when the collider is enabled):
//   { "type": "Collider", "shape": "box", "size": [1, 0.5, 2], "center": [0, 0.25, 0] }
//   "sphere": radius          "capsule", "cylinder": radius, height (along local Y)
//   "heightfield": rows x columns heights (row-major, rows along Z), cellSize apart,
//                  centred on the object
//   "mesh": triangles, every three points one triangle, in the object's frame (static only)
//   "plane": the infinite ground plane y = 0 of the object's frame (static only)
//   "trigger": true makes it a trigger volume: it reports overlaps and stops nothing.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/component.hpp"
#include "engine/core/field.hpp"
#include "engine/core/math.hpp"
#include "engine/core/type_registry.hpp"

class btCollisionShape;
class btTriangleMesh;

namespace ic {

enum class ColliderShape { Box, Sphere, Capsule, Cylinder, HeightField, Mesh, Plane };

template <>
struct FieldCodec<ColliderShape> {
    static constexpr std::string_view name = "shape";
    static void read(ColliderShape& v, const Json& j, ReadContext&);
    static std::string format(const ColliderShape& v);
    static void parse(ColliderShape& v, std::string_view t, TextContext&);
    static void copy(ColliderShape& d, const ColliderShape& s, const RemapContext&) { d = s; }
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    static void describe(Describe<Collider>& d);

    ColliderShape shape = ColliderShape::Box;
    bool trigger = false;
    Vec3 center{0};
    Vec3 size{1};
    float radius = 0.5f;
    float height = 2;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    float cellSize = 1;
    std::vector<float> heights;
    std::vector<Vec3> triangles;

    void onEnable() override;
    void onDisable() override;
    // What the shape's fields lack for a usable shape (sizes above 0 and below 100 km, a mesh of
    // whole triangles, a height field of rows x columns heights); the scene reader refuses it.
    std::optional<FieldProblem> loadProblem() const;

    // Built from the fields and the object's scale; nullptr (with an error line naming
    // the object) for a shape whose data does not fit.
    std::unique_ptr<btCollisionShape> makeShape();
    // Changes every time it is enabled, so contact pairs of an earlier life are never confused.
    std::uint64_t serial() const { return serial_; }
    bool registered() const { return serial_ != 0; }
    // Static-only shapes cannot be part of a moving body.
    // A height field's shape is centred between its lowest and highest point: this lifts it back.
    float heightOffset() const;
    bool staticOnly() const { return shape == ColliderShape::Mesh || shape == ColliderShape::Plane; }

private:
    friend class PhysicsWorld;
    std::uint64_t serial_ = 0;
    std::uint64_t order_ = 0;  // rises with each entry into the world's list of live colliders
    void* entry_ = nullptr;    // the world's entry that holds it
    int part_ = 0;             // its index in that entry's compound
    std::unique_ptr<btTriangleMesh> mesh_;
    std::vector<float> heightData_;
};

}  // namespace ic
