/*
 * Looks for places where a screen would read badly or be hard to tap, and returns one line of text
 * for each. wrapText() breaks text into lines using the caller's measure; layoutProblems() uses it
 * to shrink each label to the box its text takes. One walk over the widgets gathers these boxes in
 * draw order, the list is cut down to the front-most layer, and then buttons and labels are
 * compared with the screen, with images and with each other.
 */
#include "engine/ui/ui_check.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"

namespace ic {

namespace {

// Pixels of slack for edges that should meet (a button on the edge of its card).
constexpr float kSlack = 1;
// The least room between two things a player reads or taps apart: text that touches a
// button reads as part of it.
constexpr float kGap = 4;

struct Drawn {
    const Widget* widget;
    UiRect rect;  // for a label, the box its text takes
    int index;    // draw order
};

bool within(const UiRect& inner, const UiRect& outer) {
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

// True when the rectangles share more than `-margin` pixels each way (with a margin, when
// they come closer than that).
bool overlap(const UiRect& a, const UiRect& b, float margin = -kSlack) {
    // With a margin of 4, rectangles 3 pixels apart give -3 > -4 and count as overlapping, while 4
    // apart do not. By default they must share more than 1 pixel, so edges that merely meet pass.
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > -margin &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > -margin;
}

bool isAncestorOrSelf(const Object& maybe, const Object& of) {
    for (const Object* o = &of; o; o = o->parent())
        if (o == &maybe) return true;
    return false;
}

std::string name(const Widget& w) {
    const std::string text = [&] {
        if (auto* b = dynamic_cast<const Button*>(&w)) return b->label;
        if (auto* l = dynamic_cast<const Label*>(&w)) return l->text;
        return std::string();
    }();
    std::string out = "'" + w.object().path() + "'";
    // Long text is cut to its first 24 bytes to keep the message short; the path already
    // identifies the widget.
    if (!text.empty()) out += " (\"" + (text.size() > 24 ? text.substr(0, 24) + "..." : text) + "\")";
    return out;
}

// Where a label's wrapped text lands in its rectangle; empty lines when it has no text.
UiRect textBox(const Label& label, const UiRect& rect, const TextWidth& measure, bool& fits) {
    // Text of blanks alone wraps to no lines and gives a box of no size.
    const std::vector<std::string> lines = wrapText(label.text, label.fontSize, rect.size().x, measure);
    float width = 0;
    for (const std::string& line : lines) width = std::max(width, measure(line, label.fontSize));
    const float height = label.fontSize * static_cast<float>(lines.size());
    // Width can fail although the text was wrapped, because a single word wider than the rectangle
    // is not broken. Height is the font size for each line: three lines at 20 need 60 pixels.
    fits = width <= rect.size().x + kSlack && height <= rect.size().y + kSlack;
    // The block of lines is centred vertically whatever the alignment, which only shifts it
    // sideways.
    const float cy = (rect.min.y + rect.max.y) * 0.5f;
    float x0 = label.align == Label::Align::Left    ? rect.min.x
               : label.align == Label::Align::Right ? rect.max.x - width
                                                    : (rect.min.x + rect.max.x - width) * 0.5f;
    return {{x0, cy - height * 0.5f}, {x0 + width, cy + height * 0.5f}};
}

}  // namespace

std::vector<std::string> wrapText(std::string_view text, float fontSize, float width,
                                  const TextWidth& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each round takes one line of the source text up to its newline. The test allows `start` to
    // equal the size, which happens for empty text and after a final newline; both end below
    // without adding a line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line;
        std::size_t at = start;
        while (at < end) {
            std::size_t blank = text.find(' ', at);
            if (blank == std::string_view::npos || blank > end) blank = end;
            const std::string_view word = text.substr(at, blank - at);
            // Leading and repeated blanks give empty words, which are skipped, so words are joined
            // by one blank.
            if (!word.empty()) {
                std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
                // A word alone on its line is never refused, however wide. With room for five
                // equal characters, "to be or not" becomes "to be", "or" and "not".
                if (!line.empty() && measure(longer, fontSize) > width) {
                    lines.push_back(line);
                    line = std::string(word);
                } else {
                    line = std::move(longer);
                }
            }
            at = blank + 1;
        }
        // An empty line is kept only when a newline ends it: "a\n\nb" gives three lines, "a\n"
        // gives one.
        if (!line.empty() || end < text.size()) lines.push_back(line);
        if (end >= text.size()) break;
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> layoutProblems(const Engine& engine, const Canvas& canvas,
                                        const TextWidth& measure) {
    std::vector<Drawn> drawn;
    std::vector<std::string> problems;
    const UiRect screen{{0, 0}, canvas.size};
    forEachWidget(engine, canvas, [&](const Widget& w, const UiRect& r) {
        UiRect rect = r;
        if (const auto* label = dynamic_cast<const Label*>(&w)) {
            // A label without text or nearly transparent is not recorded, so it cannot collide
            // with anything.
            if (label->text.empty() || label->color.a < 0.05f) return;
            bool fits = true;
            rect = textBox(*label, r, measure, fits);
            if (!fits) problems.push_back(name(w) + ": its text does not fit its rectangle");
        } else if (const auto* button = dynamic_cast<const Button*>(&w)) {
            if (!button->label.empty()) {
                // Finds the size at which the label fits 88% of the width: on a 200 by 80 button
                // it starts at 30, and a label measuring 220 against room for 176 shrinks to 30 *
                // 176 / 220 = 24.
                float size = std::min(r.size().y * 0.5f, 30.0f);
                const float natural = measure(button->label, size);
                const float room = r.size().x * 0.88f;
                if (natural > room) size *= room / natural;
                if (size < kMinButtonLabelSize)
                    problems.push_back(name(w) + ": its label is shrunk to " +
                                       std::to_string(static_cast<int>(size)) + " px to fit");
            }
        } else if (const auto* image = dynamic_cast<const Image*>(&w)) {
            // A nearly transparent image neither covers nor frames anything.
            if (image->color.a < 0.05f) return;
        }
        // The index is stored with the entry, so draw order can still be compared after entries
        // are erased.
        drawn.push_back({&w, rect, static_cast<int>(drawn.size())});
    });

    // Only the front-most screen counts: the last active layer and what it holds.
    const Object* layer = nullptr;
    // Later entries are drawn in front, so the last layer found wins.
    for (const Drawn& d : drawn)
        if (dynamic_cast<const ModalLayer*>(d.widget)) layer = &d.widget->object();
    if (layer)
        std::erase_if(drawn, [&](const Drawn& d) { return !isAncestorOrSelf(*layer, d.widget->object()); });

    auto isButton = [](const Drawn& d) { return dynamic_cast<const Button*>(d.widget) != nullptr; };
    auto isLabel = [](const Drawn& d) { return dynamic_cast<const Label*>(d.widget) != nullptr; };
    // An image that covers the whole screen is left out: it is a background, not a card whose
    // edges matter.
    auto isBackdrop = [&](const Drawn& d) {
        return dynamic_cast<const Image*>(d.widget) && !within(screen, d.rect);
    };

    for (const Drawn& d : drawn) {
        if (!isButton(d) && !isLabel(d)) continue;
        if (!within(d.rect, screen)) problems.push_back(name(*d.widget) + ": reaches outside the screen");
        for (const Drawn& other : drawn) {
            // Images below this widget in the hierarchy are its own parts and cannot be in its
            // way.
            if (!isBackdrop(other) || isAncestorOrSelf(d.widget->object(), other.widget->object())) continue;
            if (!overlap(d.rect, other.rect)) continue;
            // An image drawn earlier lies behind and must hold the widget whole once they overlap.
            // One drawn later lies in front, which is reported for buttons only.
            if (other.index < d.index && !within(d.rect, other.rect))
                problems.push_back(name(*d.widget) + ": hangs over the edge of " + name(*other.widget));
            else if (other.index > d.index && isButton(d))
                problems.push_back(name(*d.widget) + ": is covered by " + name(*other.widget));
        }
    }
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // Starting at i + 1 visits each pair once, so a collision gives one line, not two.
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            const Drawn& a = drawn[i];
            const Drawn& b = drawn[j];
            const bool pair = (isLabel(a) && isLabel(b)) || (isLabel(a) && isButton(b)) ||
                              (isButton(a) && isLabel(b)) || (isButton(a) && isButton(b));
            // Uses the wider gap, so neighbours that do not overlap are still reported when less
            // than 4 pixels apart both ways.
            if (!pair || !overlap(a.rect, b.rect, kGap)) continue;
            // A label on a button (a tile's caption) belongs to it.
            if (isAncestorOrSelf(a.widget->object(), b.widget->object()) ||
                isAncestorOrSelf(b.widget->object(), a.widget->object()))
                continue;
            problems.push_back(name(*a.widget) + " overlaps or touches " + name(*b.widget));
        }
    }
    return problems;
}

}  // namespace ic
