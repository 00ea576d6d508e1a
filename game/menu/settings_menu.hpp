#pragma once
// The menu's settings panel: master volume, steering mode, graphics quality, full screen
// and a progress reset behind a confirmation. Every choice goes into the settings at once
// and is kept in the player's settings file; the app applies what changed (the window, the
// sound device) and the play scenes read the steering mode when they start. A choice that
// cannot be kept is said on the panel and in the log; it still holds for this run.

#include <string>

#include "engine/core/ref.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {
class Button;
class Label;
class Settings;
}  // namespace ic

namespace ic::game {

class SettingsMenu : public Component {
public:
    Ref<Label> volumeText;
    Ref<Button> steeringButton;
    Ref<Button> antiAliasingButton;
    Ref<Button> shadowsButton;
    Ref<Button> resolutionButton;
    Ref<Button> fullScreenButton;
    Ref<Object> resetDialog;
    Ref<Label> message;  // why a choice could not be kept, or what a reset did

    static void describe(Describe<SettingsMenu>& d);

    void onStart() override { Refresh(); }

    void VolumeDown();
    void VolumeUp();
    void SteeringNext();
    void AntiAliasingNext();
    void ShadowsNext();
    void ResolutionNext();
    void FullScreenToggle();
    void ResetProgress();  // asks first
    void ResetYes();
    void ResetNo();
    // Shows the values the settings hold now.
    void Refresh();

private:
    Settings* settings() const;
    template <class T>
    void choose(const std::string& name, const T& value);
};

}  // namespace ic::game
