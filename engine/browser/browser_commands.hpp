#pragma once
// Console words for web pages:
//   opened   every address opened so far, in order, separated by spaces, or none

namespace ic {

class Console;

void addBrowserCommands(Console& console);

}  // namespace ic
