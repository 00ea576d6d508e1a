#include "game/cameras/follow_camera.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"

namespace ic {

void FollowCamera::describe(Describe<FollowCamera>& d) {
    d.field("target", &FollowCamera::target)
        .field("targetTag", &FollowCamera::targetTag)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("smoothing", &FollowCamera::smoothing);
}

void FollowCamera::onEnable() { snap_ = true; }

Object* FollowCamera::pick() {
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
    if (!snap_ && smoothing > 0) blend = 1 - std::exp(-smoothing * static_cast<float>(time().deltaTime()));
    snap_ = false;
    follow(*t, blend);
}

void FollowCamera::follow(Object& t, float blend) {
    Vec3 heading = t.forward();
    heading.y = 0;
    if (glm::dot(heading, heading) < 1e-6f) heading = kForward;
    heading = glm::normalize(heading);
    const Vec3 origin = t.position();
    const Vec3 wanted = origin - heading * distance + Vec3(0, height, 0);
    const Vec3 place = glm::mix(object().position(), wanted, blend);
    object().setPosition(place);
    const Vec3 look = origin + Vec3(0, lookHeight, 0) - place;
    if (glm::dot(look, look) > 1e-6f) object().setRotation(lookRotation(look));
}

IC_REGISTER_COMPONENT(FollowCamera);

}  // namespace ic
