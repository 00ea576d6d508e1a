#pragma once
// Console words of the renderer:
//   camera           the path of the camera that shows full screen, or `none` (headless too)
//   screenshot FILE  writes the frame just drawn as a PNG (game window only)

#include <functional>
#include <string>

namespace ic {

class Console;
class Engine;

// Writes the latest frame to a file; false with a reason. Empty when there is no window.
using ScreenshotWriter = std::function<bool(const std::string& file, std::string& error)>;

void addRenderCommands(Console& console, Engine& engine, ScreenshotWriter screenshot);

}  // namespace ic
