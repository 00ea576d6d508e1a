/*
 * Carries an object at a steady speed along a Catmull-Rom curve through its waypoints. onStart
 * copies the waypoint positions and samples the curve into arc_, a table of cumulative lengths.
 * pointAt searches that table to turn metres into a segment and a curve parameter; each fixed step
 * advances distance_ and apply() sets the pose from it. An arc_ with fewer than two entries means
 * there is no path, and the object is left alone.
 */
#include "engine/physics/path_mover.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"

namespace ic {

namespace {
constexpr int kSamples = 16;  // per segment, for measuring length along the curve
}

void PathMover::describe(Describe<PathMover>& d) {
    d.field("waypoints", &PathMover::waypoints)
        .field("speed", &PathMover::speed)
        .field("loop", &PathMover::loop)
        .field("resumeDelay", &PathMover::resumeDelay)
        .op("pause", &PathMover::pause)
        .op("resume", &PathMover::resume);
}

IC_REGISTER_COMPONENT(PathMover);

void PathMover::onStart() {
    points_.clear();
    for (int i = 0; i < waypoints.count(); ++i) points_.push_back(waypoints[i]->position());
    arc_.clear();
    total_ = 0;
    if (points_.size() < 2) {
        log().error("PathMover on '" + object().path() + "' needs at least two waypoints (has " +
                    std::to_string(points_.size()) + ")");
        points_.clear();
        return;
    }
    // A loop has one more segment, from the last waypoint back to the first. Four waypoints give 4
    // segments and 65 table entries when looped, 3 and 49 when open.
    const std::size_t segments = loop ? points_.size() : points_.size() - 1;
    arc_.push_back(0);
    Vec3 last = curve(0, 0);
    for (std::size_t s = 0; s < segments; ++s)
        for (int k = 1; k <= kSamples; ++k) {
            const Vec3 p = curve(s, static_cast<float>(k) / kSamples);
            total_ += glm::length(p - last);
            arc_.push_back(total_);
            last = p;
        }
    distance_ = 0;
    apply();
}

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents. Beyond
// the ends an open path repeats its end point, while a loop wraps round.
Vec3 PathMover::curve(std::size_t segment, float t) const {
    const auto n = static_cast<std::ptrdiff_t>(points_.size());
    auto at = [&](std::ptrdiff_t i) {
        // The remainder of a negative number is negative in C++, hence the added n: with 4 points,
        // -1 becomes 3.
        if (loop) return points_[static_cast<std::size_t>(((i % n) + n) % n)];
        return points_[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, n - 1))];
    };
    const auto i = static_cast<std::ptrdiff_t>(segment);
    const Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vec3 PathMover::pointAt(float s) const {
    if (arc_.size() < 2) return object().position();
    if (loop)
        s = std::fmod(std::fmod(s, total_) + total_, total_);
    else
        s = std::clamp(s, 0.0f, total_);
    // upper_bound finds the first sample beyond `s`, so the interval starts one before it. The
    // clamp keeps k + 1 inside the table when `s` is the full length. For k = 20 and frac 0.5 the
    // result is segment 1 at t = 4.5 / 16.
    const auto it = std::upper_bound(arc_.begin(), arc_.end(), s);
    const auto k = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(it - arc_.begin() - 1, 0, static_cast<std::ptrdiff_t>(arc_.size()) - 2));
    const float span = arc_[k + 1] - arc_[k];
    const float frac = span > 0 ? (s - arc_[k]) / span : 0;
    return curve(k / kSamples, (static_cast<float>(k % kSamples) + frac) / kSamples);
}

// Takes the chord over 0.1 m around `s`. Near the ends of an open path the window slides inwards
// instead of shrinking: at the end of a 10 m path it runs from 9.9 to 10. Coinciding points give a
// zero vector, and apply() then keeps the rotation.
Vec3 PathMover::directionAt(float s) const {
    constexpr float h = 0.05f;
    float a = s - h, b = s + h;
    if (!loop) {
        a = std::max(0.0f, std::min(a, total_ - 2 * h));
        b = a + 2 * h;
    }
    const Vec3 d = pointAt(b) - pointAt(a);
    const float len = glm::length(d);
    return len > 1e-6f ? d / len : Vec3(0);
}

void PathMover::apply() {
    object().setPosition(pointAt(distance_));
    const Vec3 dir = directionAt(distance_);
    if (glm::length(dir) > 0) object().setRotation(lookRotation(dir));
}

void PathMover::pause(std::int32_t seconds) {
    paused_ = true;
    // A resumeIn_ of 0 means waiting for resume(). With resumeDelay 0.5, pause(3) lasts half a
    // second.
    resumeIn_ = seconds > 0 ? (resumeDelay > 0 ? resumeDelay : static_cast<float>(seconds)) : 0.0f;
}

void PathMover::resume() {
    paused_ = false;
    resumeIn_ = 0;
}

void PathMover::onFixedStep() {
    if (arc_.size() < 2) return;
    const float dt = time().fixedDeltaTime();
    if (paused_) {
        if (resumeIn_ <= 0) return;
        resumeIn_ -= dt;
        // The tolerance absorbs rounding from the repeated subtraction, which could otherwise cost
        // one more step. The step that ends the pause also moves the object.
        if (resumeIn_ > 1e-6f) return;
        resume();
    }
    distance_ += speed * dt;
    distance_ = loop ? std::fmod(distance_, total_) : std::min(distance_, total_);
    apply();
}

}  // namespace ic
