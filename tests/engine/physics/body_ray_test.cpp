// Ray casts (length, layers, triggers, the caster itself), switching a body between
// dynamic and kinematic while it moves, and placing objects with bodies.

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.hpp"

namespace ic::test {
namespace {

using RayCasts = PhysicsTest;

struct LengthCase {
    float length;
    bool hits;
};

// The ground's top is 5 m below the origin of every ray.
TEST_F(RayCasts, ReachExactlyTheirMaximumLength) {
    make("Ground", {0, -0.5f, 0}, [&](Object& o) { box(o, {20, 1, 20}); });
    steps(1);
    for (const LengthCase c : {LengthCase{4.9f, false}, LengthCase{4.999f, false}, LengthCase{5.001f, true},
                               LengthCase{100, true}}) {
        auto hit = world.rayCast({1, 5, 2}, {0, -3, 0}, c.length);
        ASSERT_EQ(hit.has_value(), c.hits) << "length " << c.length;
        if (!hit) continue;
        EXPECT_EQ(hit->object->name(), "Ground");
        EXPECT_NEAR(hit->distance, 5, 1e-3);
        EXPECT_NEAR(hit->point.y, 0, 1e-3);
        EXPECT_NEAR(hit->point.x, 1, 1e-3);
        EXPECT_NEAR(hit->normal.y, 1, 1e-4);
    }
    EXPECT_FALSE(world.rayCast({1, 5, 2}, {0, 0, 0}, 10));
    EXPECT_FALSE(world.rayCast({1, 5, 2}, {0, -1, 0}, 0));
}

TEST_F(RayCasts, SkipTheIgnoreLayerTriggersAndTheCaster) {
    make("Ground", {0, -0.5f, 0}, [&](Object& o) { box(o, {20, 1, 20}); });
    Object& glass = make("Glass", {0, 2, 0}, [&](Object& o) { box(o, {4, 0.2f, 4}); });
    glass.setLayer(kIgnoreRaysLayer);
    make("Zone", {0, 3, 0}, [&](Object& o) { box(o, {4, 0.5f, 4}, true); });
    Object& self = make("Self", {0, 4, 0}, [&](Object& o) { box(o, {1, 1, 1}); });
    steps(1);

    auto hit = world.rayCast({0, 4, 0}, {0, -1, 0}, 10, kDefaultRayMask, &self);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Ground");
    hit = world.rayCast({0, 4, 0}, {0, -1, 0}, 10, kAllLayers, &self);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Glass");
    hit = world.rayCast({0, 10, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Self");
    EXPECT_NEAR(hit->distance, 5.5f, 1e-3);
    // Only layer 0 asked for, and the ground is on it.
    hit = world.rayCast({0, 10, 0}, {0, -1, 0}, 20, 1u << 0);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Self");
    EXPECT_FALSE(world.rayCast({0, 10, 0}, {0, -1, 0}, 20, 1u << 5));
}

TEST_F(RayCasts, FollowCollidersMovedByGameCode) {
    Object& plate = make("Plate", {0, 0, 0}, [&](Object& o) { box(o, {2, 0.2f, 2}); });
    steps(1);
    ASSERT_TRUE(world.rayCast({0, 5, 0}, {0, -1, 0}, 10));
    plate.setPosition({10, 0, 0});
    steps(1);
    EXPECT_FALSE(world.rayCast({0, 5, 0}, {0, -1, 0}, 10));
    ASSERT_TRUE(world.rayCast({10, 5, 0}, {0, -1, 0}, 10));
}

using Bodies = PhysicsTest;

TEST_F(Bodies, KinematicSwitchMidMotionHoldsAndReleases) {
    Object& crate = make("Crate", {0, 20, 0}, [&](Object& o) {
        box(o, {1, 1, 1});
        body(o, 50);
    });
    auto& b = *crate.get<PhysicsBody>();
    steps(30);
    const float fallen = crate.position().y;
    ASSERT_LT(fallen, 19);
    ASSERT_LT(b.velocity().y, -4);

    b.setKinematic(true);
    EXPECT_TRUE(b.isKinematic());
    EXPECT_EQ(b.velocity(), Vec3(0));
    steps(30);
    EXPECT_FLOAT_EQ(crate.position().y, fallen);

    // Held: it goes where game code puts it, and its velocity follows that motion.
    for (int i = 0; i < 10; ++i) {
        crate.translate({0.1f, 0, 0}, Space::World);
        steps(1);
    }
    EXPECT_NEAR(crate.position().x, 1, 1e-4);
    EXPECT_NEAR(b.velocity().x, 6, 0.01);
    EXPECT_FLOAT_EQ(crate.position().y, fallen);

    b.setKinematic(false);
    steps(30);
    EXPECT_LT(crate.position().y, fallen - 1);
}

TEST_F(Bodies, PlacingMovesAndStopsTheBody) {
    Object& crate = make("Crate", {0, 20, 0}, [&](Object& o) {
        box(o, {1, 1, 1});
        body(o, 50);
    });
    steps(30);
    crate.place({5, 30, 0}, fromEuler({0, 90, 0}));
    EXPECT_EQ(crate.get<PhysicsBody>()->velocity(), Vec3(0));
    steps(1);
    EXPECT_NEAR(crate.position().x, 5, 1e-4);
    EXPECT_NEAR(crate.position().y, 30, 0.01);
    EXPECT_NEAR(crate.eulerAngles().y, 90, 0.01);
}

// A body below another takes the colliders below it, and gives them back when it goes; the
// outer body keeps its own all along.
TEST_F(Bodies, ABodyBelowABodyTakesItsCollidersAndGivesThemBack) {
    Object& truck = make("Truck", {0, 20, 0}, [&](Object& o) {
        box(o, {2, 1, 4});
        body(o, 500);
    });
    Object& cab = h.engine.createObject("Cab", &truck);
    Collider& cabBox = box(cab, {1, 1, 1});
    Object& turret = h.engine.createObject("Turret", &cab);
    Collider& turretBox = box(turret, {0.5f, 0.5f, 0.5f});
    Collider& hull = *truck.get<Collider>();
    steps(1);
    auto* outer = world.bulletBody(*truck.get<PhysicsBody>());
    ASSERT_NE(outer, nullptr);
    const auto parts = [](btRigidBody* b) {
        return static_cast<const btCompoundShape*>(b->getCollisionShape())->getNumChildShapes();
    };
    for (Collider* c : {&hull, &cabBox, &turretBox}) EXPECT_EQ(world.bulletBodyOf(*c), outer);
    EXPECT_EQ(parts(outer), 3);

    PhysicsBody& inner = body(cab, 50);
    steps(1);
    auto* innerBody = world.bulletBody(inner);
    ASSERT_NE(innerBody, nullptr);
    EXPECT_NE(innerBody, outer);
    EXPECT_EQ(world.bulletBodyOf(hull), outer);
    EXPECT_EQ(world.bulletBodyOf(cabBox), innerBody);
    EXPECT_EQ(world.bulletBodyOf(turretBox), innerBody);
    EXPECT_EQ(parts(world.bulletBody(*truck.get<PhysicsBody>())), 1);
    EXPECT_EQ(parts(innerBody), 2);

    inner.setEnabled(false);
    steps(1);
    outer = world.bulletBody(*truck.get<PhysicsBody>());
    for (Collider* c : {&hull, &cabBox, &turretBox}) EXPECT_EQ(world.bulletBodyOf(*c), outer);
    EXPECT_EQ(parts(outer), 3);
}

// Frozen in the data or at run time, before it first touches the ramp.
TEST_F(Bodies, FrozenRotationKeepsABodyUpright) {
    make("Ramp", {0, 0, 0}, [&](Object& o) {
        box(o, {10, 1, 10});
        o.setEulerAngles({0, 0, 30});
    });
    for (bool atRunTime : {false, true}) {
        SCOPED_TRACE(atRunTime ? "at run time" : "in the data");
        Object& crate = make("Crate", {0, 3, 0}, [&](Object& o) {
            box(o, {1, 1, 1});
            body(o, 50).freezeRotation = !atRunTime;
        });
        steps(1);
        if (atRunTime) crate.get<PhysicsBody>()->setFreezeRotation(true);
        steps(90);
        EXPECT_NEAR(glm::angle(crate.rotation()), 0, 1e-4);
        h.engine.destroy(crate);
        steps(1);
    }
}

TEST_F(Bodies, BadShapeDataIsReportedWithTheObject) {
    make("Hill", {0, 0, 0}, [&](Object& o) {
        auto c = std::make_shared<Collider>();
        c->shape = ColliderShape::HeightField;
        c->rows = 3;
        c->columns = 3;
        c->heights = {0, 1, 2};
        o.attach(c);
    });
    const auto lines = only(h.take(), "Collider on 'Hill'");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("rows x columns heights (3 x 3, got 3)"), std::string::npos);
    steps(2);
}

TEST_F(Bodies, UnknownShapeInSceneDataIsRefusedWithItsPlace) {
    EXPECT_FALSE(h.load("PhysicsBadShape"));
    EXPECT_NE(h.error.find("Yard/Rock"), std::string::npos) << h.error;
    EXPECT_NE(h.error.find("shape"), std::string::npos) << h.error;
    EXPECT_NE(h.error.find("cone"), std::string::npos) << h.error;
}

TEST_F(Bodies, HeightFieldCarriesABodyAtItsHeight) {
    make("Hill", {0, 0, 0}, [&](Object& o) {
        auto c = std::make_shared<Collider>();
        c->shape = ColliderShape::HeightField;
        c->rows = 3;
        c->columns = 3;
        c->cellSize = 4;
        c->heights = {2, 2, 2, 2, 2, 2, 2, 2, 2};
        o.attach(c);
    });
    steps(1);
    auto hit = world.rayCast({1, 10, 1}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2, 1e-3);
}

// Straight-down and straight-up rays are answered from the height field's grid; a ray leaning by a
// micrometre over 1 m goes through Bullet. Both must find the same surface, cell diagonals included,
// on a field moved and scaled off the origin, with a box standing on it taking the nearer hit.
TEST_F(RayCasts, VerticalRaysMeetTheHeightFieldAsBulletDoes) {
    constexpr int kSide = 7;
    Object& hill = make("Hill", {3, 1, -2}, [&](Object& o) {
        o.setLocalScale({1, 2, 1});
        auto c = std::make_shared<Collider>();
        c->shape = ColliderShape::HeightField;
        c->rows = c->columns = kSide;
        c->cellSize = 1.5f;
        for (int i = 0; i < kSide * kSide; ++i)
            c->heights.push_back(static_cast<float>((i * 7919) % 13) * 0.4f);
        o.attach(c);
    });
    make("Crate", {4.2f, 16, -1.1f}, [&](Object& o) { box(o, {1, 1, 1}); });
    steps(1);
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        // Off the cell edges, where either triangle may answer with its own normal.
        const Vec3 at(3 - 5.4917f + 11 * ((i * 37) % 400) / 401.0f, 30,
                      -2 - 5.4863f + 11 * ((i * 91) % 400) / 401.0f);
        for (float dy : {-1.0f, 1.0f}) {
            const Vec3 from = dy < 0 ? at : Vec3(at.x, -20, at.z);
            const auto grid = world.rayCast(from, {0, dy, 0}, 60);
            const auto bullet = world.rayCast(from, {1e-6f, dy, 0}, 60);
            ASSERT_EQ(grid.has_value(), bullet.has_value())
                << "at " << at.x << ", " << at.z << " going " << dy;
            if (!grid) continue;
            ++hits;
            EXPECT_EQ(grid->object, bullet->object);
            EXPECT_NEAR(grid->distance, bullet->distance, 2e-3) << "at " << at.x << ", " << at.z;
            EXPECT_NEAR(grid->normal.x, bullet->normal.x, 1e-3);
            EXPECT_NEAR(grid->normal.y, bullet->normal.y, 1e-3);
            EXPECT_NEAR(grid->normal.z, bullet->normal.z, 1e-3);
        }
    }
    EXPECT_GT(hits, 400);
    // The ground's layer and the ignored object count for grid rays as for the others.
    const Vec3 open(0, 30, -4);
    ASSERT_TRUE(world.rayCast(open, {0, -1, 0}, 60));
    EXPECT_FALSE(world.rayCast(open, {0, -1, 0}, 60, 1u << 5));
    EXPECT_FALSE(world.rayCast(open, {0, -1, 0}, 60, kDefaultRayMask, &hill));
    hill.setLayer(kIgnoreRaysLayer);
    EXPECT_FALSE(world.rayCast(open, {0, -1, 0}, 60));
}

// Vertical rays read only the height fields under them: among fields side by side at different
// heights each ray must find the one Bullet finds, of two fields in the same place the first enabled,
// and a field moved, switched off or added must be found where it is now.
TEST_F(RayCasts, VerticalRaysFindTheFieldUnderThemAmongMany) {
    auto field = [&](const std::string& name, const Vec3& at, float height) -> Object& {
        return make(name, at, [&](Object& o) {
            auto c = std::make_shared<Collider>();
            c->shape = ColliderShape::HeightField;
            c->rows = c->columns = 5;
            c->cellSize = 1;
            for (int i = 0; i < 25; ++i) c->heights.push_back(height + 0.1f * static_cast<float>(i % 3));
            o.attach(c);
        });
    };
    // A 3 x 3 block of 4 m fields with gaps between them, and one wide field further off.
    for (int i = 0; i < 9; ++i)
        field("F" + std::to_string(i), {static_cast<float>(i % 3) * 5, 0, static_cast<float>(i / 3) * 5},
              static_cast<float>(i));
    Object& wide = make("Wide", {40, 0, 0}, [&](Object& o) {
        auto c = std::make_shared<Collider>();
        c->shape = ColliderShape::HeightField;
        c->rows = c->columns = 3;
        c->cellSize = 30;
        c->heights.assign(9, 2);
        o.attach(c);
    });
    steps(1);
    int hits = 0;
    for (int i = 0; i < 900; ++i) {
        const Vec3 from(-3 + 0.023f * static_cast<float>(i % 30) * 20, 30,
                        -3 + 0.023f * static_cast<float>(i / 30) * 20);
        const auto grid = world.rayCast(from, {0, -1, 0}, 60);
        const auto bullet = world.rayCast(from, {1e-6f, -1, 0}, 60);
        ASSERT_EQ(grid.has_value(), bullet.has_value()) << "at " << from.x << ", " << from.z;
        if (!grid) continue;
        ++hits;
        EXPECT_EQ(grid->object, bullet->object) << "at " << from.x << ", " << from.z;
        EXPECT_NEAR(grid->distance, bullet->distance, 2e-3);
    }
    EXPECT_GT(hits, 300);
    const auto down = [&](float x, float z) {
        const auto hit = world.rayCast({x, 30, z}, {0, -1, 0}, 60);
        return hit ? hit->object->name() : std::string("none");
    };
    EXPECT_EQ(down(60, 20), "Wide");
    EXPECT_EQ(down(2.5f, 0), "none");  // the gap between F0 and F1

    field("Twin", {0, 0, 0}, 0);  // where F0 is, at its height
    steps(1);
    EXPECT_EQ(down(0.3f, 0.3f), "F0");
    h.object("F0").setActive(false);
    steps(1);
    EXPECT_EQ(down(0.3f, 0.3f), "Twin");
    h.object("F4").setPosition({30, 0, 30});
    steps(1);
    EXPECT_EQ(down(5, 5), "none");
    EXPECT_EQ(down(30.5f, 30.5f), "F4");
    wide.setPosition({200, 0, 0});
    steps(1);
    EXPECT_EQ(down(60, 20), "none");
    EXPECT_EQ(down(200, 20), "Wide");
    field("Late", {0, 0, -20}, 1);
    steps(1);
    EXPECT_EQ(down(0, -20), "Late");
}

// Rays into standalone boxes and spheres are answered in closed form; the same shapes on a
// kinematic body go through Bullet's convex cast. Both must hit and miss alike; the closed form
// lands on the surface with its true normal (Bullet's cast stops a few centimetres short at most,
// and its normals near an edge lean towards the next face). Rays from inside go to Bullet.
TEST_F(RayCasts, BoxesAndSpheresMeetRaysAsABodysShapesDo) {
    const Vec3 standalone(0, 0, 0), onBody(100, 0, 0);
    const Vec3 half(1, 0.5f, 1.5f), ballAt(0, 0.5f, 4);
    Object* crate = nullptr;
    for (const Vec3& base : {standalone, onBody}) {
        const bool kinematic = base == onBody;
        Object& o = make("Box", base, [&](Object& o) {
            o.setEulerAngles({20, 40, 10});
            box(o, half * 2.0f);
            if (kinematic) body(o, 1, true);
        });
        if (!kinematic) crate = &o;
        make("Ball", base + ballAt, [&](Object& o) {
            auto c = std::make_shared<Collider>();
            c->shape = ColliderShape::Sphere;
            c->radius = 1;
            o.attach(c);
            if (kinematic) body(o, 1, true);
        });
    }
    steps(1);
    const Quat toBox = glm::inverse(crate->rotation());
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        const float a = 0.37f * i, b = 0.11f * i;
        const bool inside = i % 10 == 0;
        const Vec3 from =
            inside ? Vec3(0.2f, 0.1f, -0.3f) : Vec3(8 * std::cos(a), 3 * std::sin(b), 2 + 8 * std::sin(a));
        const Vec3 aim(1.5f * std::sin(1.3f * i), 0.8f * std::cos(0.7f * i), 2 + 3.5f * std::sin(0.9f * i));
        const Vec3 dir = aim - from;
        const auto mine = world.rayCast(standalone + from, dir, 20);
        const auto bullet = world.rayCast(onBody + from, dir, 20);
        ASSERT_EQ(mine.has_value(), bullet.has_value()) << "ray " << i;
        if (!mine) continue;
        ++hits;
        ASSERT_EQ(mine->object->name(), bullet->object->name()) << "ray " << i;
        EXPECT_NEAR(mine->distance, bullet->distance, 0.1) << "ray " << i;
        if (inside) continue;
        if (mine->object == crate) {
            const Vec3 p = toBox * mine->point;
            const Vec3 q = glm::abs(p) / half;
            const int face = q.x >= q.y && q.x >= q.z ? 0 : (q.y >= q.z ? 1 : 2);
            EXPECT_NEAR(q[face], 1, 1e-3) << "ray " << i;
            Vec3 n(0);
            n[face] = p[face] > 0 ? 1.0f : -1.0f;
            EXPECT_LT(glm::length(mine->normal - crate->rotation() * n), 1e-3) << "ray " << i;
        } else {
            EXPECT_NEAR(glm::length(mine->point - ballAt), 1, 1e-3) << "ray " << i;
            EXPECT_LT(glm::length(mine->normal - (mine->point - ballAt)), 1e-3) << "ray " << i;
        }
    }
    EXPECT_GT(hits, 100);
}

}  // namespace
}  // namespace ic::test
