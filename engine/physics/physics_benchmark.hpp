#pragma once
// The whole-engine physics benchmark behind `iron-convoy --bench-physics [STEPS]`:
// 200 boxes (1 x 0.5 x 2 m), each moved by a component round its own loop of 8
// waypoints (radius 4 m, loop centres 12 m apart on a 20 x 10 grid, 0.25 m up) at
// 8 m/s, turning towards the next waypoint at no more than 4 rad/s and taking the next
// one within 1 m; each box casts one 5 m ray straight down per fixed step, past
// itself; one dynamic box rests on a static ground plane. 60 Hz fixed steps run
// headless as fast as they can; it prints "steps_per_s=N".

#include <cstdio>

namespace ic {

inline constexpr int kPhysicsBenchDefaultSteps = 6000;

// Runs the workload for `steps` fixed steps and prints the rate to `out`; returns 0.
int runPhysicsBenchmark(int steps, std::FILE* out = stdout);

}  // namespace ic
