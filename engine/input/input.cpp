/*
 * Input events collect between frames, and beginFrame() publishes them for the coming one. Keys
 * change the held set at once but queue their edges, mouse movement adds up, and touch events wait
 * in a queue. beginFrame() swaps in the key edges, writes the mouse axes and resolves the touch
 * queue into phases and deltas. The touch layer updates last because it reads those touches.
 */
#include "engine/input/input.hpp"

#include <set>

#include <cctype>

#include <algorithm>

#include "engine/input/touch_layer.hpp"

namespace ic {

std::string_view touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
    }
    return "?";
}

bool parseTouchPhase(std::string_view word, TouchPhase& out) {
    for (auto p : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended})
        if (touchPhaseName(p) == word) {
            out = p;
            return true;
        }
    return false;
}

Input::Input() : touchLayer_(std::make_unique<TouchLayer>(*this)) {}
// Defined here, where TouchLayer is complete: the header only forward-declares it, and unique_ptr
// needs the full type to delete it.
Input::~Input() = default;

std::optional<std::string> Input::keyName(std::string_view word) {
    static const std::set<std::string, std::less<>> kNamed = {
        "up",        "down",     "left",       "right",       "space",     "return",     "escape",
        "backquote", "tab",      "backspace",  "delete",      "insert",    "home",       "end",
        "pageup",    "pagedown", "left shift", "right shift", "left ctrl", "right ctrl", "left alt",
        "right alt", "f1",       "f2",         "f3",          "f4",        "f5",         "f6",
        "f7",        "f8",       "f9",         "f10",         "f11",       "f12"};
    std::string name(word);
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool single = name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]));
    if (single || kNamed.count(name)) return name;
    return std::nullopt;
}

// The held set filters out key repeat, so only the first press queues a down edge. A tap shorter
// than a frame still shows as both down and up in the next frame, though no longer as held. The
// name is stored as given, so it must already be in keyName()'s form.
void Input::press(std::string_view key) {
    if (held_.emplace(key).second) nextDown_.emplace(key);
}

void Input::release(std::string_view key) {
    if (auto it = held_.find(key); it != held_.end()) {
        held_.erase(it);
        nextUp_.emplace(key);
    }
}

void Input::setAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), value);
    else
        it->second = value;
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::mouseMotion(float dx, float dy) {
    mouseMove_ += Vec2(dx, dy);
    mouseMoved_ = true;
}

void Input::mouseWheel(float notches) {
    wheel_ += notches;
    mouseMoved_ = true;
}

void Input::touchDown(int id, float x, float y, bool mouse) {
    pending_.push_back({TouchEvent::Down, id, {x, y}, mouse});
}
void Input::touchMove(int id, float x, float y) { pending_.push_back({TouchEvent::Move, id, {x, y}}); }
void Input::touchUp(int id, float x, float y) { pending_.push_back({TouchEvent::Up, id, {x, y}}); }

const Touch* Input::touch(int id) const {
    for (const auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

// Starts from the resolved phase, then lets the last queued event for the id decide: a Down and
// then an Up, both still queued, give false.
bool Input::fingerDown(int id) const {
    const Touch* t = touch(id);
    bool down = t && t->phase != TouchPhase::Ended;
    for (const auto& e : pending_)
        if (e.id == id) down = e.kind != TouchEvent::Up;
    return down;
}

void Input::beginFrame() {
    down_ = std::move(nextDown_);
    up_ = std::move(nextUp_);
    // A moved-from set has no guaranteed contents, so it is cleared before new edges arrive.
    nextDown_.clear();
    nextUp_.clear();

    // Mouse axes hold this frame's movement; once the mouse rests they fall back to 0.
    if (mouseMoved_ || mouseAxesSet_) {
        setAxis(kMouseX, mouseMove_.x * mouseSensitivity_);
        setAxis(kMouseY, mouseMove_.y * mouseSensitivity_);
        setAxis(kMouseScroll, wheel_ * 0.1f);
        // Stays true for one frame after the last mouse event, so that the next frame writes the
        // zeros; after that the axes are left to setAxis(). At sensitivity 0.1, 20 pixels give 2,
        // then 0.
        mouseAxesSet_ = mouseMoved_;
    }
    mouseMove_ = Vec2(0);
    wheel_ = 0;
    mouseMoved_ = false;

    resolveTouches();
    touchLayer_->update();
}

void Input::resolveTouches() {
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    // Last frame's positions, by index. Touches are only appended below, not erased, so the first
    // entries keep matching.
    std::vector<Vec2> before;
    before.reserve(touches_.size());
    for (auto& t : touches_) {
        before.push_back(t.position);
        t.phase = TouchPhase::Stationary;
    }
    const std::size_t old = touches_.size();

    auto find = [&](int id) -> Touch* {
        for (auto& t : touches_)
            if (t.id == id) return &t;
        return nullptr;
    };
    // Events that must wait a frame: the end of a touch that only began now, so its
    // beginning is not lost.
    std::vector<TouchEvent> later;
    for (const auto& e : pending_) {
        Touch* t = find(e.id);
        const bool beganNow = t && t->phase == TouchPhase::Began;
        // Once one event of a finger waits, its later ones must wait too, or they would overtake
        // it. Down, Up, Down between two frames gives began, ended and began again over three
        // frames.
        if (!later.empty() &&
            std::any_of(later.begin(), later.end(), [&](const TouchEvent& l) { return l.id == e.id; })) {
            later.push_back(e);
            continue;
        }
        switch (e.kind) {
            case TouchEvent::Down:
                if (!t)
                    touches_.push_back({e.id, TouchPhase::Began, e.position, Vec2(0), e.mouse});
                else if (t->phase == TouchPhase::Ended)
                    later.push_back(e);
                else
                    t->position = e.position;  // a repeated down is a move
                break;
            case TouchEvent::Move:
                if (t && t->phase != TouchPhase::Ended) {
                    t->position = e.position;
                    // A touch that began in this pass stays Began and just takes the new position.
                    if (!beganNow) t->phase = TouchPhase::Moved;
                }
                break;
            case TouchEvent::Up:
                if (!t || t->phase == TouchPhase::Ended) break;
                if (beganNow)
                    later.push_back(e);
                else {
                    t->position = e.position;
                    t->phase = TouchPhase::Ended;
                }
                break;
        }
    }
    pending_ = std::move(later);

    for (std::size_t i = 0; i < touches_.size(); ++i) {
        Touch& t = touches_[i];
        // A new touch has no earlier position, so its delta is 0. Moves that cancel out within a
        // frame count as resting.
        t.delta = i < old ? t.position - before[i] : Vec2(0);
        if (t.phase == TouchPhase::Moved && t.delta == Vec2(0)) t.phase = TouchPhase::Stationary;
    }
}

}  // namespace ic
