#pragma once
// Console words for touches and the mouse:
//   touch ID began|moved|stationary|ended X Y   a finger event (pixels, Y up)
//   mouse-move DX DY                             mouse movement (pixels, Y up)
//   mouse-wheel NOTCHES
//   touches            each touch as id:phase:x:y, or none
//   touch-delta ID     the touch's movement this frame: "dx dy"
//   touch-axis NAME    the touch layer's axis (areas plus mouse)
//   key NAME down|up   presses or releases a key as the keyboard would
//   axis NAME VALUE    sets a named input axis

namespace ic {

class Console;

void addInputCommands(Console& console);

}  // namespace ic
