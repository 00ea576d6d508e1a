// The chase view of every truck in the play scenes, on the game's own content: the road
// 25 m ahead of the truck shows on screen, near the middle, and the line of sight to it
// passes over the truck's own parts (a tall load must not hide the road).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/menu/main_menu.hpp"
#include "tests/game/game_world.hpp"

namespace ic::game {
namespace {

struct Case {
    const char* scene;
    int truckNum;  // the garage's choice
    const char* truck;
    const char* rig;   // the chase camera's rig, which FollowCamera moves
    const char* lens;  // its camera, below the rig or the rig itself
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.scene << " " << c.truck; }

// Where the segment from `a` to `b` enters a part's box (the shape's unit bounds in its
// own space; a capsule is twice as tall), as a fraction of the way, or -1 when it misses.
float entersPart(const Object& part, Shape shape, const Vec3& a, const Vec3& b) {
    const Vec3 p = part.inverseTransformPoint(a);
    const Vec3 d = part.inverseTransformPoint(b) - p;
    const Vec3 half(0.5f, shape == Shape::Capsule ? 1 : 0.5f, 0.5f);
    float enter = 0, leave = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-7f) {
            if (std::abs(p[i]) > half[i]) return -1;
            continue;
        }
        float t0 = (-half[i] - p[i]) / d[i], t1 = (half[i] - p[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return -1;
    }
    return enter;
}

// The first visible part of `truck` the segment runs into, as its path from the truck.
std::string firstPartHit(const Object& truck, const Vec3& from, const Vec3& to) {
    std::string hit;
    float nearest = 2;
    auto walk = [&](auto& self, const Object& o) -> void {
        if (!o.activeInHierarchy()) return;
        if (const auto* mesh = o.get<MeshRenderer>(); mesh && mesh->enabled()) {
            const float t = entersPart(o, mesh->shape, from, to);
            if (t >= 0 && t < nearest) {
                nearest = t;
                hit = o.path().substr(truck.path().size() + 1);
            }
        }
        for (const auto& c : o.children()) self(self, *c);
    };
    walk(walk, truck);
    return hit;
}

struct Scene : test::GameWorld {
    explicit Scene(const Case& c) : physics(engine) {
        engine.provide(&input);
        engine.time().setFixedDeltaTime(0.02f);
        engine.setContentRoot(IC_GAME_CONTENT_DIR);
        engine.loadBuildList();
        MainMenu::levelnum = MainMenu::levelref = 1;
        MainMenu::TrcukNum = c.truckNum;
        MainMenu::ButtonNum = MainMenu::PanelNum = 1;
        MainMenu::ScenarioTruck1ButtonNum = MainMenu::ScenarioSelectionPanelNum =
            MainMenu::ScenarioSelectioCameraNum = 1;
        std::string error;
        if (!engine.loadSceneNow(c.scene, &error)) throw std::runtime_error(error);
        frames(1);
        // Mission 1's fly-over hands over to the chase camera when it ends.
        if (Object* rig = engine.findPath(c.rig)) rig->setActive(true);
        frames(30);  // the truck settles on its wheels and the view eases in behind it
    }
    ~Scene() { engine.shutdown(); }

    Input input;
    PhysicsWorld physics;
};

class ChaseFraming : public testing::TestWithParam<Case> {};

TEST_P(ChaseFraming, TheRoadAheadShowsOverTheTruck) {
    const Case& c = GetParam();
    Scene s(c);
    const Object* truck = s.engine.findPath(c.truck);
    const Object* lensObject = s.engine.findPath(c.lens);
    ASSERT_TRUE(truck && lensObject);
    ASSERT_TRUE(truck->activeInHierarchy()) << "the garage's truck is the one in play";
    const Camera* lens = lensObject->get<Camera>();
    ASSERT_TRUE(lens);

    Vec3 heading = truck->forward();
    heading.y = 0;
    heading = glm::normalize(heading);
    const Vec3 road = truck->position() + heading * 25.0f;  // the truck's origin is at its tyres' foot
    const Vec3 eye = lensObject->position();

    const glm::vec4 clip = lens->projection(16.0f / 9) * lens->view() * glm::vec4(road, 1);
    ASSERT_GT(clip.w, 0) << "the road ahead is behind the camera";
    const Vec2 screen = Vec2(clip) / clip.w;
    SCOPED_TRACE(testing::Message() << "the road ahead at (" << screen.x << ", " << screen.y
                                    << ") on screen");
    EXPECT_LT(std::abs(screen.x), 0.2f) << "the road ahead should be near the view's centre line";
    EXPECT_GT(screen.y, -0.5f) << "the road ahead should not sit low on the screen, under the controls";
    EXPECT_LT(screen.y, 0.8f) << "the road ahead should not sit at the top, under the banner";

    EXPECT_EQ(firstPartHit(*truck, eye, road), "") << "the truck's own part hides the road 25 m ahead";
}

INSTANTIATE_TEST_SUITE_P(
    PlayScenes, ChaseFraming,
    testing::Values(Case{"2-GamePlay", 1, "Trucks/Truck1", "Drive_MainCamera", "Drive_MainCamera/Lens"},
                    Case{"2-GamePlay", 2, "Trucks/Truck2", "Drive_MainCamera", "Drive_MainCamera/Lens"},
                    Case{"2-GamePlay", 3, "Trucks/Truck3", "Drive_MainCamera", "Drive_MainCamera/Lens"},
                    Case{"2-GamePlay 1", 1, "Trucks/RocketTruck", "DriveCamera", "DriveCamera"},
                    Case{"2-GamePlay 1", 2, "Trucks/MissileCarrier", "DriveCamera", "DriveCamera"},
                    Case{"2-GamePlay 1", 3, "Trucks/HeavyLauncher", "DriveCamera", "DriveCamera"},
                    Case{"2-GamePlay 2", 1, "Truck", "DriveCamera", "DriveCamera"}));

}  // namespace
}  // namespace ic::game
