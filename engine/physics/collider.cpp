/*
 * Checks a collider's scene fields, turns them into a Bullet collision shape and hands the
 * component to the PhysicsWorld service while it is enabled. loadProblem judges the raw fields
 * before any scale is applied; makeShape repeats the checks it depends on, because fields can also
 * be set from code, and multiplies in the world scale. Height field and mesh shapes keep pointers
 * into heightData_ and mesh_, which the collider owns, so the collider must outlive such a shape.
 */
#include "engine/physics/collider.hpp"

#include <nlohmann/json.hpp>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>

#include "engine/core/engine.hpp"
#include "engine/physics/bullet_math.hpp"
#include "engine/physics/physics_world.hpp"

namespace ic {

namespace {

// One table serves both directions, so a name that is written out reads back as the same shape.
// The element count is part of the type: a new shape needs its row here and a higher count.
constexpr std::array<std::pair<ColliderShape, std::string_view>, 7> kShapeNames{{
    {ColliderShape::Box, "box"},
    {ColliderShape::Sphere, "sphere"},
    {ColliderShape::Capsule, "capsule"},
    {ColliderShape::Cylinder, "cylinder"},
    {ColliderShape::HeightField, "heightfield"},
    {ColliderShape::Mesh, "mesh"},
    {ColliderShape::Plane, "plane"},
}};

// The match is exact and case-sensitive. On failure `out` keeps its old value.
bool shapeByName(std::string_view text, ColliderShape& out) {
    for (const auto& [shape, name] : kShapeNames)
        if (name == text) {
            out = shape;
            return true;
        }
    return false;
}

// Kept by hand for the error messages, so it has to change together with kShapeNames.
const std::string kShapeList = "box, sphere, capsule, cylinder, heightfield, mesh or plane";

}  // namespace

// Multiplies axis by axis and ignores rotations between the levels: a parent of (2, 1, 1) over a
// child of (1, -3, 1) gives (2, 3, 1). The absolute value keeps mirrored objects from producing
// negative extents.
Vec3 worldScale(const Object& object) {
    Vec3 s = object.localScale();
    for (const Object* o = object.parent(); o; o = o->parent()) s *= o->localScale();
    return glm::abs(s);
}

// The type test comes first because get<std::string>() would throw the JSON library's own error
// for a number or an object. A refused value leaves `v` as it was.
void FieldCodec<ColliderShape>::read(ColliderShape& v, const Json& j, ReadContext&) {
    if (!j.is_string() || !shapeByName(j.get<std::string>(), v))
        throw FieldError("expected " + kShapeList + ", got " + describeJson(j));
}

std::string FieldCodec<ColliderShape>::format(const ColliderShape& v) {
    for (const auto& [shape, name] : kShapeNames)
        if (shape == v) return std::string(name);
    // Reached only by a value that has no row in the table.
    return "box";
}

void FieldCodec<ColliderShape>::parse(ColliderShape& v, std::string_view t, TextContext&) {
    if (!shapeByName(t, v)) throw FieldError("expected " + kShapeList + ", got '" + std::string(t) + "'");
}

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::describe(Describe<Collider>& d) {
    d.field("shape", &Collider::shape)
        .field("trigger", &Collider::trigger)
        .field("center", &Collider::center)
        .field("size", &Collider::size)
        .field("radius", &Collider::radius)
        .field("height", &Collider::height)
        .field("rows", &Collider::rows)
        .field("columns", &Collider::columns)
        .field("cellSize", &Collider::cellSize)
        .field("heights", &Collider::heights)
        .field("triangles", &Collider::triangles)
        .check(&Collider::loadProblem);
}

// Returns the first problem found. Apart from the centre, only the fields that the chosen shape
// reads are checked, so a leftover radius on a box does no harm.
std::optional<FieldProblem> Collider::loadProblem() const {
    constexpr float kMaxExtent = 1e5f;
    const std::string range = "above 0 and at most " + formatFloat(kMaxExtent);
    // Both comparisons are false for NaN, so a NaN size is refused like one out of range.
    auto within = [&](float v) { return v > 0 && v <= kMaxExtent; };
    auto near = [&](const Vec3& v) { return glm::all(glm::lessThanEqual(glm::abs(v), Vec3(kMaxExtent))); };
    auto problem = [](std::string field, std::string message) {
        return std::optional<FieldProblem>(FieldProblem{std::move(field), std::move(message)});
    };
    if (!near(center)) return problem("center", "must lie within " + formatFloat(kMaxExtent) + " of 0");
    switch (shape) {
        case ColliderShape::Box:
            if (!within(size.x) || !within(size.y) || !within(size.z))
                return problem("size",
                               "a box needs every side " + range + ", got " + FieldCodec<Vec3>::format(size));
            break;
        case ColliderShape::Sphere:
        case ColliderShape::Capsule:
        case ColliderShape::Cylinder:
            if (!within(radius))
                return problem("radius", "must be " + range + ", got " + formatFloat(radius));
            if (shape == ColliderShape::Cylinder && !within(height))
                return problem("height", "must be " + range + ", got " + formatFloat(height));
            // Height 0 is allowed here, unlike for a cylinder: makeShape then leaves no straight
            // part and the capsule is a sphere.
            if (shape == ColliderShape::Capsule && !(height >= 0 && height <= kMaxExtent))
                return problem("height", "must be from 0 to " + formatFloat(kMaxExtent) + ", got " +
                                             formatFloat(height));
            break;
        case ColliderShape::HeightField:
            // The range test has to come before the product below: a negative count cast to size_t
            // would become huge, while in range the product is at most 4096 x 4096 = 16,777,216.
            if (rows < 2 || columns < 2 || rows > 4096 || columns > 4096)
                return problem(rows < 2 || rows > 4096 ? "rows" : "columns",
                               "a height field needs rows and columns from 2 to 4096, got " +
                                   std::to_string(rows) + " x " + std::to_string(columns));
            if (heights.size() != static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns))
                return problem("heights", "a height field of " + std::to_string(rows) + " x " +
                                              std::to_string(columns) + " needs as many heights, got " +
                                              std::to_string(heights.size()));
            if (!within(cellSize))
                return problem("cellSize", "must be " + range + ", got " + formatFloat(cellSize));
            for (float h : heights)
                if (std::abs(h) > kMaxExtent)
                    return problem("heights",
                                   "every height must lie within " + formatFloat(kMaxExtent) + " of 0");
            break;
        case ColliderShape::Mesh:
            if (triangles.size() < 3 || triangles.size() % 3 != 0)
                return problem("triangles",
                               "a mesh needs its triangles as a list of points, three per triangle (got " +
                                   std::to_string(triangles.size()) + " points)");
            for (const Vec3& p : triangles)
                if (!near(p))
                    return problem("triangles",
                                   "every point must lie within " + formatFloat(kMaxExtent) + " of 0");
            break;
        case ColliderShape::Plane:
            break;
    }
    return std::nullopt;
}

IC_REGISTER_COMPONENT(Collider);

// Without a PhysicsWorld service the collider stays unregistered and takes no part in physics.
void Collider::onEnable() {
    if (auto* w = engine().service<PhysicsWorld>()) w->addCollider(*this);
}

void Collider::onDisable() {
    // The serial is still 0 if no world took the collider, and then there is nothing to remove.
    if (registered())
        if (auto* w = engine().service<PhysicsWorld>()) w->removeCollider(*this);
}

// Bullet puts a height field's origin midway between its lowest and highest point. With heights
// from 0 to 4 and a Y scale of 2 the offset is (0 + 4) * 0.5 * 2 = 4. Other shapes, and a field
// without heights, need none.
float Collider::heightOffset() const {
    if (shape != ColliderShape::HeightField || heights.empty()) return 0;
    const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    return (*lo + *hi) * 0.5f * worldScale(object()).y;
}

// The scale is read at this moment, so a later change of scale needs a new shape. Neither `center`
// nor heightOffset() is included; whoever places the shape has to add them.
std::unique_ptr<btCollisionShape> Collider::makeShape() {
    const Vec3 s = worldScale(object());
    auto refuse = [&](const std::string& why) -> std::unique_ptr<btCollisionShape> {
        engine().log().error("Collider on '" + object().path() + "': " + why);
        return nullptr;
    };
    switch (shape) {
        case ColliderShape::Box: {
            // Bullet takes half extents: a side of 2 at scale 3 gives 3. A negative side counts as
            // its absolute value, but a scale of 0 on one axis is refused.
            const Vec3 half = glm::abs(size * s) * 0.5f;
            if (half.x <= 0 || half.y <= 0 || half.z <= 0)
                return refuse("a box needs a size above 0 on every axis");
            return std::make_unique<btBoxShape>(toBt(half));
        }
        case ColliderShape::Sphere:
            if (radius <= 0) return refuse("a sphere needs a radius above 0");
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1,
            // 3, 2) becomes 1.5.
            return std::make_unique<btSphereShape>(radius * std::max({s.x, s.y, s.z}));
        case ColliderShape::Capsule: {
            if (radius <= 0) return refuse("a capsule needs a radius above 0");
            const float r = radius * std::max(s.x, s.z);
            // Bullet measures a capsule between the centres of its caps, while `height` is the
            // whole length: height 2 and radius 0.5 leave 2 - 1 = 1. A height below the diameter
            // is clamped to 0, which gives a sphere.
            return std::make_unique<btCapsuleShape>(r, std::max(0.0f, height * s.y - 2 * r));
        }
        case ColliderShape::Cylinder:
            if (radius <= 0 || height <= 0) return refuse("a cylinder needs a radius and a height above 0");
            // Half extents again, with the axis along Y; the larger of the X and Z scales keeps
            // the cross-section round.
            return std::make_unique<btCylinderShape>(
                btVector3(radius * std::max(s.x, s.z), height * s.y * 0.5f, radius * std::max(s.x, s.z)));
        case ColliderShape::HeightField: {
            if (rows < 2 || columns < 2 || heights.size() != static_cast<std::size_t>(rows) * columns)
                return refuse(
                    "a height field needs rows and columns of at least 2 and rows x columns heights (" +
                    std::to_string(rows) + " x " + std::to_string(columns) + ", got " +
                    std::to_string(heights.size()) + ")");
            if (cellSize <= 0) return refuse("a height field needs a cellSize above 0");
            // Bullet reads the heights through a pointer for as long as the shape lives, so it
            // gets a private copy that edits to `heights` cannot disturb. Calling makeShape again
            // overwrites this copy, so an earlier shape must no longer be in use.
            heightData_ = heights;
            const auto [lo, hi] = std::minmax_element(heightData_.begin(), heightData_.end());
            // Columns run along X and rows along Z; the 1 after the height bounds selects Y as the
            // up axis.
            auto hf = std::make_unique<btHeightfieldTerrainShape>(columns, rows, heightData_.data(), 1.0f,
                                                                  *lo, *hi, 1, PHY_FLOAT, false);
            // Bullet spaces the samples 1 apart, so the scaling sets the real spacing: 5 columns
            // with cellSize 2 at scale 1 span 4 * 2 = 8 m. Heights are already in metres and take
            // only the object's scale.
            hf->setLocalScaling(btVector3(cellSize * s.x, s.y, cellSize * s.z));
            return hf;
        }
        case ColliderShape::Mesh: {
            if (triangles.size() < 3 || triangles.size() % 3 != 0)
                return refuse("a mesh needs its triangles as a list of points, three per triangle (got " +
                              std::to_string(triangles.size()) + " points)");
            // The scale is baked into the points, so the shape needs no scaling of its own. The
            // shape refers to this mesh without owning it.
            mesh_ = std::make_unique<btTriangleMesh>();
            for (std::size_t i = 0; i < triangles.size(); i += 3)
                mesh_->addTriangle(toBt(triangles[i] * s), toBt(triangles[i + 1] * s),
                                   toBt(triangles[i + 2] * s));
            return std::make_unique<btBvhTriangleMeshShape>(mesh_.get(), true);
        }
        case ColliderShape::Plane:
            // The normal points up and the plane constant is 0, so scale has no effect on it.
            return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
    }
    // Only a value outside the enum gets here.
    return refuse("unknown shape");
}

}  // namespace ic
