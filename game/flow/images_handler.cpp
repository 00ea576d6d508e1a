/*
 * Runs the slideshow as a chain of one-shot sequences: each waits, shows the image at the current
 * index, starts that image's fade on its own component, moves the index on and starts its
 * successor. The fade and the wait for the next image therefore run side by side.
 */
#include "game/flow/images_handler.hpp"

#include "engine/core/engine.hpp"
#include "game/flow/image_fader.hpp"

namespace ic::game {

void ImagesHandler::describe(Describe<ImagesHandler>& d) {
    d.field("fadeTime", &ImagesHandler::fadeTime)
        .field("nextImgTime", &ImagesHandler::nextImgTime)
        .field("imgs", &ImagesHandler::imgs)
        .field("fadeNum", &ImagesHandler::fadeNum);
}

void ImagesHandler::onStart() { startSequence("StartFader", StartFader(fadeTime)); }

Sequence ImagesHandler::StartFader(float faderLength) {
    co_await seconds(faderLength);
    Image& shown = *imgs[fadeNum];
    shown.object().setActive(true);
    auto* fader = shown.object().get<ImageFader>();
    if (!fader) {
        log().error("ImagesHandler.StartFader on '" + object().path() + "' stopped: '" +
                    shown.object().path() + "' has no ImageFader");
        // Returning here starts no successor, so the slideshow ends.
        co_return;
    }
    fader->startSequence("DoFadeOut", fader->DoFadeOut(faderLength));
    if (fadeNum < imgs.count() - 1) {
        ++fadeNum;
    } else {
        // With 3 images the index runs 0, 1, 2, 0. The wrap makes the earlier images opaque again
        // but leaves out the last, whose fade has just been started.
        fadeNum = 0;
        for (int i = 0; i < imgs.count() - 1; ++i) imgs[i]->color.a = 1;
    }
    stopSequences();
    startSequence("StartFader", StartFader(nextImgTime));
}

IC_REGISTER_COMPONENT(ImagesHandler);

}  // namespace ic::game
