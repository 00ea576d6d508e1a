#pragma once
// The UI model: buttons, text labels and images laid out on a screen canvas of
// 1280 x 720 reference pixels. Panels are plain objects that group widgets; screens
// switch by activating and deactivating them. Drawing is the renderer's; a tap
// works headless through press().

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/field.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

// Where a widget sits: `anchor` is a point of the parent rectangle (0,0 bottom left,
// 1,1 top right), `position` the offset of the widget's centre from it in reference
// pixels, `size` its width and height. `stretch` 1 on an axis makes the widget span the
// parent rectangle on that axis instead (a backdrop or a bar that must reach the edges of
// a wider screen); its size there is then a margin left free at both ends.
class Widget : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{160, 48};
    Vec2 stretch{0, 0};
    // Draw order among siblings: higher is in front.
    std::int32_t order = 0;

    void onEnable() override;
    void onDisable() override;
    // Changes whenever any widget goes live or stops being live (activation does both), so
    // a kept draw list knows when to look at the scene again.
    static std::uint64_t liveGeneration() { return liveGeneration_; }

    static void describe(Describe<Widget>& d);

private:
    static inline std::uint64_t liveGeneration_ = 0;
};

// One call a button makes: an operation of a component, with an optional integer.
struct WiredCall {
    Ref<Component> target;
    const TypeInfo* type = nullptr;
    std::string operation;
    std::int32_t argument = 0;
};

template <>
struct FieldCodec<WiredCall> {
    static constexpr std::string_view name = "wired call";
    // { "target": "Canvas/HUD", "type": "GameUI", "op": "Select_level", "arg": 3 }
    static void read(WiredCall& v, const Json& j, ReadContext& ctx);
    static std::string format(const WiredCall& v);
    static void parse(WiredCall& v, std::string_view text, TextContext& ctx);
    static void copy(WiredCall& d, const WiredCall& s, const RemapContext& ctx);
};

class Button : public Widget {
public:
    List<WiredCall> onTap;
    std::string label;
    Color color{0.18f, 0.22f, 0.16f, 1};
    Color labelColor{1, 1, 1, 1};
    bool interactable = true;
    // Held down by a touch or the mouse this frame (driving controls read it).
    bool held = false;
    // Buttons of one non-empty group choose one thing (a level tile): a press marks this
    // one `selected` and clears the others of the group in the scene. Drawn with a ring.
    std::string group;
    bool selected = false;
    // Keyboard and gamepad navigation (focus.hpp): whether the focus may rest here (not on
    // held driving controls), and whether Back presses it (BACK, NO, RESUME, PAUSE).
    bool navigable = true;
    bool backAction = false;
    // A key (Input's name, "c") that presses it while it is on the front-most screen.
    std::string shortcut;

    // A player's tap: runs the wired calls in order. False, with the reason, when the
    // button is not active in the hierarchy, not interactable or behind an active ModalLayer.
    bool press(std::string* why = nullptr);

    static void describe(Describe<Button>& d);
};

// A layer that takes every tap while it is active in the hierarchy (a full-screen card or
// a modal dialog in front of the game): buttons outside it refuse presses until it goes.
// Of several layers the one with the higher order is in front: a button inside a layer is
// covered only by other layers of the same or a higher order.
class ModalLayer : public Widget {
public:
    static void describe(Describe<ModalLayer>& d);
};

class Label : public Widget {
public:
    enum class Align : std::int32_t { Left, Center, Right };

    std::string text;
    float fontSize = 28;
    Color color{1, 1, 1, 1};
    Align align = Align::Center;

    static void describe(Describe<Label>& d);
};

class Image : public Widget {
public:
    // Colour and alpha; with `file` empty the image is a plain coloured rectangle.
    Color color{1, 1, 1, 1};
    std::string file;  // a PNG, by its path in the content folder
    // Takes a tap at its place so the buttons behind it do not get it (a lock over a level button).
    bool blocksTaps = false;

    static void describe(Describe<Image>& d);
    // A file named outside the content folder; the scene reader refuses it.
    std::optional<FieldProblem> loadProblem() const;
};

}  // namespace ic
