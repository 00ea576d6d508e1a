/*
 * Plays particle effects from the EffectsYard scene frame by frame and checks how the particles
 * look and when an effect ends. Copies spawned from templates remove their own object once played
 * out, while effects placed in the scene stay and can be shown again. h.frames advances time at 60
 * frames per unscaled second, so the frame counts are chosen against emission time plus particle
 * lifetime.
 */
#include "engine/effects/particle_effect.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.load("EffectsYard")) << h.error; }
    // The name must be that of a template in the loaded scene. The returned reference is valid
    // only while the copy lives, so tests that expect removal look the renamed object up by path
    // instead.
    ParticleEffect& spawned(const char* name) {
        Object& copy = h.engine.spawn(*h.engine.findTemplate(name));
        copy.setName(std::string(name) + "Copy");
        return *copy.get<ParticleEffect>();
    }
    Harness h;
};

float meanHeight(const std::vector<ParticleEffect::Particle>& ps) {
    float sum = 0;
    for (const auto& p : ps) sum += p.position.y;
    return ps.empty() ? 0 : sum / static_cast<float>(ps.size());
}

TEST_F(EffectsTest, SpawnedOneShotRemovesItsObjectOnceItHasPlayedOut) {
    ParticleEffect& quick = spawned("Quick");
    h.frames(1);
    EXPECT_TRUE(quick.playing());
    // Emits for 0.5 s; the last particles live 0.5 s more.
    h.frames(50);
    EXPECT_FALSE(quick.particles().empty());
    ASSERT_NE(h.engine.findPath("QuickCopy"), nullptr);
    // The 51 frames so far are 0.85 s, short of the 1 s the effect needs; 20 more make about 1.18
    // s.
    h.frames(20);
    EXPECT_EQ(h.engine.findPath("QuickCopy"), nullptr);
}

TEST_F(EffectsTest, SpawnedOneShotThatIsToldToStayStays) {
    ParticleEffect& quick = spawned("Quick");
    EXPECT_TRUE(quick.spawned());
    quick.DestroyWhenDone = false;
    // 2 s is twice the playing time, so the cleared flag is what keeps the object.
    h.frames(120);
    EXPECT_TRUE(quick.finished());
    ASSERT_NE(h.engine.findPath("QuickCopy"), nullptr);
    quick.play();
    h.frames(3);
    EXPECT_TRUE(quick.playing());
    EXPECT_FALSE(quick.particles().empty());
}

TEST_F(EffectsTest, LifetimeRunsOnScaledGameTime) {
    h.engine.time().setTimeScale(0.01f);
    spawned("Quick");
    h.frames(600);  // 10 s of frames, 0.1 s of game time
    ASSERT_NE(h.engine.findPath("QuickCopy"), nullptr);
    // 70 frames at normal speed add about 1.17 s to the 0.1 s already played. An effect running on
    // unscaled time would have been gone before this point.
    h.engine.time().setTimeScale(1);
    h.frames(70);
    EXPECT_EQ(h.engine.findPath("QuickCopy"), nullptr);
}

TEST_F(EffectsTest, ExplosionBurstsThenSwellsIntoFadingSmokeAndCleansUp) {
    ParticleEffect& blast = spawned("Blast");
    h.frames(1);
    ASSERT_GE(blast.particles().size(), 100u);
    // A copy, because the later frames change the particles that front() refers to.
    const auto first = blast.particles().front();
    EXPECT_GT(first.color.r, 0.9f);
    EXPECT_GT(first.color.r, first.color.b + 0.3f);  // a hot orange start
    h.frames(90);
    ASSERT_FALSE(blast.particles().empty());
    // Red minus blue is high for orange and near 0 for grey, so its mean tells fire from smoke.
    float size = 0, red = 0;
    for (const auto& p : blast.particles()) {
        size += p.size;
        red += p.color.r - p.color.b;
    }
    const auto n = static_cast<float>(blast.particles().size());
    EXPECT_GT(size / n, first.size * 1.5f);
    EXPECT_LT(red / n, 0.3f);  // turned to grey smoke
    h.frames(180);
    EXPECT_EQ(h.engine.findPath("BlastCopy"), nullptr);
}

TEST_F(EffectsTest, FlamesRiseAndShrinkAndKeepBurning) {
    auto& fire = h.get<ParticleEffect>("Fire");
    h.frames(120);
    ASSERT_GT(fire.particles().size(), 20u);
    EXPECT_GT(meanHeight(fire.particles()), 0.3f);
    // The iterators may be dereferenced because the count was asserted above. Particles of
    // different ages are alive together, so shrinking shows as a spread of sizes within one frame.
    const auto [smallest, largest] =
        std::minmax_element(fire.particles().begin(), fire.particles().end(),
                            [](const auto& a, const auto& b) { return a.size < b.size; });
    EXPECT_LT(smallest->size, largest->size * 0.5f);
    EXPECT_TRUE(fire.additive());
    h.frames(600);
    EXPECT_TRUE(fire.playing());
    EXPECT_FALSE(fire.finished());
}

TEST_F(EffectsTest, FireworksStartWhenActivatedAndBurstInColour) {
    auto& show = h.get<ParticleEffect>("Show");
    h.frames(10);
    EXPECT_TRUE(show.particles().empty());
    h.object("Show").setActive(true);
    h.frames(1);
    ASSERT_GE(show.particles().size(), 50u);
    // The gap between the strongest and weakest channel measures colour: (1, 0.3, 0.2) gives 0.8
    // and counts, while a grey gives 0.
    int coloured = 0;
    for (const auto& p : show.particles())
        if (std::max({p.color.r, p.color.g, p.color.b}) - std::min({p.color.r, p.color.g, p.color.b}) > 0.5f)
            ++coloured;
    EXPECT_EQ(coloured, static_cast<int>(show.particles().size()));
    h.frames(60);
    EXPECT_LT(meanHeight(show.particles()), 20.0f);  // gravity pulls the sparks down
    h.frames(400);
    EXPECT_TRUE(show.finished());
    ASSERT_NE(h.engine.findPath("Show"), nullptr);  // placed by the scene: kept to be shown again
    EXPECT_FALSE(show.spawned());
    // Switching the object off and on starts the finished show over.
    h.object("Show").setActive(false);
    h.object("Show").setActive(true);
    h.frames(1);
    EXPECT_FALSE(show.particles().empty());
}

TEST_F(EffectsTest, ConfettiFallsAndSmokeGrowsAndFades) {
    auto& party = h.get<ParticleEffect>("Party");
    h.frames(150);
    ASSERT_GT(party.particles().size(), 100u);
    const float high = meanHeight(party.particles());
    EXPECT_GT(high, 5.0f);  // thrown up first
    h.frames(60);
    EXPECT_LT(meanHeight(party.particles()), high - 1.0f);
    for (const auto& p : party.particles()) EXPECT_LT(p.size, 0.15f);
    auto& smoke = h.get<ParticleEffect>("Smoke");
    ASSERT_FALSE(smoke.particles().empty());
    // Size stands in for age: smoke grows, so the smallest particle is taken as young and the
    // largest as old.
    const auto [young, old] =
        std::minmax_element(smoke.particles().begin(), smoke.particles().end(),
                            [](const auto& a, const auto& b) { return a.size < b.size; });
    EXPECT_GT(old->size, young->size * 2);
    EXPECT_LT(old->color.a, young->color.a);
    EXPECT_NEAR(old->color.r, old->color.b, 0.01f);  // grey
}

TEST(EffectsDeterminism, SameSeedSameParticles) {
    auto run = [] {
        Harness h;
        // Seeded before loading, so that random numbers drawn during the load repeat as well.
        h.engine.random().reseed(42);
        EXPECT_TRUE(h.load("EffectsYard")) << h.error;
        h.frames(30);
        // The lambda returns by value, so the particles are copied out before the harness is
        // destroyed.
        return h.get<ParticleEffect>("Fire").particles();
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].color, b[i].color);
    }
}

TEST(EffectsPresets, EveryPresetAppliesAndAnUnknownOneIsOneError) {
    for (const auto& name : ParticleEffect::presetNames()) {
        ParticleEffect e;
        EXPECT_TRUE(e.applyPreset(name)) << name;
        EXPECT_GT(e.Lifetime, 0) << name;
        EXPECT_GT(e.Rate + static_cast<float>(e.Burst), 0) << name;
    }
    Harness h;
    Object& o = h.engine.createObject("Odd");
    // Inactive until the preset is set, so the name is applied on activation; the take() in
    // between drops earlier output from the count.
    o.setActive(false);
    o.addComponent<ParticleEffect>().Preset = "glitter";
    h.take();
    o.setActive(true);
    const auto errors = test::only(h.take(), "glitter");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Odd"), std::string::npos);
    EXPECT_NE(errors[0].find("flames"), std::string::npos);  // names what would do
}

}  // namespace
}  // namespace ic
