#pragma once
// The windowed runs of the game: real play, a console script or the interactive console
// in the window, a screenshot at a moment of game time, and the render benchmark.

#include <functional>
#include <string>

namespace ic {
class Console;
class Engine;
}  // namespace ic

namespace ic::app {

struct Options;
class GameWindow;

// One frame of game state: input edges, then the engine's frame (which draws when windowed).
using FrameStep = std::function<void(double seconds)>;

// Returns the exit code. `script` is the text of --script FILE, read by the caller.
int runWindowed(Engine& engine, GameWindow& window, Console& console, FrameStep& step, const Options& options,
                const std::string& script);

}  // namespace ic::app
