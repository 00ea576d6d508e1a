/*
 * Steps a setting to its next value on a button press and shows the result. The step methods read
 * the current value, work out the next one and hand it to choose, which sets it, saves the file
 * and calls Refresh. Refresh reads the labels back from the settings, so they show what is held
 * rather than what was asked for. The progress reset takes another path: it erases the store and
 * loads the menu scene anew.
 */
#include "game/menu/settings_menu.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/settings/settings.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/widgets.hpp"
#include "game/flow/progress.hpp"
#include "game/menu/main_menu.hpp"

namespace ic::game {

namespace {

constexpr double kVolumeStep = 0.1;
// Must stay in ascending order, since ResolutionNext takes the first entry above the current
// scale.
constexpr double kScales[] = {0.5, 0.75, 1.0};
// The one key a progress reset keeps: the player has seen and accepted the privacy notice.
constexpr const char* kConsentKey = "PrivacyPolicy";

// Returns the entry after value and wraps at the end: with {0, 2, 4}, 2 gives 4 and 4 gives 0. A
// value outside the cycle, such as 3, restarts at the first entry. The cycle must not be empty.
int nextOf(int value, std::initializer_list<int> cycle) {
    const auto it = std::find(cycle.begin(), cycle.end(), value);
    return it == cycle.end() || it + 1 == cycle.end() ? *cycle.begin() : *(it + 1);
}

}  // namespace

void SettingsMenu::describe(Describe<SettingsMenu>& d) {
    d.field("volumeText", &SettingsMenu::volumeText)
        .field("steeringButton", &SettingsMenu::steeringButton)
        .field("antiAliasingButton", &SettingsMenu::antiAliasingButton)
        .field("shadowsButton", &SettingsMenu::shadowsButton)
        .field("resolutionButton", &SettingsMenu::resolutionButton)
        .field("fullScreenButton", &SettingsMenu::fullScreenButton)
        .field("resetDialog", &SettingsMenu::resetDialog)
        .field("message", &SettingsMenu::message);
    d.op("VolumeDown", &SettingsMenu::VolumeDown)
        .op("VolumeUp", &SettingsMenu::VolumeUp)
        .op("SteeringNext", &SettingsMenu::SteeringNext)
        .op("AntiAliasingNext", &SettingsMenu::AntiAliasingNext)
        .op("ShadowsNext", &SettingsMenu::ShadowsNext)
        .op("ResolutionNext", &SettingsMenu::ResolutionNext)
        .op("FullScreenToggle", &SettingsMenu::FullScreenToggle)
        .op("ResetProgress", &SettingsMenu::ResetProgress)
        .op("ResetYes", &SettingsMenu::ResetYes)
        .op("ResetNo", &SettingsMenu::ResetNo)
        .op("Refresh", &SettingsMenu::Refresh);
}

Settings* SettingsMenu::settings() const { return engine().service<Settings>(); }

// Common end of the step methods. Without a settings service it does nothing, so the fallback
// values its callers use in that case are never stored.
template <class T>
void SettingsMenu::choose(const std::string& name, const T& value) {
    Settings* settings = this->settings();
    if (!settings) return;
    std::string error;
    // A refused set skips the save, and either failure leaves its reason in error. A failed save
    // does not undo the set.
    if (!settings->set(name, value, error) || !settings->save(Settings::defaultConfigFile(), error)) {
        log().error("settings: " + error);
        if (message) message->text = "Not saved: " + error;
    } else if (message) {
        // Removes the text of an earlier failure once a choice has been kept.
        message->text.clear();
    }
    Refresh();
}

void SettingsMenu::VolumeDown() {
    const double v = settings() ? settings()->getNumber("audio.master_volume").value_or(1) : 1;
    // Rounding to tenths stops binary error from building up over repeated presses: 0.3 - 0.1
    // comes out just under 0.2 and is stored as 0.2. A value off the grid joins it, so 0.84
    // becomes 0.7. The lower bound holds silence at 0.
    choose("audio.master_volume", std::max(0.0, std::round((v - kVolumeStep) * 10) / 10));
}

void SettingsMenu::VolumeUp() {
    const double v = settings() ? settings()->getNumber("audio.master_volume").value_or(1) : 1;
    choose("audio.master_volume", std::min(1.0, std::round((v + kVolumeStep) * 10) / 10));
}

void SettingsMenu::SteeringNext() {
    const std::string mode =
        settings() ? settings()->getText("input.steering").value_or("buttons") : "buttons";
    // Any mode other than "buttons" leads back to "buttons". The explicit std::string makes T a
    // string instead of a character pointer.
    choose("input.steering", std::string(mode == "buttons" ? "wheel" : "buttons"));
}

void SettingsMenu::AntiAliasingNext() {
    choose("render.msaa", nextOf(settings() ? settings()->getInt("render.msaa").value_or(4) : 4, {0, 2, 4}));
}

void SettingsMenu::ShadowsNext() {
    choose("render.shadows",
           nextOf(settings() ? settings()->getInt("render.shadows").value_or(2) : 2, {0, 1, 2}));
}

void SettingsMenu::ResolutionNext() {
    const double now = settings() ? settings()->getNumber("render.resolution_scale").value_or(1) : 1;
    double next = kScales[0];
    // From 0.6 the next scale is 0.75; from 1.0 no entry is larger, so next keeps its initial 0.5.
    // The small margin keeps a stored value a hair below a step from selecting that same step
    // again.
    for (double s : kScales)
        if (s > now + 1e-6) {
            next = s;
            break;
        }
    choose("render.resolution_scale", next);
}

void SettingsMenu::FullScreenToggle() {
    choose("window.fullscreen", !(settings() && settings()->getBool("window.fullscreen").value_or(false)));
}

void SettingsMenu::ResetProgress() { resetDialog->setActive(true); }

void SettingsMenu::ResetNo() { resetDialog->setActive(false); }

// Points, trucks and open levels go; the truck choice goes back to the free truck, as on a
// fresh install (a bought truck would otherwise stay chosen without being owned).
void SettingsMenu::ResetYes() {
    resetDialog->setActive(false);
    auto* store = engine().service<Store>();
    // If the erase fails, the method stops before touching the truck choice or loading a scene, so
    // the panel stays up with the message.
    if (!store || !store->eraseAllExcept(kConsentKey)) {
        if (message) message->text = "The progress could not be reset.";
        return;
    }
    // These are static fields, which neither the erase nor the scene load resets.
    MainMenu::TrcukNum = MainMenu::ButtonNum = MainMenu::PanelNum = 1;
    engine().loadScene(scenes::MianMenu);
}

// The fallbacks for unset values must match those in the step methods, or a press would step from
// a value other than the one shown. Each widget is optional.
void SettingsMenu::Refresh() {
    Settings* settings = this->settings();
    if (!settings) return;
    // Rounds because a plain cast could lose a percent: 0.29 * 100 falls just below 29.
    const int volume =
        static_cast<int>(std::lround(settings->getNumber("audio.master_volume").value_or(1) * 100));
    if (volumeText) volumeText->text = std::to_string(volume) + " %";
    if (steeringButton)
        steeringButton->label =
            settings->getText("input.steering").value_or("buttons") == "wheel" ? "WHEEL" : "BUTTONS";
    if (antiAliasingButton) {
        const int msaa = settings->getInt("render.msaa").value_or(4);
        antiAliasingButton->label = msaa == 0 ? "OFF" : std::to_string(msaa) + "x";
    }
    if (shadowsButton) {
        const int shadows = settings->getInt("render.shadows").value_or(2);
        shadowsButton->label = shadows == 0 ? "OFF" : shadows == 1 ? "HARD" : "SOFT";
    }
    if (resolutionButton) {
        const double scale = settings->getNumber("render.resolution_scale").value_or(1);
        resolutionButton->label = std::to_string(static_cast<int>(std::lround(scale * 100))) + " %";
    }
    if (fullScreenButton)
        fullScreenButton->label = settings->getBool("window.fullscreen").value_or(false) ? "ON" : "OFF";
}

IC_REGISTER_COMPONENT(SettingsMenu);

}  // namespace ic::game
