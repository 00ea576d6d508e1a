#pragma once
// Records where its target stood when it started. Nothing reads the record or `speedMod`.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class TankMisileTransform : public Component {
public:
    Ref<Object> target;
    float speedMod = 0;  // not read

    static void describe(Describe<TankMisileTransform>& d);

    void onStart() override;

private:
    Vec3 point{0, 0, 0};
};

}  // namespace ic::game
