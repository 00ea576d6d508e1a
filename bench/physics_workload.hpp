#pragma once
// The physics benchmark workload, shared by `iron-convoy --bench-physics [STEPS]` and
// the Google benchmark that compares it with bare Bullet calls:
// 200 boxes (1 x 0.5 x 2 m), each moved by game code round its own loop of 8 waypoints
// (radius 4 m, loop centres 12 m apart on a 20 x 10 grid, 0.25 m up) at 8 m/s, turning
// towards the next waypoint at no more than 4 rad/s and taking the next one within 1 m;
// each box casts one 5 m ray straight down per fixed step, past itself; one dynamic box
// rests on a static ground plane. Optionally trigger volumes on the loops and a truck
// driving in circles. 60 Hz fixed steps.

#include <cstdio>

#include "engine/core/math.hpp"

namespace ic {

class Engine;
class PhysicsWorld;

namespace bench {

inline constexpr int kColumns = 20, kRows = 10, kBoxes = kColumns * kRows, kPoints = 8;
inline constexpr float kSpacing = 12, kRadius = 4, kHeight = 0.25f;
inline constexpr float kSpeed = 8, kTurnRate = 4, kReach = 1, kRay = 5;
inline constexpr float kStep = 1.0f / 60;

// One box's way round its loop: the same arithmetic for the engine and the bare loop.
struct Loop {
    Vec3 points[kPoints];
    Vec3 position{0};
    float heading = 0;  // radians about up, 0 along +Z
    int next = 1;

    explicit Loop(int index);
    void advance(float dt);
    Quat rotation() const;
};

// Where trigger volume `i` stands: on a waypoint of loop i, which its box crosses.
Vec3 triggerPosition(int i);

struct Workload {
    int triggers = 0;
    bool truck = false;
};

// Builds the workload's objects in `engine` (which must have `world`).
void build(Engine& engine, PhysicsWorld& world, const Workload& workload);

}  // namespace bench

inline constexpr int kPhysicsBenchDefaultSteps = 6000;

// Runs the whole-engine workload (no triggers, no truck) headless for `steps` fixed
// steps and prints "steps_per_s=N" to `out`; returns the exit code.
int runPhysicsBenchmark(int steps, std::FILE* out = stdout);

}  // namespace ic
