/*
 * Each late frame picks a target, turns elapsed time into a blend factor, moves the camera that
 * share of the way towards its place and aims it at the look point. Enabling sets a flag that
 * makes the next frame with a target jump instead of ease. The framing numbers are read afresh
 * each frame, so a ChaseView switched on or off takes effect on the next one.
 */
#include "game/cameras/follow_camera.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "game/cameras/chase_view.hpp"

namespace ic {

void FollowCamera::describe(Describe<FollowCamera>& d) {
    d.field("target", &FollowCamera::target)
        .field("targetTag", &FollowCamera::targetTag)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("lookAhead", &FollowCamera::lookAhead)
        .field("framing", &FollowCamera::framing)
        .field("smoothing", &FollowCamera::smoothing);
}

void FollowCamera::onEnable() { snap_ = true; }

Object* FollowCamera::pick() {
    // A target that is set but inactive counts as absent, so the tag search takes over until it is
    // active again.
    if (Object* t = target.get(); t && t->activeInHierarchy()) return t;
    // The tagged object found last time, while it is still in play: no scene search per frame.
    if (Object* t = found_.get(); t && t->activeInHierarchy() && t->tag() == targetTag) return t;
    found_ = targetTag.empty() ? nullptr : engine().findTag(targetTag);
    return found_.get();
}

void FollowCamera::onLateFrame() {
    Object* t = pick();
    if (!t) return;
    float blend = 1;
    // Exponential easing ties the share of the gap closed to time, not frame count: smoothing 6
    // and a frame of 1/60 s give 1 - e^-0.1, about 0.095, and two such frames close as much as one
    // of 1/30 s.
    if (!snap_ && smoothing > 0) blend = 1 - std::exp(-smoothing * static_cast<float>(time().deltaTime()));
    // The early return above leaves this set, so a camera still waiting for its vehicle jumps into
    // place once one is found.
    snap_ = false;
    follow(*t, blend);
}

FollowCamera::Framing FollowCamera::framingFor(const Object& t) const {
    if (framing)
        if (const auto* view = t.get<game::ChaseView>(); view && view->enabled())
            return {view->distance, view->height, view->lookHeight, view->lookAhead};
    return {distance, height, lookHeight, lookAhead};
}

void FollowCamera::follow(Object& t, float blend) {
    Vec3 heading = t.forward();
    heading.y = 0;
    // A target pointing straight up or down has almost no horizontal heading, and normalizing a
    // zero vector would give NaN.
    if (glm::dot(heading, heading) < 1e-6f) heading = kForward;
    heading = glm::normalize(heading);
    const Framing f = framingFor(t);
    const Vec3 origin = t.position();
    const Vec3 wanted = origin - heading * f.distance + Vec3(0, f.height, 0);
    const Vec3 place = glm::mix(object().position(), wanted, blend);
    object().setPosition(place);
    // Measured from the eased place, not the wanted one, so the camera stays aimed at the look
    // point while it lags behind.
    const Vec3 look = origin + heading * f.lookAhead + Vec3(0, f.lookHeight, 0) - place;
    if (glm::dot(look, look) > 1e-6f) object().setRotation(lookRotation(look));
}

IC_REGISTER_COMPONENT(FollowCamera);

}  // namespace ic
