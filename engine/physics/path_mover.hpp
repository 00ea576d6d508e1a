#pragma once
// Moves its object along a smooth path (a Catmull-Rom curve) through an ordered list
// of waypoint objects, at `speed` metres per second of scaled game time, facing along
// the path. An open path ends at its last waypoint; a looped one closes back to the
// first and goes round for ever. The path is taken from the waypoints' positions when
// the mover starts, and the object is put at the first waypoint.
//
//   { "type": "PathMover", "waypoints": ["Route/A", "Route/B", "Route/C"], "speed": 6,
//     "loop": true }
//
// pause(seconds): 0 stops it until resume(); more than 0 resumes by itself after that
// many whole seconds of scaled game time (resumeDelay, when above 0, gives such a timed
// pause its length instead, for fractional delays). A paused mover keeps its place; resume() carries on
// from there.

#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

class PathMover : public Component {
public:
    static void describe(Describe<PathMover>& d);

    List<Ref<Object>> waypoints;
    float speed = 5;
    bool loop = false;
    float resumeDelay = 0;

    void pause(std::int32_t seconds);
    void resume();
    bool paused() const { return paused_; }
    // Metres travelled along the path from the first waypoint (wrapped on a loop).
    float distance() const { return distance_; }
    float length() const { return total_; }
    bool finished() const { return !loop && total_ > 0 && distance_ >= total_; }
    // The point and direction at `s` metres along the path.
    Vec3 pointAt(float s) const;
    Vec3 directionAt(float s) const;

    void onStart() override;
    void onFixedStep() override;

private:
    Vec3 curve(std::size_t segment, float t) const;
    void apply();

    std::vector<Vec3> points_;
    std::vector<float> arc_;  // cumulative length at each sample
    float total_ = 0;
    float distance_ = 0;
    bool paused_ = false;
    float resumeIn_ = 0;
};

}  // namespace ic
