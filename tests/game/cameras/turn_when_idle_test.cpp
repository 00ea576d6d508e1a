// The garage turntable yields to the player: it turns only after a quiet spell and stops at
// the first touch or wheel notch.

#include "game/cameras/turn_when_idle.hpp"
#include "game/cameras/camera_rotate.hpp"
#include "tests/game/cameras/camera_fixture.hpp"

namespace ic::game::test {
namespace {

using TurnWhenIdleTest = CameraTest;

// The quiet time adds up over frames of 0.1 s against idleSeconds of 1: after 0.5 s the rotation
// is still disabled, after 1.5 s it is enabled and has turned the stage by more than a degree.
TEST_F(TurnWhenIdleTest, TurnsAfterAQuietSpellAndStopsAtOnce) {
    Object& stage = engine.createObject("Stage");
    CameraRotate& turn = stage.addComponent<CameraRotate>();
    turn.target = stage;
    turn.speedMod = 4.5f;  // 90 degrees a second
    turn.setEnabled(false);
    TurnWhenIdle& idle = engine.createObject("View").addComponent<TurnWhenIdle>();
    idle.turners.push_back(turn);
    idle.idleSeconds = 1;
    frames(5, 0.1);
    EXPECT_FALSE(turn.enabled());
    frames(10, 0.1);
    EXPECT_TRUE(turn.enabled());
    const float turned = stage.eulerAngles().y;
    EXPECT_GT(turned, 1);

    struct Case {
        const char* name;
        std::function<void()> handle, letGo;
    };
    // Each case starts with the stage turning, as the first part or the case before left it, and
    // has to let go again so that the next one starts unhandled.
    for (const Case& c :
         {Case{"finger", [&] { input.touchDown(0, 10, 10); }, [&] { input.touchUp(0, 10, 10); }},
          Case{"wheel", [&] { input.setAxis(Input::kMouseScroll, 0.1f); },
               [&] { input.setAxis(Input::kMouseScroll, 0); }}}) {
        SCOPED_TRACE(c.name);
        c.handle();
        frames(1, 0.1);
        EXPECT_FALSE(turn.enabled()) << "stops in the frame of the touch";
        const float held = stage.eulerAngles().y;
        // Two seconds is twice idleSeconds, so input that is merely held must keep the quiet time
        // from running out; the count starts again only after letGo.
        frames(20, 0.1);
        EXPECT_FLOAT_EQ(stage.eulerAngles().y, held) << "still while handled";
        c.letGo();
        frames(5, 0.1);
        EXPECT_FALSE(turn.enabled());
        frames(10, 0.1);
        EXPECT_TRUE(turn.enabled());
    }
}

}  // namespace
}  // namespace ic::game::test
