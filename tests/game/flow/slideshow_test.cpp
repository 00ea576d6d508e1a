// The start-up slideshow: the fade curve and the cycle's order and alpha restore.

#include <gtest/gtest.h>

#include "engine/ui/widgets.hpp"
#include "game/flow/image_fader.hpp"
#include "game/flow/images_handler.hpp"
#include "tests/game/game_world.hpp"

namespace ic::game {
namespace {

TEST(ImageFader, FadesFromOpaqueToClearOverItsLength) {
    struct Case {
        float length;
        std::vector<float> alphas;  // right after the start, then after each frame of 0.1 s
    };
    const Case cases[] = {
        {0.5f, {0.8f, 0.6f, 0.4f, 0.2f, 0, 0}},
        {0.25f, {0.6f, 0.2f, 0, 0}},
        {0, {0, 0}},  // no length: clear at once
        {-1, {0, 0}},
    };
    for (const Case& c : cases) {
        test::GameWorld w;
        Object& o = w.object("Slide");
        auto& image = o.addComponent<Image>();
        image.color = {0.2f, 0.4f, 0.6f, 1};
        auto& fader = o.addComponent<ImageFader>();
        // The first alpha is checked with no further frame, so startSequence itself takes the
        // first step, with the 0.1 s of this frame.
        w.frames(1);
        fader.startSequence("DoFadeOut", fader.DoFadeOut(c.length));
        for (std::size_t i = 0; i < c.alphas.size(); ++i) {
            if (i > 0) w.frames(1);
            EXPECT_NEAR(image.color.a, c.alphas[i], 1e-5) << "length " << c.length << ", step " << i;
            EXPECT_EQ(image.color.r, 0.2f);
            EXPECT_EQ(image.color.b, 0.6f);
        }
    }
}

struct Slideshow : test::GameWorld {
    explicit Slideshow(int count) {
        Object& slides = object("Slides");
        handler = &object("Slideshow").addComponent<ImagesHandler>();
        handler->fadeTime = 0.5f;
        handler->nextImgTime = 1;
        // The handler refers to the slides in creation order, so index i means the same slide in
        // imgs, images and alpha().
        for (int i = 0; i < count; ++i) {
            // Inactive until shown: the fade request reaches a fader that has not started yet.
            Object& o = object("Slide" + std::to_string(i), &slides, false);
            images.push_back(&o.addComponent<Image>());
            o.addComponent<ImageFader>();
            handler->imgs.push_back(Ref<Image>(*images.back()));
        }
    }
    float alpha(int i) const { return images[static_cast<std::size_t>(i)]->color.a; }
    ImagesHandler* handler;
    std::vector<Image*> images;
};

// fadeNum is the index of the next image to show. It wraps to 0 as the third appears, and that
// same frame puts the first two back to alpha 1, while the third has already begun its own fade.
TEST(ImagesHandler, ShowsEachImageInTurnAndRestoresAllButTheLastOnTheWrap) {
    Slideshow s(3);
    s.frames(5);
    EXPECT_FALSE(s.images[0]->object().activeSelf());
    s.frames(1);  // 0.5 s after the start
    EXPECT_TRUE(s.images[0]->object().activeSelf());
    EXPECT_NEAR(s.alpha(0), 0.8f, 1e-5);
    EXPECT_EQ(s.handler->fadeNum, 1);
    s.frames(10);  // 1 s later
    EXPECT_TRUE(s.images[1]->object().activeSelf());
    EXPECT_NEAR(s.alpha(0), 0, 1e-5);
    // 0.9 after one step of 0.1 s means a fade of 1 s, whereas the first image, at 0.8 after its
    // first step, fades over the 0.5 s of fadeTime.
    EXPECT_NEAR(s.alpha(1), 0.9f, 1e-5);
    EXPECT_EQ(s.handler->fadeNum, 2);
    s.frames(10);
    EXPECT_EQ(s.handler->fadeNum, 0);
    EXPECT_NEAR(s.alpha(0), 1, 1e-5);
    EXPECT_NEAR(s.alpha(1), 1, 1e-5);
    EXPECT_NEAR(s.alpha(2), 0.9f, 1e-5);
    s.frames(10);
    EXPECT_NEAR(s.alpha(0), 0.9f, 1e-5);
    EXPECT_EQ(s.handler->fadeNum, 1);
}

TEST(ImagesHandler, ASingleImageIsShownEveryIntervalAndNeverRestored) {
    Slideshow s(1);
    s.frames(15);
    EXPECT_NEAR(s.alpha(0), 0, 1e-5);
    EXPECT_EQ(s.handler->fadeNum, 0);
    s.frames(1);
    EXPECT_NEAR(s.alpha(0), 0.9f, 1e-5);
    s.frames(10);
    EXPECT_NEAR(s.alpha(0), 0.9f, 1e-5);
    EXPECT_EQ(s.lines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ic::game
