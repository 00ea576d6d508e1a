#pragma once
// An endless slideshow: each image is shown in turn and faded out by its own ImageFader.

#include <cstdint>

#include "engine/core/type_registry.hpp"
#include "engine/ui/widgets.hpp"

namespace ic::game {

class ImagesHandler : public Component {
public:
    // Seconds before the first image, and the length of its fade.
    float fadeTime = 3;
    // Seconds between later images, and the length of each later fade.
    float nextImgTime = 5;
    // In showing order; each carries an ImageFader on its own object.
    List<Ref<Image>> imgs;
    // Index of the next image to show.
    std::int32_t fadeNum = 0;

    static void describe(Describe<ImagesHandler>& d);

    void onStart() override;

    Sequence StartFader(float faderLength);
};

}  // namespace ic::game
