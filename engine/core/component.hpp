#pragma once
// Base of every component. The engine calls the hooks at fixed moments of the
// frame (see engine.hpp for the order); a component overrides only those it needs.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/ref.hpp"
#include "engine/core/sequence.hpp"

namespace ic {

class Engine;
class Object;
class Log;
class Time;
struct TypeInfo;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Called once, when its object is first active in the hierarchy.
    virtual void onCreate() {}
    // Called each time it becomes enabled with its object active in the hierarchy.
    virtual void onEnable() {}
    // Called once, before its first frame hook.
    virtual void onStart() {}
    virtual void onFrame() {}
    // After every component's frame hook.
    virtual void onLateFrame() {}
    virtual void onFixedStep() {}
    // Called when it stops being enabled or its object leaves the active hierarchy.
    virtual void onDisable() {}
    // Called when it is destroyed, also when its scene unloads (only if it was created).
    virtual void onDestroy() {}
    // Contact events, delivered after a physics step with the other object.
    virtual void onTriggerEnter(Object&) {}
    virtual void onTriggerExit(Object&) {}
    virtual void onCollisionBegin(Object&) {}

    Object& object() const { return *object_; }
    Engine& engine() const;
    const TypeInfo* type() const { return type_; }
    std::string_view typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled with its object active in the hierarchy: it receives frame and fixed hooks.
    bool live() const { return live_; }
    bool started() const { return started_; }

    // Runs the sequence at once up to its first wait; it belongs to this component.
    void startSequence(std::string_view name, Sequence sequence);
    // Ends all of this component's sequences without running further steps.
    void stopSequences();
    // Calls the operation `name` (no argument) after `delay` seconds of scaled game time.
    // The call comes whether or not the object is active or the component enabled by then,
    // so a component can switch its own object off and be called back to switch it on;
    // it is dropped when the component is destroyed or its scene unloads.
    void invoke(std::string_view name, double delay);
    void cancelInvokes();

    // Shortcuts to the engine's services.
    Time& time() const;
    Log& log() const;

private:
    friend class Engine;
    friend class Object;

    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;
    bool startQueued_ = false;
    bool destroyPending_ = false;
    int sequenceCount_ = 0;
    mutable int invokeCount_ = 0;  // its delayed calls still waiting (at least): none means nothing to cancel
    int listSlots_[3] = {-1, -1, -1};  // index in each of the engine's hook lists
};

template <class T>
std::weak_ptr<T> Ref<T>::weakOf(T& target) {
    if constexpr (std::is_base_of_v<Component, T>)
        return std::static_pointer_cast<T>(static_cast<Component&>(target).weak_from_this().lock());
    else
        return target.weak_from_this();
}

}  // namespace ic
