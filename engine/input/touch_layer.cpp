/*
 * Turns touches into axis amounts and tap keys that last one frame. update() needs touches already
 * resolved: it ties a newly landed finger to the first area under it, then converts the fingers'
 * offsets or movements into axis amounts. held_ refers to areas by index, so it must change
 * together with the area list. axis() and keyDown() combine these results with Input's own.
 */
#include "engine/input/touch_layer.hpp"

#include <algorithm>

namespace ic {

// Replaces an area of the same name and lets go its fingers. The new one goes last, so where areas
// overlap the earlier ones win.
void TouchLayer::addArea(Area area) {
    removeArea(area.name);
    areas_.push_back(std::move(area));
}

bool TouchLayer::removeArea(std::string_view name) {
    for (std::size_t i = 0; i < areas_.size(); ++i) {
        if (areas_[i].name != name) continue;
        std::erase_if(held_, [i](const Held& h) { return h.area == i; });
        // Higher indices shift down: with area 1 of three removed, fingers on area 2 now belong to
        // 1.
        for (auto& h : held_)
            if (h.area > i) --h.area;
        areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

bool TouchLayer::inside(const Area& a, Vec2 position) const {
    const Vec2 screen = input_.screenSize();
    // At 1280x720, (640, 180) becomes (0.5, 0.25). Without a screen size every position counts as
    // the bottom-left corner, which avoids dividing by zero.
    const Vec2 p = screen.x > 0 && screen.y > 0 ? position / screen : Vec2(0);
    return p.x >= a.min.x && p.x <= a.max.x && p.y >= a.min.y && p.y <= a.max.y;
}

void TouchLayer::update() {
    axes_.clear();
    taps_.clear();
    auto add = [&](const std::string& name, float v) {
        if (name.empty() || v == 0) return;
        for (auto& [n, value] : axes_)
            if (n == name) {
                value += v;
                return;
            }
        axes_.emplace_back(name, v);
    };

    // Fingers that lifted (or vanished) let go; new ones join the first area under them.
    std::erase_if(held_, [&](const Held& h) { return input_.touch(h.touchId) == nullptr; });
    for (const Touch& t : input_.touches()) {
        // Only the landing point picks the area: a finger that slides out keeps feeding it, and
        // one that slides in does not join.
        if (t.phase != TouchPhase::Began) continue;
        for (std::size_t i = 0; i < areas_.size(); ++i)
            if (inside(areas_[i], t.position)) {
                held_.push_back({t.id, i, t.position});
                if (!areas_[i].tapKey.empty()) taps_.push_back(areas_[i].tapKey);
                break;
            }
    }

    const Vec2 screen = input_.screenSize();
    for (std::size_t i = 0; i < areas_.size(); ++i) {
        const Area& a = areas_[i];
        if (a.stick) {
            for (const auto& h : held_) {
                const Touch* t = h.area == i ? input_.touch(h.touchId) : nullptr;
                if (!t || t->phase == TouchPhase::Ended) continue;
                // Full deflection is half the area's size away from the landing point: in an area
                // 320 pixels wide, 80 pixels to the right gives 80 / 160 = 0.5.
                const Vec2 half = (a.max - a.min) * screen * 0.5f;
                const Vec2 offset = t->position - h.landed;
                if (half.x > 0) add(a.xAxis, std::clamp(offset.x / half.x, -1.0f, 1.0f));
                if (half.y > 0) add(a.yAxis, std::clamp(offset.y / half.y, -1.0f, 1.0f));
                break;  // one finger steers
            }
            continue;
        }
        // Fingers that ended this frame still count, so their last movement is not lost.
        std::vector<const Touch*> mine;
        for (const auto& h : held_)
            if (h.area == i)
                if (const Touch* t = input_.touch(h.touchId); t && !t->mouse) mine.push_back(t);
        if (mine.size() == 1) {
            add(a.xAxis, mine[0]->delta.x * a.sensitivity);
            add(a.yAxis, mine[0]->delta.y * a.sensitivity);
        } else if (mine.size() >= 2) {
            const Touch& p = *mine[0];
            const Touch& q = *mine[1];
            // Subtracting the deltas gives last frame's distance. Going from 100 to 150 pixels
            // apart at 0.01 zooms by 0.5, and equal, opposite moves cancel in the mean, so a pure
            // pinch does not pan.
            const float now = glm::length(p.position - q.position);
            const float before = glm::length((p.position - p.delta) - (q.position - q.delta));
            add(a.zoomAxis, (now - before) * a.zoomSensitivity);
            const Vec2 mean = (p.delta + q.delta) * 0.5f;
            add(a.xAxis, mean.x * a.sensitivity);
            add(a.yAxis, mean.y * a.sensitivity);
        }
    }
    // Letting go now matters because the same id may begin again next frame, and the old hold
    // would then look alive. -1 - id is negative even for id 0.
    for (auto& h : held_) {
        const Touch* t = input_.touch(h.touchId);
        if (t && t->phase == TouchPhase::Ended) h.touchId = -1 - h.touchId;  // released after this frame
    }
    std::erase_if(held_, [](const Held& h) { return h.touchId < 0; });
}

float TouchLayer::axis(std::string_view name) const {
    float v = input_.axis(name);
    for (const auto& [n, value] : axes_)
        if (n == name) v += value;
    return v;
}

bool TouchLayer::keyDown(std::string_view key) const {
    return input_.keyDown(key) || std::find(taps_.begin(), taps_.end(), key) != taps_.end();
}

int TouchLayer::fingers(std::string_view area) const {
    int n = 0;
    for (const auto& h : held_)
        if (areas_[h.area].name == area) ++n;
    return n;
}

}  // namespace ic
