/*
 * Moves a button focus by geometry and presses buttons for keys. Each call rebuilds the front-most
 * screen from the widgets as laid out now; only the Ref to the focused button lasts between calls.
 * A remembered button that is hidden, disabled or behind a layer is therefore just not found among
 * the candidates, with no clean-up needed.
 */
#include "engine/ui/focus.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"

namespace ic {

namespace {

struct Candidate {
    Button* button;
    Vec2 centre;
};

struct Screen {
    std::vector<Candidate> buttons;  // the focus may rest on these, back to front
    std::vector<Button*> all;        // every active button of the screen, back to front
    bool driving = false;            // driving controls are on screen
};

// An object counts as within itself, and a null ancestor matches nothing.
bool within(const Object& o, const Object* ancestor) {
    for (const Object* p = &o; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

Screen screenNow(const Engine& engine, const Canvas& canvas) {
    struct Drawn {
        const Widget* widget;
        UiRect rect;
    };
    std::vector<Drawn> drawn;
    const Object* layer = nullptr;
    // Buttons are gathered first and filtered afterwards, because the front-most layer is known
    // only when the walk ends: each ModalLayer met replaces the one before.
    forEachWidget(engine, canvas, [&](const Widget& w, const UiRect& r) {
        if (dynamic_cast<const ModalLayer*>(&w)) layer = &w.object();
        if (dynamic_cast<const Button*>(&w)) drawn.push_back({&w, r});
    });
    Screen screen;
    for (const Drawn& d : drawn) {
        auto* b = const_cast<Button*>(static_cast<const Button*>(d.widget));
        if (layer && !within(b->object(), layer)) continue;
        screen.all.push_back(b);
        // A driving control stays in `all`, where shortcut() finds it, but never becomes a
        // candidate for the focus.
        if (!b->navigable) {
            screen.driving = true;
            continue;
        }
        if (b->interactable) screen.buttons.push_back({b, (d.rect.min + d.rect.max) * 0.5f});
    }
    return screen;
}

// The first button in reading order: top row first, then from the left.
Button* first(const Screen& s) {
    // Larger y is higher. Centres at most 1 apart in height share a row: after (300, 500), a
    // button at (100, 499.5) wins because it is further left.
    const Candidate* best = nullptr;
    for (const Candidate& c : s.buttons)
        if (!best || c.centre.y > best->centre.y + 1 ||
            (std::abs(c.centre.y - best->centre.y) <= 1 && c.centre.x < best->centre.x))
            best = &c;
    return best ? best->button : nullptr;
}

// The nearest button towards `dir`: first among those off its line by at most twice their
// distance along it, else anywhere on that side (the row above may be narrower).
Button* nearest(const Screen& s, const Candidate& from, Vec2 dir) {
    // The second pass drops the cone: `along` is above 1, so the limit is at least the largest
    // float and no button on that side fails it.
    for (const float cone : {2.0f, std::numeric_limits<float>::max()}) {
        const Candidate* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (const Candidate& c : s.buttons) {
            if (c.button == from.button) continue;
            const Vec2 d = c.centre - from.centre;
            // `dir` has length 1, so these are the distance along it and the distance off its
            // line.
            const float along = d.x * dir.x + d.y * dir.y;
            const float across = std::abs(d.x * dir.y - d.y * dir.x);
            if (along <= 1 || across > cone * along) continue;
            // Straying sideways costs double: going right, a button 100 straight ahead scores 100
            // and beats one 60 ahead and 30 off, which scores 120.
            const float score = along + 2 * across;
            if (score < bestScore) bestScore = score, best = &c;
        }
        if (best) return best->button;
    }
    return nullptr;
}

}  // namespace

bool parseFocusMove(std::string_view word, FocusMove& out) {
    constexpr std::pair<std::string_view, FocusMove> names[] = {
        {"up", FocusMove::Up},       {"down", FocusMove::Down},   {"left", FocusMove::Left},
        {"right", FocusMove::Right}, {"press", FocusMove::Press}, {"back", FocusMove::Back}};
    for (const auto& [name, move] : names)
        if (word == name) return out = move, true;
    return false;
}

Button* Focus::focused(const Canvas& canvas) const {
    Button* b = current_.get();
    if (!b) return nullptr;
    const Screen s = screenNow(engine_, canvas);
    // `current_` is kept, so the same button can have the focus again when the driving controls
    // go.
    if (s.driving) return nullptr;
    for (const Candidate& c : s.buttons)
        if (c.button == b) return b;
    return nullptr;
}

bool Focus::shortcut(std::string_view key, const Canvas& canvas) {
    const Screen s = screenNow(engine_, canvas);
    // Walks front to back; a match that is not interactable is passed over and the search goes on
    // behind it.
    for (auto it = s.all.rbegin(); it != s.all.rend(); ++it)
        if ((*it)->shortcut == key && (*it)->interactable) return (*it)->press();
    return false;
}

bool Focus::move(FocusMove move, const Canvas& canvas) {
    const Screen s = screenNow(engine_, canvas);
    // Handled before the driving test below, which would otherwise swallow it. The last match is
    // the front-most.
    if (move == FocusMove::Back) {
        Button* back = nullptr;
        for (const Candidate& c : s.buttons)
            if (c.button->backAction) back = c.button;
        // Driving controls are not candidates, but the pause button beside them is.
        return back && back->press();
    }
    if (s.driving || s.buttons.empty()) return false;
    const Candidate* at = nullptr;
    for (const Candidate& c : s.buttons)
        if (c.button == current_.get()) at = &c;
    // Without a focus, any direction and Press too only place it, so a first Enter presses
    // nothing. The list is not empty here, so first() finds a button to dereference.
    if (!at) {
        Button* start = first(s);
        current_ = Ref<Button>(*start);
        return true;
    }
    if (move == FocusMove::Press) return at->button->press();
    const Vec2 dir = move == FocusMove::Up     ? Vec2{0, 1}
                     : move == FocusMove::Down ? Vec2{0, -1}
                     : move == FocusMove::Left ? Vec2{-1, 0}
                                               : Vec2{1, 0};
    Button* next = nearest(s, *at, dir);
    if (!next) return false;
    current_ = Ref<Button>(*next);
    return true;
}

}  // namespace ic
