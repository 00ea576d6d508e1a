#pragma once
// The fade of one slideshow image, started by ImagesHandler on the image's own object.

#include "engine/core/type_registry.hpp"
#include "engine/ui/widgets.hpp"

namespace ic::game {

class ImageFader : public Component {
public:
    static void describe(Describe<ImageFader>& d);

    void onStart() override;

    // Fades the image from opaque to transparent over fadeLength seconds of game time.
    Sequence DoFadeOut(float fadeLength);

private:
    void findImage();

    // The image on this object; looked up again on first use, since the slideshow may
    // ask for a fade before this component has started.
    Ref<Image> fadeImage;
};

}  // namespace ic::game
