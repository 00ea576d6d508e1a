#pragma once
// A button's way to another scene, for screens that only lead somewhere (the small
// scenes of the stand-alone vehicle flow, the play scenes' way home until they are built).

#include <string>

#include "engine/core/type_registry.hpp"

namespace ic::game {

class SceneLink : public Component {
public:
    // Scene name to load.
    std::string scene;
    // Shown while the load is pending; may be left empty.
    Ref<Object> loading;

    static void describe(Describe<SceneLink>& d);

    void Load();
};

}  // namespace ic::game
