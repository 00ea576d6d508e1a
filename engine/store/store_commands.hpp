#pragma once
// Console words for the progress store:
//   pref KEY                 the stored value (an integer in decimal, else the text), or missing
//   pref-set KEY INT         writes an integer
//   pref-set-text KEY TEXT   writes a text

namespace ic {

class Console;

void addStoreCommands(Console& console);

}  // namespace ic
