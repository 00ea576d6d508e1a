#include "engine/ui/show_with.hpp"

#include "engine/core/object.hpp"

namespace ic {

void ShowWith::describe(Describe<ShowWith>& d) { d.field("source", &ShowWith::source); }

void ShowWith::apply() {
    const bool show = source && source->activeInHierarchy();
    for (const auto& child : object().children())
        if (child->activeSelf() != show) child->setActive(show);
}

IC_REGISTER_COMPONENT(ShowWith);

}  // namespace ic
