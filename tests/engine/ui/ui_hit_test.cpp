// Hit-testing the canvas and taps through the press path, headless.

#include <gtest/gtest.h>

#include "engine/ui/tap_router.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;

class Taps : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.load("RenderTaps")) << h.error;
        h.frames(1);
    }
    std::string hit(Vec2 point, Vec2 screen = kReferenceCanvas) const {
        const Canvas canvas = Canvas::forScreen(screen);
        const Button* b = buttonAt(h.engine, canvas, point);
        return b ? b->object().name() : "none";
    }
    std::int32_t tap(Vec2 point) {
        const Canvas canvas = Canvas::forScreen(kReferenceCanvas);
        const std::int32_t before = h.get<Probe>("Sink").count;
        router.down(0, point, canvas);
        router.up(0, point, canvas);
        return h.get<Probe>("Sink").count - before;
    }
    Harness h;
    TapRouter router{h.engine};
};

TEST_F(Taps, ATapHitsTheFrontMostActiveButtonUnderIt) {
    struct Case {
        Vec2 point;
        const char* button;
    };
    const Case cases[] = {
        {{640, 360}, "Front"},    // both centred buttons: the higher order is in front
        {{820, 360}, "Back"},     // outside the small one
        {{640, 500}, "none"},     // nothing there
        {{1230, 670}, "Corner"},  // anchored to the top right
        {{640, 50}, "Under"},     // the inactive button in front is not there
        {{50, 50}, "Locked"},     // a button that refuses presses still takes the tap
        {{370, 570}, "Inner"},    // anchored in its parent panel's rectangle
        {{1279, 719}, "Corner"},  // edges count
    };
    for (const Case& c : cases) EXPECT_EQ(hit(c.point), c.button) << c.point.x << "," << c.point.y;
}

TEST_F(Taps, AnActiveOverlayTakesEveryTapBehindIt) {
    h.object("Canvas/Dialog").setActive(true);
    EXPECT_EQ(hit({640, 360}), "none");
    EXPECT_EQ(hit({1230, 670}), "none");
    EXPECT_EQ(hit({640, 160}), "Ok");
    EXPECT_EQ(tap({640, 360}), 0);
    EXPECT_EQ(tap({640, 160}), 7);
    h.object("Canvas/Dialog").setActive(false);
    EXPECT_EQ(tap({640, 360}), 10);
}

TEST_F(Taps, TheCanvasScalesToTheScreenAndItsLongerSideStretches) {
    // Twice the reference height, and wider: the corner button follows the right edge.
    const Vec2 screen{3000, 1440};
    const Canvas canvas = Canvas::forScreen(screen);
    EXPECT_FLOAT_EQ(canvas.scale, 2);
    EXPECT_FLOAT_EQ(canvas.size.x, 1500);
    EXPECT_EQ(hit(canvas.toCanvas({2900, 1340}), screen), "Corner");
    EXPECT_EQ(hit(canvas.toCanvas({1500, 720}), screen), "Front");
}

TEST_F(Taps, ATapPressesOnLiftingOverTheSameButtonAndHoldsItMeanwhile) {
    const Canvas canvas = Canvas::forScreen(kReferenceCanvas);
    Button& front = h.get<Button>("Canvas/Front");
    ASSERT_TRUE(router.down(0, {640, 360}, canvas));
    EXPECT_TRUE(front.held);
    EXPECT_EQ(h.get<Probe>("Sink").count, 0);
    router.up(0, {640, 360}, canvas);
    EXPECT_FALSE(front.held);
    EXPECT_EQ(h.get<Probe>("Sink").count, 10);

    // Slid off before lifting: no press.
    router.down(0, {640, 360}, canvas);
    router.up(0, {640, 600}, canvas);
    EXPECT_EQ(h.get<Probe>("Sink").count, 10);

    // Two fingers hold two buttons; lifting one leaves the other held.
    Button& corner = h.get<Button>("Canvas/Corner");
    router.down(1, {640, 360}, canvas);
    router.down(2, {1230, 670}, canvas);
    EXPECT_TRUE(front.held && corner.held);
    router.up(2, {1230, 670}, canvas);
    EXPECT_TRUE(front.held);
    EXPECT_FALSE(corner.held);
    router.releaseAll();
    EXPECT_FALSE(front.held);
    EXPECT_EQ(h.get<Probe>("Sink").count, 110);
}

TEST_F(Taps, ARefusingOrInactiveButtonDoesNotPress) {
    EXPECT_EQ(tap({50, 50}), 0);  // not interactable, and it covers the one behind
    EXPECT_EQ(tap({640, 50}), 1000);
    h.object("Canvas/Hidden").setActive(true);
    EXPECT_EQ(tap({640, 50}), 2000);
}

}  // namespace
}  // namespace ic

namespace ic {
namespace {

// A plain grouping root (a service's overlay, kept across loads and so first in scene
// order) stands in front of later roots when a widget beneath it has a higher order.
TEST(DrawOrder, AGroupingObjectTakesTheFrontMostOrderBeneathIt) {
    Engine engine;
    auto button = [&](const char* name, Object* parent, Vec2 size, std::int32_t order) {
        auto& b = engine.createObject(name, parent).addComponent<Button>();
        b.size = size;
        b.order = order;
    };
    Object& service = engine.createObject("Service");
    button("Strip", &engine.createObject("Banner", &service), {400, 80}, 50);
    button("Backdrop", nullptr, kReferenceCanvas, 0);
    const Canvas canvas = Canvas::forScreen(kReferenceCanvas);
    const Button* hit = buttonAt(engine, canvas, {640, 360});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object().name(), "Strip");
    EXPECT_EQ(buttonAt(engine, canvas, {100, 100})->object().name(), "Backdrop");
}

// A lock drawn over a level button takes the tap only while it is shown and marked so.
TEST(DrawOrder, AnImageThatBlocksTapsShieldsTheButtonUnderIt) {
    Engine engine;
    auto& level = engine.createObject("Level2").addComponent<Button>();
    level.size = {180, 120};
    Object& lock = engine.createObject("Lock", &level.object());
    auto& image = lock.addComponent<Image>();
    image.size = {180, 120};
    const Canvas canvas = Canvas::forScreen(kReferenceCanvas);
    auto hit = [&] {
        const Button* b = buttonAt(engine, canvas, {640, 360});
        return b ? b->object().name() : std::string("none");
    };
    EXPECT_EQ(hit(), "Level2");  // a plain image lets taps through
    image.blocksTaps = true;
    EXPECT_EQ(hit(), "none");
    lock.setActive(false);  // the level is opened
    EXPECT_EQ(hit(), "Level2");
}

}  // namespace
}  // namespace ic
