#pragma once
// The cargo level list's lock overlays, opened from saved cargo progress when the list
// first shows.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class unlock : public Component {
public:
    // Lock overlays of the cargo level buttons; element 0 belongs to cargo level 1.
    List<Ref<Object>> Locks;

    static void describe(Describe<unlock>& d);

    void onStart() override;
};

}  // namespace ic::game
