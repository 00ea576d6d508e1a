/*
 * Works out one visible state from the source and gives it to the targets or children.
 */
#include "engine/ui/show_with.hpp"

#include "engine/core/object.hpp"

namespace ic {

void ShowWith::describe(Describe<ShowWith>& d) {
    d.field("source", &ShowWith::source)
        .field("targets", &ShowWith::targets)
        .field("invert", &ShowWith::invert);
}

void ShowWith::apply() {
    // An unset source counts as inactive, so `invert` then shows the objects.
    const bool show = (source && source->activeInHierarchy()) != invert;
    auto set = [show](Object& o) {
        // Objects already in the right state are left alone.
        if (o.activeSelf() != show) o.setActive(show);
    };
    if (targets.empty()) {
        for (const auto& child : object().children()) set(*child);
        return;
    }
    for (const Ref<Object>& t : targets)
        if (t) set(*t);
}

IC_REGISTER_COMPONENT(ShowWith);

}  // namespace ic
