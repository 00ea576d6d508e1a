#pragma once
// Console words of the renderer:
//   camera           the path of the camera that shows full screen, or `none` (headless too)
//   render-quality   the renderer's quality now: `msaa N shadows N scale X` (game window only)
//   screenshot FILE  writes the frame just drawn as a PNG (game window only)
//   focus MOVE       a keyboard or gamepad menu move: up, down, left, right, press, back
//   focused          the path of the focused button, or `none`
//   ui-check [W H]   layout faults of the screen now (engine/ui/ui_check.hpp) at a screen of
//                    W x H pixels (default: the window's size, headless 1280 x 720): `ok`, or
//                    the faults separated by ` | `

#include <functional>
#include <string>

#include "engine/core/math.hpp"

namespace ic {

class Console;
class Engine;

// Writes the latest frame to a file; false with a reason. Empty when there is no window.
using ScreenshotWriter = std::function<bool(const std::string& file, std::string& error)>;

// The window's size in pixels. Empty when there is no window.
using ScreenSize = std::function<Vec2()>;

void addRenderCommands(Console& console, Engine& engine, ScreenshotWriter screenshot,
                       ScreenSize screenSize = {});

}  // namespace ic
