#pragma once
// Menu navigation without a pointer: the keyboard's arrows, Enter and Escape and a
// gamepad's directions and buttons move a focus between the buttons on screen, press the
// focused one and go back. The focus lives on the front-most screen (inside the front-most
// active ModalLayer when one is up) among buttons that are active, interactable and
// `navigable`. While driving controls are on screen (non-navigable buttons, which the
// arrows also steer) the directions and Enter are left to driving and only Back works.
// Back presses the screen's front-most `backAction` button (BACK, NO, RESUME, PAUSE).
// Drawing the ring is the renderer's; the focus works headless through move().

#include <string_view>

#include "engine/core/ref.hpp"
#include "engine/ui/ui_layout.hpp"

namespace ic {

class Button;

enum class FocusMove { Up, Down, Left, Right, Press, Back };

// "up", "down", "left", "right", "press", "back"; false for another word.
bool parseFocusMove(std::string_view word, FocusMove& out);

class Focus {
public:
    explicit Focus(Engine& engine) : engine_(engine) {}

    // One step of navigation on the screen as laid out on `canvas`. True when it did
    // something (moved, pressed, went back).
    bool move(FocusMove move, const Canvas& canvas);
    // A key went down: presses the front-most button on the front-most screen whose
    // `shortcut` it is (also among driving controls). True when one was pressed.
    bool shortcut(std::string_view key, const Canvas& canvas);
    // The focused button while it is still one the focus may rest on, else nullptr.
    Button* focused(const Canvas& canvas) const;

private:
    Engine& engine_;
    Ref<Button> current_;
};

}  // namespace ic
