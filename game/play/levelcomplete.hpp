#pragma once
// The cargo truck's finish: entering a parking bay (tag "Park") holds the truck, swaps
// the driving camera for the finish camera and starts the celebration; 9 s later the
// level-complete panel shows, the level is recorded and an interstitial is asked for.
// Every further bay entry repeats the arrival and schedules one more finish.

#include "engine/core/type_registry.hpp"

namespace ic::game {

class Levelcomplete : public Component {
public:
    Ref<Object> Camera;  // finish camera
    Ref<Object> driveCamera;
    Ref<Object> particale;      // celebration effect
    Ref<Object> levelcomplete;  // the level-complete panel

    static void describe(Describe<Levelcomplete>& d);

    void onTriggerEnter(Object& other) override;

    void YouWin();
};

}  // namespace ic::game
