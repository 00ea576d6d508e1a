#pragma once
// The loading overlay's progress bar: each time the overlay shows, the fill grows from
// empty to the bar's width over `seconds` of game time.

#include "engine/core/type_registry.hpp"
#include "engine/ui/widgets.hpp"

namespace ic::game {

class LoadingBar : public Component {
public:
    // The fill, anchored at the left edge of the bar.
    Ref<Image> fill;
    // Full width and the time it takes to reach it.
    float width = 600;
    float seconds = 2;

    static void describe(Describe<LoadingBar>& d);

    void onEnable() override;
    void onFrame() override;

private:
    void show(float fraction);

    float elapsed_ = 0;
};

}  // namespace ic::game
