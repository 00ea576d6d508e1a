/*
 * Rewrites the image's alpha each frame from the share of the fade still left, keeping the colour
 * read at the start.
 */
#include "game/flow/image_fader.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace ic::game {

void ImageFader::describe(Describe<ImageFader>&) {}

void ImageFader::onStart() { findImage(); }

void ImageFader::findImage() {
    if (!fadeImage) fadeImage = Ref<Image>(object().get<Image>());
}

Sequence ImageFader::DoFadeOut(float fadeLength) {
    findImage();
    const Color start = fadeImage->color;
    // With a fadeLength of 0 or less the loop never runs, and this leaves the image transparent.
    fadeImage->color = {start.r, start.g, start.b, 0};
    float elapsed = 0;
    while (elapsed < fadeLength) {
        elapsed += time().deltaTime();
        // Falls in a straight line: 1 s into a 4 s fade gives (1 - 4) / (0 - 4) = 0.75. The clamp
        // holds the last frame at 0 when it overshoots.
        const float alpha = std::clamp((elapsed - fadeLength) / (0 - fadeLength), 0.0f, 1.0f);
        fadeImage->color = {start.r, start.g, start.b, alpha};
        co_await nextFrame();
    }
}

IC_REGISTER_COMPONENT(ImageFader);

}  // namespace ic::game
