// The player's hit window and coin pick-ups.

#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "game/play/playerhit.hpp"
#include "tests/game/play/play_world.hpp"

namespace ic::game {
namespace {

// Counts how often its object is switched on.
class Enables : public Component {
public:
    void onEnable() override { ++count; }
    int count = 0;
};

// The truck is kinematic unless asked otherwise, so it hangs at height 5 and only meets what a
// test puts there. The effect starts switched off with a counter on it, which tells a restart from
// an effect that simply stayed on.
struct PlayerTruck : test::PlayWorld {
    explicit PlayerTruck(bool dynamic = false) {
        engine.time().setFixedDeltaTime(1.0f / 50);
        effect = &object("CoinEffect", nullptr, false);
        effectEnables = &effect->addComponent<Enables>();
        truck = &make("Truck", {0, 5, 0}, [&](Object& o) {
            box(o, {2, 1.5f, 4});
            body(o, 1000, !dynamic);
            o.addComponent<SoundSource>().PlayOnEnable = false;
            hits = &o.addComponent<playerhit>();
            hits->coinpick = SoundClip{"coin"};
            hits->particleObj = Ref<Object>(*effect);
        });
    }
    // Makes a bare object without a collider, enough for tests that hand it to the collision
    // callback themselves.
    Object& tagged(const std::string& name, const std::string& tag) {
        Object& o = object(name);
        o.setTag(tag);
        return o;
    }
    // The hit window's sequences still waiting.
    std::size_t windows() const { return engine.sequenceCount(); }

    Object* effect;
    Enables* effectEnables;
    Object* truck;
    playerhit* hits;
};

// The callback is called directly at chosen times. A hit inside an open window leaves the count at
// 1 and does not extend the window, and an object without the enemy tag neither opens nor closes
// one.
TEST(PlayerHits, EnemyHitsInsideTheWindowStartNoSecondOne) {
    PlayerTruck w;
    w.frames(1);
    Object& enemy = w.tagged("EnemyCar", "Enemy");
    Object& other = w.tagged("Rock", "Untagged");
    struct Step {
        double at;  // seconds after the first hit
        Object* with;
        std::size_t windowsAfter;
    };
    // The first window runs from 0 to 2.5 s, the second from 3 to 5.5 s. The hit at 5.5 s finds it
    // just closed and opens a third, which is over by 8 s, so the last count is 0.
    const Step steps[] = {
        {0.0, &other, 0},
        {0.0, &enemy, 1},
        {1.0, &enemy, 1},
        {2.0, &other, 1},
        // The window reopens 2.5 s after the first hit; the third hit opens another.
        {3.0, &enemy, 1},
        {5.0, &enemy, 1},
        {5.5, &enemy, 1},
        {8.0, &other, 0},
    };
    double now = 0;
    for (const Step& s : steps) {
        // Turns the gap into whole frames of 0.5 s; the added 0.5 rounds to the nearest instead of
        // cutting off. From 0 to 1 s gives 2.5, so 2 frames, and an equal time gives none.
        w.frames(static_cast<int>((s.at - now) / 0.5 + 0.5), 0.5);
        now = s.at;
        w.hits->onCollisionBegin(*s.with);
        EXPECT_EQ(w.windows(), s.windowsAfter) << "at " << s.at << " s with " << s.with->name();
    }
}

// Here the truck is dynamic and falls by itself, so the callback has to come from the physics
// world. The loop ends at the first window and after 1.2 s at most, well before a window of 2.5 s
// could close again.
TEST(PlayerHits, ARealCollisionWithAnEnemyOpensTheWindow) {
    PlayerTruck w(true);
    w.make("EnemyTank", {0, 0, 0}, [&](Object& o) {
        o.setTag("Enemy");
        w.box(o, {10, 1, 10});
    });
    w.frames(1, 1.0 / 50);
    EXPECT_EQ(w.windows(), 0u);
    // Falls about 3.75 m onto the tank within the second.
    for (int i = 0; i < 60 && w.windows() == 0; ++i) w.frames(1, 1.0 / 50);
    EXPECT_EQ(w.windows(), 1u);
    EXPECT_EQ(w.lines(), std::vector<std::string>{});
}

TEST(CoinPickUp, EachCoinMovesTheEffectThereAndPlaysItAnew) {
    PlayerTruck w;
    w.frames(1);
    // Placed right on the truck, so the next frame finds them overlapping. The coin is turned as
    // well, because the effect has to take over its rotation, not just its place.
    Object& first = w.zone("Coin1", "Coins", {0, 5, 0}, {1, 1, 1});
    first.setRotation(fromEuler({0, 40, 0}));
    w.frames(1, 1.0 / 50);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_TRUE(w.effect->activeSelf());
    EXPECT_NEAR(glm::distance(w.effect->position(), first.position()), 0, 1e-5f);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(w.effect->rotation(), first.rotation())), 1, 1e-6f);
    EXPECT_EQ(w.effectEnables->count, 1);
    EXPECT_EQ(w.audio.playCount("coin"), 1);
    EXPECT_EQ(w.truck->get<SoundSource>()->oneShots(), 1);

    // The effect is still on from the first coin: the second switches it off and on again.
    Object& second = w.make(
        "Coin2", {12, 0, -3},
        [&](Object& o) {
            o.setTag("Coins");
            w.box(o, {1, 1, 1}, true);
        },
        fromEuler({0, -75, 10}));
    // The truck is moved onto the second coin in one go, so no other trigger is crossed on the
    // way.
    w.truck->place(second.position(), Quat(1, 0, 0, 0));
    w.frames(1, 1.0 / 50);
    EXPECT_FALSE(second.activeSelf());
    EXPECT_NEAR(glm::distance(w.effect->position(), second.position()), 0, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(w.effect->rotation(), second.rotation())), 1, 1e-6f);
    // A count of 2 needs an off and on in between: switching on an effect that is already on would
    // leave it at 1.
    EXPECT_EQ(w.effectEnables->count, 2);
    EXPECT_EQ(w.audio.playCount("coin"), 2);
    EXPECT_EQ(w.windows(), 0u);
}

// The zone carries the enemy tag but is a trigger, not a solid collider. It must neither be
// collected as a coin nor open a hit window, which only a collision does.
TEST(CoinPickUp, OtherTriggersAreNoCoins) {
    PlayerTruck w;
    w.frames(1);
    Object& zone = w.zone("Marker", "Enemy", {0, 5, 0}, {1, 1, 1});
    w.frames(2, 1.0 / 50);
    EXPECT_TRUE(zone.activeSelf());
    EXPECT_FALSE(w.effect->activeSelf());
    EXPECT_EQ(w.audio.playCount("coin"), 0);
    EXPECT_EQ(w.windows(), 0u);
}

}  // namespace
}  // namespace ic::game
