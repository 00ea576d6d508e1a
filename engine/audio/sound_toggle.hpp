#pragma once
// A pair of buttons that turn the sound off and on: the master volume 0 or 1, the "off"
// button shown while the sound plays and the "on" button while it is muted, as the
// heads-up display's sound buttons do. For play screens without that display.
//
// Scene data: { "type": "SoundToggle", "soundOnButton": "Canvas/SoundOn",
//               "soundOffButton": "Canvas/SoundOff" }; the buttons call SoundOn / SoundOff.

#include "engine/core/ref.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

class SoundToggle : public Component {
public:
    Ref<Object> soundOnButton;
    Ref<Object> soundOffButton;

    void SoundOn();
    void SoundOff();

    static void describe(Describe<SoundToggle>& d);
};

}  // namespace ic
