// Every mission's enemy position on the game's own content, one scene load each: nothing
// of the position stands inside anything else (the jeep once parked inside a bunker), on a
// road or on the launch point; the patrolling supply truck's loop is clear; the mini-map,
// the target view and the strike cameras show what they are meant to; and no two missions
// share one arrangement.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/path_mover.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/menu/main_menu.hpp"
#include "tests/game/game_world.hpp"

namespace ic::game {
namespace {

// A box standing upright, turned about the vertical only: what a prop takes up.
struct Box {
    std::string name;
    Vec3 centre;  // y unused
    Vec2 axisX, axisZ;
    float hx = 0, hz = 0, y0 = 0, y1 = 0;
};

Vec2 flat(const Vec3& v) { return glm::normalize(Vec2{v.x, v.z}); }

// Whether an object is on in its own right up to (not including) `root`, which may be an
// inactive level of the scene.
bool on(const Object& o, const Object* root) {
    for (const Object* p = &o; p && p != root; p = p->parent())
        if (!p->activeSelf()) return false;
    return true;
}

// The box round the corners of everything drawn under `o` (`solid`: its box colliders
// instead), in `o`'s own turn.
std::optional<Box> boxOf(const Object& o, bool solid) {
    const Vec3 origin = o.position();
    Box b{o.path(), origin, flat(o.right()), flat(o.forward())};
    Vec3 lo{1e9f}, hi{-1e9f};
    std::vector<const Object*> todo{&o};
    while (!todo.empty()) {
        const Object* p = todo.back();
        todo.pop_back();
        if (!on(*p, o.parent())) continue;
        for (const auto& c : p->children()) todo.push_back(c.get());
        std::vector<std::pair<Vec3, Vec3>> parts;  // centre and half size in p's frame
        if (solid) {
            for (const auto& component : p->components())
                if (const auto* c = dynamic_cast<const Collider*>(component.get()))
                    if (!c->trigger && c->shape == ColliderShape::Box)
                        parts.push_back({c->center, c->size * 0.5f});
        } else if (p->get<MeshRenderer>()) {
            parts.push_back({Vec3{0}, Vec3{0.5f}});
        }
        for (const auto& [centre, half] : parts)
            for (int i = 0; i < 8; ++i) {
                const Vec3 corner = centre + half * Vec3{i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1};
                const Vec3 d = p->transformPoint(corner) - origin;
                const Vec3 local{glm::dot(Vec2{d.x, d.z}, b.axisX), d.y + origin.y,
                                 glm::dot(Vec2{d.x, d.z}, b.axisZ)};
                lo = glm::min(lo, local);
                hi = glm::max(hi, local);
            }
    }
    if (lo.x > hi.x) return std::nullopt;
    const Vec2 mid{(lo.x + hi.x) / 2, (lo.z + hi.z) / 2};
    const Vec2 c = Vec2{origin.x, origin.z} + b.axisX * mid.x + b.axisZ * mid.y;
    b.centre = {c.x, 0, c.y};
    b.hx = (hi.x - lo.x) / 2;
    b.hz = (hi.z - lo.z) / 2;
    b.y0 = lo.y;
    b.y1 = hi.y;
    return b;
}

// How far two boxes go into each other (the least overlap over the separating axes in plan
// and, with `height`, in height); at most 0 when they are apart or touch.
float overlap(const Box& a, const Box& b, bool height) {
    float least = height ? std::min(a.y1, b.y1) - std::max(a.y0, b.y0) : 1e9f;
    const Vec2 d{b.centre.x - a.centre.x, b.centre.z - a.centre.z};
    for (const Vec2& axis : {a.axisX, a.axisZ, b.axisX, b.axisZ}) {
        const float ra = a.hx * std::abs(glm::dot(a.axisX, axis)) + a.hz * std::abs(glm::dot(a.axisZ, axis));
        const float rb = b.hx * std::abs(glm::dot(b.axisX, axis)) + b.hz * std::abs(glm::dot(b.axisZ, axis));
        least = std::min(least, ra + rb - std::abs(glm::dot(d, axis)));
    }
    return least;
}

Box grown(Box b, float by) {
    b.hx += by;
    b.hz += by;
    return b;
}

// Where a camera shows a world point: -1..1 across and up the picture, z > 0 in front.
Vec3 shown(const Camera& camera, float aspect, const Vec3& p) {
    const glm::vec4 clip = camera.projection(aspect) * camera.view() * glm::vec4(p, 1);
    return {clip.x / clip.w, clip.y / clip.w, clip.w};
}

struct Position : test::GameWorld {
    explicit Position(int level) : level(level) {
        engine.setContentRoot(IC_GAME_CONTENT_DIR);
        engine.loadBuildList();
        MainMenu::levelnum = level;
        std::string error;
        if (!engine.loadSceneNow("2-GamePlay", &error)) throw std::runtime_error(error);
        frames(1);
        root = &at(base());
    }
    std::string base() const { return "Environment/Levels/Level" + std::to_string(level); }
    Object& at(const std::string& path) const {
        Object* o = engine.findPath(path);
        if (!o) throw std::logic_error("no object at '" + path + "'");
        return *o;
    }
    // The boxes of a group's children that are on.
    std::vector<Box> boxes(const std::string& group, bool solid) const {
        std::vector<Box> out;
        if (const Object* g = engine.findPath(group))
            for (const auto& c : g->children())
                if (on(*c, root))
                    if (auto b = boxOf(*c, solid)) out.push_back(*b);
        return out;
    }
    int level;
    Object* root = nullptr;
};

// A flat marking on the ground (a pad, a strip, a boardwalk): nothing stands in it.
bool marking(const Box& b) { return b.y1 - b.y0 < 0.35f; }

class EnemyPositions : public testing::TestWithParam<int> {};

TEST_P(EnemyPositions, NothingStandsInsideAnythingElseOnARoadOrOnTheLaunchPoint) {
    Position m(GetParam());
    const std::string position = m.base() + "/EnemyPosition";
    std::vector<Box> pieces = m.boxes(m.base() + "/EnemyBase", false);
    std::vector<Box> targets = m.boxes(position + "/Targets", false);
    for (const Box& b : m.boxes(position + "/Dump", false)) targets.push_back(b);
    const std::vector<Box> enemies = m.boxes(m.base() + "/Enemies", false);
    const std::vector<Box> scenery = m.boxes(m.base() + "/Scenery", true);
    const std::vector<Box> roads = m.boxes(m.base() + "/Roads", false);
    const std::vector<Box> launch = m.boxes(m.base() + "/Launch", false);
    ASSERT_GE(pieces.size(), 8u);
    ASSERT_GE(targets.size(), 11u);

    // Props may touch (a fence or a sandbag line is pieces end to end), not go into each
    // other; a target keeps half a metre from anything, so each reads on its own.
    constexpr float kTouch = 0.06f, kClear = 0.5f;
    std::vector<std::string> faults;
    auto check = [&](const Box& a, const Box& b, float clear, bool height) {
        if (height && (marking(a) || marking(b))) return;
        if (overlap(grown(a, clear / 2), grown(b, clear / 2), height) > kTouch)
            faults.push_back(a.name + " / " + b.name);
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t j = i + 1; j < pieces.size(); ++j) check(pieces[i], pieces[j], 0, true);
        for (const Box& t : targets) check(pieces[i], t, kClear, true);
    }
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t j = i + 1; j < targets.size(); ++j) check(targets[i], targets[j], 0, true);
    for (const std::vector<Box>* group : {&std::as_const(pieces), &std::as_const(targets)})
        for (const Box& a : *group) {
            for (const Box& s : scenery) check(a, s, 0, true);
            for (const Box& e : enemies) check(a, e, 0, true);
            for (const Box& r : roads) check(a, r, kClear, false);
            for (const Box& l : launch) check(a, l, kClear, false);
        }
    // The parked enemies beside the road stand clear of the scenery too.
    for (const Box& e : enemies)
        if (m.at(m.base() + "/Enemies").child(e.name.substr(e.name.rfind('/') + 1))->child("Vehicle") ==
            nullptr)
            for (const Box& s : scenery) check(e, s, 0, true);

    // The supply truck's loop, sampled every metre, its box turned along the way.
    if (const Object* patrol = m.engine.findPath(position + "/Patrol")) {
        const PathMover& mover = *patrol->get<PathMover>();
        ASSERT_GT(mover.length(), 50);
        const Object& truck = *patrol->children().front();
        const Box body = *boxOf(truck, true);
        for (float s = 0; s < mover.length(); s += 1) {
            const Vec3 at = mover.pointAt(s);
            const Vec3 dir = mover.directionAt(s);
            Box moving = body;
            moving.name = truck.path() + " at " + std::to_string(static_cast<int>(s)) + " m";
            moving.centre = at;
            moving.axisZ = flat(dir);
            moving.axisX = {moving.axisZ.y, -moving.axisZ.x};
            for (const std::vector<Box>* group :
                 {&std::as_const(pieces), &std::as_const(targets), &scenery, &enemies})
                for (const Box& b : *group) check(moving, b, kClear, true);
            for (const Box& r : roads) check(moving, r, 0, false);
        }
    }
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_P(EnemyPositions, TheMiniMapTheTargetViewAndTheStrikeCamerasShowTheTargets) {
    Position m(GetParam());
    const std::string k = std::to_string(GetParam());
    const std::string position = m.base() + "/EnemyPosition";
    const std::string panel = "Canvas/TargetSelectionPanel/Scenarios/Scenario" + k;
    std::vector<Vec3> targets;
    for (const auto& t : m.at(position + "/Targets").children()) targets.push_back(t->position());
    if (const Object* patrol = m.engine.findPath(position + "/Patrol")) {
        const PathMover& mover = *patrol->get<PathMover>();
        for (float s = 0; s < mover.length(); s += 2) targets.push_back(mover.pointAt(s));
    }
    const Object& centre = m.at(position + "/MapCentre");

    // The mini-map: 70 m over the middle of the targets, every target inside its 4:3 frame.
    const Object& mapCamera = m.at(panel + "/MiniMap/Camera");
    EXPECT_LT(glm::distance(mapCamera.position(), centre.position() + Vec3{0, 70, 0}), 0.01f);
    for (const Vec3& t : targets) {
        const Vec3 p = shown(*mapCamera.get<Camera>(), 4.0f / 3, t);
        EXPECT_LT(std::max(std::abs(p.x), std::abs(p.y)), 0.92f) << "target at " << t.x << " " << t.z;
    }
    // The target view and the strike cameras: each target inside the picture and in front
    // (at the aspects of a wide screen and of the default window).
    const std::string views[] = {panel + "/View", position + "/AimCamera",
                                 position + "/Truck2Strike/StrikeCamera/Lens",
                                 position + "/Truck2Strike/ImpactCamera/Lens"};
    for (const std::string& view : views)
        for (float aspect : {16.0f / 9, 19.5f / 9}) {
            SCOPED_TRACE(view);
            const Camera& camera = *m.at(view).get<Camera>();
            for (const Vec3& t : targets) {
                const Vec3 p = shown(camera, aspect, t);
                EXPECT_GT(p.z, 0);
                EXPECT_LT(std::max(std::abs(p.x), std::abs(p.y)), 0.95f) << "target at " << t.x << " " << t.z;
            }
        }
    // No camera starts inside a prop, a tree or a rock wall.
    std::vector<Box> solids = m.boxes(m.base() + "/EnemyBase", false);
    for (const char* group : {"/Targets", "/Dump"})
        for (const Box& b : m.boxes(position + group, false)) solids.push_back(b);
    for (const Box& b : m.boxes(m.base() + "/Scenery", false)) solids.push_back(b);
    for (const std::string& view :
         {panel + "/View", position + "/AimCamera", position + "/ImpactCamera",
          position + "/Truck2Strike/StrikeCamera", position + "/Truck2Strike/ImpactCamera",
          position + "/Truck3Strike/StrikeCamera", position + "/Truck3Strike/ImpactCamera"}) {
        Box eye{view,
                m.at(view).position(),
                {1, 0},
                {0, 1},
                1,
                1,
                m.at(view).position().y - 1,
                m.at(view).position().y + 1};
        for (const Box& b : solids) EXPECT_LE(overlap(eye, b, true), 0) << view << " inside " << b.name;
    }
    // The heavy launcher's cameras look at the supply dump, and its missile dives onto it.
    std::vector<Vec3> dump;
    for (const auto& d : m.at(position + "/Dump").children()) dump.push_back(d->position());
    for (const char* view : {"/Truck3Strike/StrikeCamera/Lens", "/Truck3Strike/ImpactCamera/Lens"}) {
        SCOPED_TRACE(view);
        for (const Vec3& d : dump) {
            const Vec3 p = shown(*m.at(position + view).get<Camera>(), 16.0f / 9, d);
            EXPECT_GT(p.z, 0);
            EXPECT_LT(std::max(std::abs(p.x), std::abs(p.y)), 0.6f);
        }
    }
}

// Each mission's targets in its position's own frame, for comparing arrangements.
std::vector<Vec3> arrangement(int level) {
    Position m(level);
    const Object& position = m.at(m.base() + "/EnemyPosition");
    std::vector<Vec3> out;
    for (const auto& t : m.at(m.base() + "/EnemyPosition/Targets").children())
        out.push_back(position.inverseTransformPoint(t->position()));
    return out;
}

TEST(EnemyPositionLayouts, NoTwoMissionsShareAnArrangement) {
    std::map<int, std::vector<Vec3>> all;
    for (int level = 1; level <= 15; ++level) all[level] = arrangement(level);
    for (int a = 1; a <= 15; ++a)
        for (int b = a + 1; b <= 15; ++b) {
            // Targets of the same kind are the same index: at least half of them stand
            // more than 5 m from where the other mission has theirs.
            const std::size_t n = std::min(all[a].size(), all[b].size());
            std::size_t moved = 0;
            for (std::size_t i = 0; i < n; ++i) moved += glm::distance(all[a][i], all[b][i]) > 5;
            EXPECT_GE(moved * 2, n) << "missions " << a << " and " << b;
        }
}

INSTANTIATE_TEST_SUITE_P(AllMissions, EnemyPositions, testing::Range(1, 16),
                         [](const testing::TestParamInfo<int>& i) {
                             return "Mission" + std::to_string(i.param);
                         });

}  // namespace
}  // namespace ic::game
