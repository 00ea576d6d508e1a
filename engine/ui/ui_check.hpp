#pragma once
// A layout check of what the canvas shows now, for tests and the console: faults a
// player would see at a given screen size. It looks at the front-most screen only
// (the widgets of the front-most active ModalLayer, or everything when none is up):
//   - a button or label reaching outside the canvas;
//   - a button or label hanging over the edge of a backdrop image drawn behind it
//     (a card, a band, a footer): partly on it, partly off it; a button under an image
//     drawn in front of it that is not its own (a lock on a tile is);
//   - the text of a label not fitting its rectangle (too many wrapped lines, or a word
//     wider than it), a button's label shrunk below a readable size;
//   - two labels' texts overlapping, a label's text over a button it does not belong to,
//     or two buttons overlapping.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_layout.hpp"

namespace ic {

// The width of a line of text at a font size, both in canvas pixels.
using TextWidth = std::function<float(std::string_view text, float fontSize)>;

// The smallest font size a button's label may be shrunk to.
inline constexpr float kMinButtonLabelSize = 15;

// Lines of `text` wrapped greedily at blanks to `width`, as the painter wraps them.
std::vector<std::string> wrapText(std::string_view text, float fontSize, float width,
                                  const TextWidth& measure);

// Each problem is one line naming the objects by path.
std::vector<std::string> layoutProblems(const Engine& engine, const Canvas& canvas, const TextWidth& measure);

}  // namespace ic
