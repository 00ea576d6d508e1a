#pragma once
// The start-up screen: held for a fixed time, then the menu (build number 1).

#include "engine/core/type_registry.hpp"

namespace ic::game {

class LoadingScene : public Component {
public:
    static void describe(Describe<LoadingScene>& d);

    void onStart() override;

private:
    Sequence Load_Wait();
};

}  // namespace ic::game
