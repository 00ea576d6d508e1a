#pragma once
// Console words for the UI:
//   press PATH          taps the Button on the object (an error if it is inactive or not interactable)
//   text TARGET.FIELD   the text of the Label on the referenced object, or none

namespace ic {

class Console;

void addUiCommands(Console& console);

}  // namespace ic
