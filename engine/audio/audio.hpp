#pragma once
// Engine-wide audio state. The master volume (0..1) scales everything that plays.

namespace ic {

class Audio {
public:
    float volume() const { return volume_; }
    void setVolume(float volume) { volume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume); }

private:
    float volume_ = 1;
};

}  // namespace ic
