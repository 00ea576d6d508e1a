// The hills of every attack mission, the cargo yard and free drive on the game's own content: each
// one's drawn surface is its collider's (a ray down meets the middle of every drawn triangle), its
// edge lies on the ground (no seam, no floating), it rises over no road, trigger (mines, coins,
// water, the launch point), start or launch point, and the scenery on it stands on its surface.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/terrain.hpp"
#include "game/menu/main_menu.hpp"
#include "tests/game/game_world.hpp"

namespace ic::game {
namespace {

constexpr float kClear = 2;  // metres between a raised hill point and anything it keeps off

struct Triangle {
    Vec3 a, b, c;
};

// The drawn triangles of a hill, in world space.
std::vector<Triangle> drawn(const Terrain& t) {
    const TerrainMesh m = t.mesh();
    std::vector<Triangle> out;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        auto at = [&](std::size_t k) {
            return t.object().transformPoint(m.vertices[m.indices[i + k]].position);
        };
        out.push_back({at(0), at(1), at(2)});
    }
    return out;
}

// Height of the drawn surface under (x, z), if a triangle covers it.
std::optional<float> surfaceAt(const std::vector<Triangle>& tris, float x, float z) {
    for (const Triangle& t : tris) {
        const Vec2 p(x, z), a(t.a.x, t.a.z), b(t.b.x, t.b.z), c(t.c.x, t.c.z);
        const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (std::abs(d) < 1e-9f) continue;
        const float l1 = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / d;
        const float l2 = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / d;
        const float l3 = 1 - l1 - l2;
        if (l1 >= -1e-4f && l2 >= -1e-4f && l3 >= -1e-4f) return l1 * t.a.y + l2 * t.b.y + l3 * t.c.y;
    }
    return std::nullopt;
}

// Horizontal distance from p to an object's unit box (a MeshRenderer's shape) or collider box: from
// p to the box's point nearest it, found in the box's own frame.
float distanceTo(const Object& o, const Vec3& p, Vec3 centre, Vec3 size) {
    const Vec3 local = o.inverseTransformPoint(p);
    const Vec3 nearest = o.transformPoint(glm::clamp(local, centre - size * 0.5f, centre + size * 0.5f));
    return glm::distance(Vec2(nearest.x, nearest.z), Vec2(p.x, p.z));
}

// What a hill keeps clear of, under `root`: road surfaces (under any "Roads"), every trigger, and
// the start and launch points (10 m round them).
struct KeepOff {
    const Object* object;
    std::string why;
    float distance(const Vec3& p) const {
        if (why == "start" || why == "launch point") {
            const Vec3 o = object->position();
            return std::max(glm::distance(Vec2(o.x, o.z), Vec2(p.x, p.z)) - 10, 0.0f);
        }
        if (const auto* c = object->get<Collider>(); c && c->trigger && c->shape == ColliderShape::Box)
            return distanceTo(*object, p, c->center, c->size);
        return distanceTo(*object, p, Vec3(0), Vec3(1));
    }
};

void gather(const Object& o, bool underRoads, std::vector<KeepOff>& out) {
    const bool roads = underRoads || o.name() == "Roads";
    if (o.name() == "Start") out.push_back({&o, "start"});
    if (o.name() == "LaunchPoint") out.push_back({&o, "launch point"});
    if (const auto* c = o.get<Collider>(); c && c->trigger) out.push_back({&o, "trigger " + o.path()});
    if (roads && o.get<MeshRenderer>()) out.push_back({&o, "road " + o.path()});
    for (const auto& child : o.children()) gather(*child, roads, out);
}

void terrains(const Object& o, std::vector<const Terrain*>& out) {
    if (const auto* t = o.get<Terrain>()) out.push_back(t);
    for (const auto& child : o.children()) terrains(*child, out);
}

class Hills : public testing::Test {
protected:
    Hills() : physics(world.engine) {
        world.engine.setContentRoot(IC_GAME_CONTENT_DIR);
        world.engine.loadBuildList();
        MainMenu::levelnum = 1;
        MainMenu::levelref = 1;
    }
    ~Hills() override { world.engine.shutdown(); }

    void load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(world.engine.loadSceneNow(scene, &error)) << error;
    }
    Object& at(const std::string& path) {
        Object* o = world.engine.findPath(path);
        if (!o) throw std::logic_error("no object at " + path);
        return *o;
    }

    // Every check on the hills under `area`, against what `keepOff` holds; the hills' colliders
    // must be live (their objects active). `seen`: how many hills it saw.
    void check(const Object& area, const std::vector<KeepOff>& keepOff, int& seen) {
        std::vector<const Terrain*> hills;
        terrains(area, hills);
        seen = static_cast<int>(hills.size());
        for (const Terrain* t : hills) {
            SCOPED_TRACE(t->object().path());
            const Collider* c = t->object().get<Collider>();
            EXPECT_TRUE(c && c->shape == ColliderShape::HeightField);
            EXPECT_NEAR(t->object().position().y, 0, 1e-4) << "a hill stands on the ground's top";
            const TerrainMesh mesh = t->mesh();
            ASSERT_FALSE(mesh.indices.empty());
            for (int z = 0; z < c->rows; ++z)
                for (int x = 0; x < c->columns; ++x) {
                    if (z != 0 && x != 0 && z != c->rows - 1 && x != c->columns - 1) continue;
                    EXPECT_EQ(c->heights[static_cast<std::size_t>(z * c->columns + x)], 0)
                        << "the border comes down to the ground at " << x << ", " << z;
                }
            const auto tris = drawn(*t);
            int met = 0;
            for (const Triangle& tri : tris) {
                const Vec3 mid = (tri.a + tri.b + tri.c) / 3.0f;
                const auto hit = physics.rayCast(mid + Vec3(0, 60, 0), {0, -1, 0}, 120);
                ASSERT_TRUE(hit) << "nothing under a drawn triangle at " << mid.x << ", " << mid.z;
                if (hit->collider != c) continue;  // a tree's trunk stands over it
                ++met;
                ASSERT_NEAR(hit->point.y, mid.y, 2e-3)
                    << "drawn and driven surface differ at " << mid.x << ", " << mid.z;
            }
            EXPECT_GT(met, static_cast<int>(tris.size()) * 9 / 10);
            for (const MeshVertex& v : mesh.vertices) {
                const Vec3 p = t->object().transformPoint(v.position);
                if (p.y < 0.05f) continue;
                for (const KeepOff& k : keepOff)
                    ASSERT_GT(k.distance(p), kClear) << "the hill rises " << p.y << " m at " << p.x << ", "
                                                     << p.z << " over the " << k.why;
            }
        }
    }

    // Scenery under `scenery` that stands on a hill stands on its surface: not buried, not floating.
    void settled(const Object& scenery, const Object& area) {
        std::vector<const Terrain*> hills;
        terrains(area, hills);
        std::vector<std::vector<Triangle>> surfaces;
        for (const Terrain* t : hills) surfaces.push_back(drawn(*t));
        for (const auto& item : scenery.children()) {
            if (item->get<Terrain>()) continue;
            const Vec3 p = item->position();
            for (const auto& s : surfaces)
                if (const auto h = surfaceAt(s, p.x, p.z); h && *h > 0.05f) {
                    SCOPED_TRACE(item->path());
                    EXPECT_GT(p.y, *h - 1.0f) << "buried in the hill";
                    EXPECT_LT(p.y, *h + 0.5f) << "floating over the hill";
                }
        }
    }

    test::GameWorld world;
    PhysicsWorld physics;
};

TEST_F(Hills, EveryMissionsHillsAreTheirCollidersAndKeepOffTheRoute) {
    load("2-GamePlay");
    int total = 0;
    for (int level = 1; level <= 15; ++level) {
        const std::string path = "Environment/Levels/Level" + std::to_string(level);
        SCOPED_TRACE(path);
        for (int other = 1; other <= 15; ++other)
            at("Environment/Levels/Level" + std::to_string(other)).setActive(other == level);
        Object& root = at(path);
        std::vector<KeepOff> keepOff;
        gather(root, false, keepOff);
        int hills = 0;
        check(at(path + "/Terrain"), keepOff, hills);
        EXPECT_GE(hills, 6) << "a mission keeps most of its hills";
        total += hills;
        settled(at(path + "/Scenery"), at(path + "/Terrain"));
    }
    EXPECT_GE(total, 150);
}

TEST_F(Hills, CargoYardAndFreeDriveHillsAreTheirCollidersAndKeepOffTheRoads) {
    load("2-GamePlay 2");
    Object& env = at("Environment");
    env.setActive(true);
    std::vector<KeepOff> keepOff;
    gather(env, false, keepOff);
    int hills = 0;
    check(at("Environment/Yard"), keepOff, hills);
    EXPECT_EQ(hills, 5);
    settled(at("Environment/Yard"), at("Environment/Yard"));

    load("2-GamePlay 1");
    keepOff.clear();
    gather(at("World"), false, keepOff);
    check(at("World/Hills"), keepOff, hills);
    EXPECT_EQ(hills, 4);
    settled(at("World/Forest"), at("World/Hills"));
}

}  // namespace
}  // namespace ic::game
