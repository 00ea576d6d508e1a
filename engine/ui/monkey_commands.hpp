#pragma once
// The monkey soak, a console word:
//   monkey FRAMES [SEED]
// plays FRAMES frames as a careless player would, from SEED (default 1): it taps random active
// buttons, presses and lets go of random keys, puts fingers down, drags and lifts them at random
// places, and now and then loads a random scene of the build list, so that over a long run it
// reaches every screen the buttons lead to. After every frame every object's position and
// rotation must be finite; the first one that is not ends the run with an error (exit 2 in a
// script). Answers what it did: "frames=N taps=N keys=N touches=N loads=N scenes=N".

namespace ic {

class Console;

void addMonkeyCommands(Console& console);

}  // namespace ic
