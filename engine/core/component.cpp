/*
 * Forwards a component's sequences, delayed invokes, time and log to its object's engine, and
 * turns changes of the enabled flag into live or dead transitions there.
 */
#include "engine/core/component.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

// Needs an object that already has an engine; setEnabled tests both pointers itself, so it also
// works before that.
Engine& Component::engine() const { return *object_->engine(); }

std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : "Component"; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine* e = object_ ? object_->engine() : nullptr;
    if (!e || destroyPending_) return;
    // Enabling before creation or while the object is inactive in the hierarchy only stores the
    // flag.
    if (enabled && !live_ && created_ && object_->activeInHierarchy())
        e->goLive(*this);
    else if (!enabled && live_)
        e->goDead(*this);
}

void Component::startSequence(std::string_view name, Sequence sequence) {
    engine().startSequence(*this, name, std::move(sequence));
}

void Component::stopSequences() { engine().stopSequences(*this); }

void Component::invoke(std::string_view name, double delay) { engine().invoke(*this, name, delay); }

void Component::cancelInvokes() { engine().cancelInvokes(*this); }

Time& Component::time() const { return engine().time(); }

Log& Component::log() const { return engine().log(); }

}  // namespace ic
