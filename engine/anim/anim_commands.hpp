#pragma once
// Console words for animation controllers:
//   anim PATH FLAG                     the flag's value on the object's Animator: true or false
//   anim-progress PATH FLAG            where its clip is, 0 (first pose) .. 1 (end pose)
//   anim-set PATH FLAG true|false      sets the flag, as game code does

namespace ic {

class Console;

void addAnimCommands(Console& console);

}  // namespace ic
