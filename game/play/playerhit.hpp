#pragma once
// On every player truck: a collision with an "Enemy" opens a 2.5 s window in which
// further enemy hits are ignored; driving through a coin ("Coins") collects it with its
// effect and sound. Nothing is counted or saved.

#include "engine/audio/sound_source.hpp"
#include "engine/core/type_registry.hpp"

namespace ic::game {

class playerhit : public Component {
public:
    SoundClip coinpick;
    Ref<Object> particleObj;  // moved to each collected coin and played anew

    static void describe(Describe<playerhit>& d);

    void onStart() override;
    void onCollisionBegin(Object& other) override;
    void onTriggerEnter(Object& other) override;

    Sequence CountHits();

private:
    Ref<SoundSource> audio;    // on the truck's own object
    bool startDetect = false;  // enemy hits are taken while true
};

}  // namespace ic::game
