#pragma once
// Console words for sound:
//   audio PATH enabled|playing|oneshots|volume   the SoundSource on the object: enabled and
//                                                playing (true/false), one-shots it has
//                                                played, the volume its clip is heard at
//   audio-enable PATH true|false                 enables or disables that SoundSource
//   audio-oneshot PATH CLIP                      plays a clip once on it
//   audio-plays CLIP                             how many times the clip has started
//   audio-clips                                  the synthesised clips: name:seconds each
//   volume                                       the master volume, 0 to 1

namespace ic {

class Console;

void addAudioCommands(Console& console);

}  // namespace ic
