#pragma once
// Set-up of a cargo or parking level from the menu's cargo choice: the truck, the
// level, its cargo, and the truck on the level's start point.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class LevelManger : public Component {
public:
    Ref<Object> Truck;
    List<Ref<Object>> Levels;      // element levelref - 1 is the level played
    List<Ref<Object>> Startpoint;  // start pose per level
    List<Ref<Object>> LevelCargo;  // cargo set per level, carried by the truck

    static void describe(Describe<LevelManger>& d);

    void onStart() override;
};

}  // namespace ic::game
