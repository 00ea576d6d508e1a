#include "engine/input/input.hpp"

namespace ic {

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
    if (it == axes_.end()) axes_.emplace(std::string(name), value);
    else it->second = value;
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::beginFrame() {
    down_ = std::move(nextDown_);
    up_ = std::move(nextUp_);
    nextDown_.clear();
    nextUp_.clear();
}

}  // namespace ic
