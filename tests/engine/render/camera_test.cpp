// Which camera shows: the most recently enabled full-screen camera; smaller viewports
// draw over it by depth. Headless, as the `camera` query sees it.

#include <gtest/gtest.h>

#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;

// Switches the cameras of a loaded scene on and off and reads back which one shows and which are
// drawn, in order. SetUp() loads the scene and runs one frame; after that the tests run no more
// frames, so each switch must count at once. The two tests after the fixture's own stand apart:
// one checks the camera's matrices by projecting points, the other checks the error from a scene
// that must fail to load.
class Cameras : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed load ends the set-up here and the test body is skipped, with the loader's error
        // printed.
        ASSERT_TRUE(h.load("RenderCameras")) << h.error;
        h.frames(1);
    }
    std::string shown() const {
        const Camera* c = shownCamera(h.engine);
        return c ? c->object().path() : "none";
    }
    std::vector<std::string> drawn() const {
        std::vector<std::string> out;
        for (const Camera* c : camerasToDraw(h.engine)) out.push_back(c->object().path());
        return out;
    }
    Harness h;
};

TEST_F(Cameras, TheMostRecentlyEnabledFullScreenCameraShows) {
    EXPECT_EQ(shown(), "Chase");
    h.object("Closing").setActive(true);
    EXPECT_EQ(shown(), "Closing");
    // Enabling just the component counts as recent in the same way as activating its object.
    h.get<Camera>("Rig/Follow").setEnabled(true);
    EXPECT_EQ(shown(), "Rig/Follow");
    // Enabling again counts as the latest, even for one that showed before.
    h.object("Closing").setActive(false);
    h.object("Closing").setActive(true);
    EXPECT_EQ(shown(), "Closing");
}

TEST_F(Cameras, WhenTheShownCameraGoesTheNextMostRecentShows) {
    h.object("Closing").setActive(true);
    h.get<Camera>("Rig/Follow").setEnabled(true);
    // Follow was the latest, so switching it off falls back to Closing, enabled just before it,
    // and not to Chase.
    h.get<Camera>("Rig/Follow").setEnabled(false);
    EXPECT_EQ(shown(), "Closing");
    h.object("Rig").setActive(false);
    h.object("Closing").setActive(false);
    EXPECT_EQ(shown(), "Chase");
    h.object("Chase").setActive(false);
    EXPECT_EQ(shown(), "none");
}

TEST_F(Cameras, SmallerViewportsDrawOverTheShownOneByDepthAndNeverShowFullScreen) {
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Chase", "Inset", "Minimap"}));
    // The list runs from back to front, so the greater depth moves Inset to the end, on top of
    // Minimap. No re-enabling is needed.
    h.get<Camera>("Inset").depth = 3;
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Chase", "Minimap", "Inset"}));
    // Enabled later than every full-screen camera, a mini-map still only fills its rectangle.
    h.object("Minimap").setActive(false);
    h.object("Minimap").setActive(true);
    EXPECT_EQ(shown(), "Chase");
    h.object("Chase").setActive(false);
    EXPECT_EQ(shown(), "none");
    // With no full-screen camera left, the smaller viewports are still drawn.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Minimap", "Inset"}));
}

TEST(CameraMath, ThePlayersRightShowsOnTheRightAndNearIsInFront) {
    Harness h;
    Object& eye = h.engine.createObject("Eye");
    eye.setPosition({1, 2, 3});
    eye.setEulerAngles({0, 90, 0});  // looking along +X: right is -Z
    Camera& camera = eye.addComponent<Camera>();
    const glm::mat4 viewProj = camera.projection(16.0f / 9) * camera.view();
    auto ndc = [&](Vec3 p) {
        const glm::vec4 c = viewProj * glm::vec4(p, 1);
        // Dividing by w gives normalised coordinates: x and y are 0 at the centre of the view, and
        // a smaller z is nearer.
        return Vec3(c) / c.w;
    };
    const Vec3 ahead = eye.position() + eye.forward() * 10.0f;
    EXPECT_NEAR(ndc(ahead).x, 0, 1e-4);
    EXPECT_GT(ndc(ahead + eye.right()).x, 0.05f);
    EXPECT_GT(ndc(ahead + kUp).y, 0.05f);
    EXPECT_LT(ndc(eye.position() + eye.forward() * 5.0f).z, ndc(ahead).z);
    camera.orthographic = true;
    const glm::mat4 ortho = camera.projection(1) * camera.view();
    // At an aspect of 1, orthographicSize is half the width of the view, so a point that far to
    // the right lands on the edge, x = 1.
    const glm::vec4 side = ortho * glm::vec4(ahead + eye.right() * camera.orthographicSize, 1);
    EXPECT_NEAR(side.x / side.w, 1, 1e-4);
}

TEST(MeshRendererFields, AnUnknownShapeIsRefusedWithTheNamesThatExist) {
    Harness h;
    EXPECT_FALSE(h.load("RenderBadShape"));
    // The message must name the object at fault as well as the shape.
    EXPECT_NE(h.error.find("Crate"), std::string::npos) << h.error;
    EXPECT_NE(
        h.error.find("unknown shape 'pyramid' (one of box, cylinder, cone, sphere, plane, wedge, capsule)"),
        std::string::npos)
        << h.error;
}

}  // namespace
}  // namespace ic
