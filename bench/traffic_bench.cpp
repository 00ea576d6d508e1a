// One 60 Hz fixed step of waypoint traffic: N vehicles, each driving its own loop of 16
// waypoints (radius 10 m, loop centres 24 m apart, 32 to a row) over rolling terrain (a
// 257 x 257 height field, 4 m cells, hills up to 6 m). Every second vehicle has the road-snap pass
// on, with its waypoints resting 0.2 m above the terrain: its rays always reach the
// ground, so the passes never end and cost 16 ray casts per vehicle every step. The
// vehicles carry no colliders (only the driver's own work and its rays are measured).
// Goal: at most 0.5 ms a step for 500 vehicles, growing linearly with their number.
//
//   traffic_step/N             the steady drive with the snap passes running
//   traffic_step_no_snap/N     the same vehicles with every snap pass off

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "game/traffic/my_simple_wp_system.hpp"

namespace {

using namespace ic;
using game::MySimpleWpSystem;

constexpr int kCells = 256;
constexpr float kCellSize = 4;
constexpr int kWaypoints = 16;
constexpr float kLoopRadius = 10, kLoopSpacing = 24;
constexpr float kStep = 1.0f / 60;

float terrainHeight(float x, float z) { return 3 + 3 * std::sin(x * 0.03f) * std::cos(z * 0.025f); }

void buildTerrain(Engine& engine) {
    Object& ground = engine.createObject("Terrain");
    ground.setActive(false);
    auto collider = std::make_shared<Collider>();
    collider->shape = ColliderShape::HeightField;
    collider->rows = collider->columns = kCells + 1;
    collider->cellSize = kCellSize;
    const float half = kCells * kCellSize / 2;
    for (int r = 0; r <= kCells; ++r)
        for (int c = 0; c <= kCells; ++c)
            collider->heights.push_back(terrainHeight(c * kCellSize - half, r * kCellSize - half));
    ground.attach(collider);
    ground.setActive(true);
}

// Vehicle i on its loop; loops fill the terrain row by row.
void buildVehicle(Engine& engine, int i, bool snap) {
    constexpr int kPerRow = 32;
    const Vec3 centre(((i % kPerRow) - kPerRow / 2.0f) * kLoopSpacing, 0,
                      ((i / kPerRow) - kPerRow / 2.0f) * kLoopSpacing);
    Object& route = engine.createObject("Route" + std::to_string(i));
    for (int p = 0; p < kWaypoints; ++p) {
        const float a = 2 * std::numbers::pi_v<float> * p / kWaypoints;
        Vec3 at = centre + Vec3(std::cos(a), 0, std::sin(a)) * kLoopRadius;
        at.y = terrainHeight(at.x, at.z) + 0.2f;
        engine.createObject("W" + std::to_string(p), &route).setPosition(at);
    }
    Object& car = engine.createObject("Vehicle" + std::to_string(i));
    car.setActive(false);
    car.setPosition(route.children()[0]->position());
    auto driver = std::make_shared<MySimpleWpSystem>();
    driver->waypointsParentObj = Ref<Object>(route);
    driver->speed = 8;
    driver->turnSpeed = 4;
    driver->setWpAcordingToRoad = snap;
    car.attach(driver);
    car.setActive(true);
}

void trafficStep(benchmark::State& state, bool snap) {
    const int vehicles = static_cast<int>(state.range(0));
    Engine engine;
    engine.log().setEcho(false);
    PhysicsWorld world(engine);
    engine.time().setFixedDeltaTime(kStep);
    buildTerrain(engine);
    for (int i = 0; i < vehicles; ++i) buildVehicle(engine, i, snap && i % 2 == 0);
    // Started, and a few laps' worth of waypoints passed, before measuring.
    for (int i = 0; i < 120; ++i) engine.frame(kStep);
    for (auto _ : state) engine.frame(kStep);
    int snapping = 0;
    engine.forEachObject([&](Object& o) {
        if (auto* d = o.get<MySimpleWpSystem>(); d && d->setWpAcordingToRoad) ++snapping;
    });
    state.counters["snapping"] = snapping;
    state.counters["rays_per_step"] = snapping * kWaypoints;
    state.counters["log_lines"] = static_cast<double>(engine.log().lines().size());
    state.SetComplexityN(vehicles);
    engine.shutdown();
}

void withSnap(benchmark::State& state) { trafficStep(state, true); }
void withoutSnap(benchmark::State& state) { trafficStep(state, false); }

BENCHMARK(withSnap)
    ->Name("traffic_step")
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(withoutSnap)
    ->Name("traffic_step_no_snap")
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
