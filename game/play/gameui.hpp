#pragma once
// The small pause and finish menu of the cargo scene. Its next button walks on through
// the cargo levels and returns to the menu after the last one.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class Gameui : public Component {
public:
    Ref<Object> pausepanel;

    static void describe(Describe<Gameui>& d);

    void OnPause();
    void OnResume();
    void OnRestart();
    void OnHome();
    void OnNext();
};

}  // namespace ic::game
