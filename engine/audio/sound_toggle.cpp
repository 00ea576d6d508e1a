/*
 * Sets the master volume to 1 or 0 and swaps which of the two buttons is active, so the one left
 * showing is for the opposite action. The buttons swap even when the engine has no Audio service.
 */
#include "engine/audio/sound_toggle.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"

namespace ic {

void SoundToggle::describe(Describe<SoundToggle>& d) {
    d.field("soundOnButton", &SoundToggle::soundOnButton)
        .field("soundOffButton", &SoundToggle::soundOffButton);
    d.op("SoundOn", &SoundToggle::SoundOn).op("SoundOff", &SoundToggle::SoundOff);
}

void SoundToggle::SoundOn() {
    if (auto* audio = engine().service<Audio>()) audio->setVolume(1);
    soundOnButton->setActive(false);
    soundOffButton->setActive(true);
}

void SoundToggle::SoundOff() {
    if (auto* audio = engine().service<Audio>()) audio->setVolume(0);
    soundOnButton->setActive(true);
    soundOffButton->setActive(false);
}

IC_REGISTER_COMPONENT(SoundToggle);

}  // namespace ic
