/*
 * Reacts to what the truck touches: an enemy collision closes the hit window for a while, and a
 * coin's trigger plays an effect and hides the coin.
 */
#include "game/play/playerhit.hpp"

#include "engine/core/object.hpp"

namespace ic::game {

void playerhit::describe(Describe<playerhit>& d) {
    d.field("coinpick", &playerhit::coinpick).field("particleObj", &playerhit::particleObj);
    // Shown to tools, so the hit window can be watched from the console.
    d.field("startDetect", &playerhit::startDetect);
}

void playerhit::onStart() {
    audio = object().get<SoundSource>();
    startDetect = true;
}

void playerhit::onCollisionBegin(Object& other) {
    if (other.tag() == "Enemy" && startDetect) startSequence("CountHits", CountHits());
}

Sequence playerhit::CountHits() {
    // Cleared before the wait, so another enemy contact meanwhile starts no second sequence.
    startDetect = false;
    co_await seconds(2.5);
    startDetect = true;
}

void playerhit::onTriggerEnter(Object& other) {
    if (other.tag() != "Coins") return;
    // Off while it is moved, so that switching it on restarts the effect even if the last coin's
    // is still showing.
    particleObj->setActive(false);
    particleObj->setPosition(other.position());
    particleObj->setRotation(other.rotation());
    particleObj->setActive(true);
    other.setActive(false);
    audio->playOneShot(coinpick);
}

IC_REGISTER_COMPONENT(playerhit);

}  // namespace ic::game
