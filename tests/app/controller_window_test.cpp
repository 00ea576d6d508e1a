// A game controller as the player plugs it in: a virtual controller attached through SDL, its
// stick, triggers and buttons moved, read by the game window's event pump. Checks the bindings
// the README lists (drive axes, hand brake, the camera view and pause buttons, menu focus moves)
// and that unplugging lets go of everything and plugging in again works as before.
// Runs in a window under Xvfb (ctest label `window`, controller_window.cmake).

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/window.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/focus.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/support/harness.hpp"

namespace ic::app {
namespace {

constexpr Sint16 kMin = SDL_JOYSTICK_AXIS_MIN, kMax = SDL_JOYSTICK_AXIS_MAX;

// One virtual controller with every standard axis and button.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test controller";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) stick_ = SDL_JoystickOpen(index);
        if (!stick_) error_ = SDL_GetError();
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool attached() const { return stick_ != nullptr; }
    const std::string& error() const { return error_; }
    void axis(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(stick_, a, value); }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(stick_, b, down); }
    void unplug() {
        if (!stick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(stick_);
        SDL_JoystickClose(stick_);
        stick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

private:
    SDL_Joystick* stick_ = nullptr;
    std::string error_;
};

struct ControllerWindow : ::testing::Test {
    test::Harness h;
    Input input;
    Focus focus{h.engine};
    GameWindow window{h.engine, input};

    void SetUp() override {
        h.engine.provide(&input);
        h.engine.provide(&focus);
        ASSERT_TRUE(h.load("PadMenu")) << h.error;
        // SDL drops controller events while none of its windows has the keyboard focus, and Xvfb
        // has no window manager to hand it over at a known moment.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        WindowConfig config;
        config.vsync = false;
        std::string error;
        ASSERT_TRUE(window.open(config, error)) << error;
    }
    void TearDown() override {
        h.engine.shutdown();
        h.engine.provide<Input>(nullptr);
        h.engine.provide<Focus>(nullptr);
    }

    // What the game's frame step does with the window's events: keys that went down press the
    // buttons they are the shortcut of, then the engine moves on.
    void frame() {
        window.pumpEvents();
        input.beginFrame();
        for (const std::string& key : input.keysDown()) focus.shortcut(key, canvas());
        h.engine.frame(test::kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    Canvas canvas() const { return Canvas::forScreen(window.size()); }
    std::string focused() const {
        Button* b = focus.focused(canvas());
        return b ? b->object().name() : "none";
    }
    int taps() { return h.get<Probe>("Sink").count; }
    // A press and release, a frame each.
    void click(VirtualPad& pad, SDL_GameControllerButton b) {
        pad.button(b, true);
        frame();
        pad.button(b, false);
        frame();
    }
    void push(VirtualPad& pad, SDL_GameControllerAxis a, Sint16 value) {
        pad.axis(a, value);
        frame();
        pad.axis(a, 0);
        frame();
    }
};

TEST_F(ControllerWindow, SticksTriggersAndButtonsDriveAndNavigate) {
    VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << pad.error();
    // The triggers rest at the bottom of their range; SDL takes an axis's first value as where
    // it rests, so the controller is plugged in at rest and moved after.
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kMin);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kMin);
    frames(3);
    EXPECT_EQ(input.axis("Throttle"), 0);
    EXPECT_EQ(input.axis("Brake"), 0);

    // Menus: the first move lands on the top row's first button, then the D-pad and stick
    // pushes move to the nearest one that way; A presses it, B and Start go back (pause).
    EXPECT_EQ(focused(), "none");
    click(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(focused(), "Left");
    click(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(focused(), "Right");
    push(pad, SDL_CONTROLLER_AXIS_LEFTX, kMin);
    EXPECT_EQ(focused(), "Left");
    push(pad, SDL_CONTROLLER_AXIS_LEFTY, kMax);
    EXPECT_EQ(focused(), "Below");
    click(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(focused(), "Left");
    click(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "Below");
    click(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(taps(), 100);
    click(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(taps(), 10100);
    click(pad, SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(taps(), 20100);

    // Y is the camera view button's key (it presses the button once however long it is held),
    // X the hand brake; each key is held while its button is.
    const std::pair<SDL_GameControllerButton, const char*> keys[] = {{SDL_CONTROLLER_BUTTON_Y, "c"},
                                                                     {SDL_CONTROLLER_BUTTON_X, "space"}};
    for (const auto& [button, key] : keys) {
        const int before = taps();
        pad.button(button, true);
        frames(2);
        for (const auto& [other, otherKey] : keys) EXPECT_EQ(input.keyHeld(otherKey), otherKey == key) << key;
        EXPECT_EQ(taps() - before, button == SDL_CONTROLLER_BUTTON_Y ? 1000 : 0) << key;
        pad.button(button, false);
        frame();
        EXPECT_FALSE(input.keyHeld(key));
    }

    // Driving: steering on the stick's X, throttle on the right trigger or the stick pushed
    // up, brake on the left trigger or the stick pulled down.
    struct Case {
        const char* what;
        SDL_GameControllerAxis axis;
        Sint16 value;
        float steer, throttle, brake;
    };
    const Case cases[] = {
        {"stick in the dead zone", SDL_CONTROLLER_AXIS_LEFTX, 3000, 0, 0, 0},
        {"stick full left", SDL_CONTROLLER_AXIS_LEFTX, kMin, -1, 0, 0},
        {"stick full right", SDL_CONTROLLER_AXIS_LEFTX, kMax, 1, 0, 0},
        {"stick up", SDL_CONTROLLER_AXIS_LEFTY, kMin, 0, 1, 0},
        {"stick down", SDL_CONTROLLER_AXIS_LEFTY, kMax, 0, 0, 1},
        {"right trigger pressed", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kMax, 0, 1, 0},
        {"right trigger half way", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, 0, 0.5f, 0},
        {"left trigger pressed", SDL_CONTROLLER_AXIS_TRIGGERLEFT, kMax, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const bool trigger =
            c.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || c.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        pad.axis(c.axis, c.value);
        frame();
        EXPECT_NEAR(input.axis("Steer"), c.steer, 0.01) << c.what;
        EXPECT_NEAR(input.axis("Throttle"), c.throttle, 0.01) << c.what;
        EXPECT_NEAR(input.axis("Brake"), c.brake, 0.01) << c.what;
        pad.axis(c.axis, trigger ? kMin : 0);
        frame();
    }
}

TEST_F(ControllerWindow, UnpluggedItLetsGoAndPluggedInAgainItWorks) {
    {
        VirtualPad pad;
        ASSERT_TRUE(pad.attached()) << pad.error();
        pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kMin);
        pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kMin);
        frames(2);
        pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kMax);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, kMin);
        pad.button(SDL_CONTROLLER_BUTTON_X, true);
        frames(2);
        ASSERT_EQ(input.axis("Throttle"), 1);
        ASSERT_EQ(input.axis("Steer"), -1);
        ASSERT_TRUE(input.keyHeld("space"));
        pad.unplug();
        frames(2);
        EXPECT_EQ(input.axis("Throttle"), 0);
        EXPECT_EQ(input.axis("Steer"), 0);
        EXPECT_FALSE(input.keyHeld("space"));
    }
    VirtualPad again;
    ASSERT_TRUE(again.attached()) << again.error();
    again.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kMin);
    again.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kMin);
    frames(2);
    again.axis(SDL_CONTROLLER_AXIS_LEFTX, kMax);
    again.button(SDL_CONTROLLER_BUTTON_X, true);
    frames(2);
    EXPECT_EQ(input.axis("Steer"), 1);
    EXPECT_TRUE(input.keyHeld("space"));
    // The first controller's stick push put the focus on the first button, this one's on the next.
    EXPECT_EQ(focused(), "Right");
    click(again, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(focused(), "Left");
}

}  // namespace
}  // namespace ic::app
