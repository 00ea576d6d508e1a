/*
 * Runs a particle effect on the CPU: play() resets the state, then onFrame() ages and moves the
 * live particles before adding new ones from bursts and a steady rate. Each particle is split over
 * two parallel arrays, the visible part in particles_ and the motion data in states_, which must
 * grow, shrink and reorder together. Emission ends through stop() or when a non-looping effect
 * reaches its Duration, and the effect finishes once the last particle has died. A named preset
 * fills the look fields when play() first sees that name.
 */
#include "engine/effects/particle_effect.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"

namespace ic {

IC_REGISTER_COMPONENT(ParticleEffect);

void ParticleEffect::describe(Describe<ParticleEffect>& d) {
    d.field("Preset", &ParticleEffect::Preset)
        .field("Loop", &ParticleEffect::Loop)
        .field("Duration", &ParticleEffect::Duration)
        .field("Rate", &ParticleEffect::Rate)
        .field("Burst", &ParticleEffect::Burst)
        .field("BurstInterval", &ParticleEffect::BurstInterval)
        .field("BurstOffset", &ParticleEffect::BurstOffset)
        .field("Lifetime", &ParticleEffect::Lifetime)
        .field("LifetimeJitter", &ParticleEffect::LifetimeJitter)
        .field("Speed", &ParticleEffect::Speed)
        .field("SpeedJitter", &ParticleEffect::SpeedJitter)
        .field("Spread", &ParticleEffect::Spread)
        .field("Gravity", &ParticleEffect::Gravity)
        .field("Drag", &ParticleEffect::Drag)
        .field("EmitRadius", &ParticleEffect::EmitRadius)
        .field("StartSize", &ParticleEffect::StartSize)
        .field("EndSize", &ParticleEffect::EndSize)
        .field("StartColor", &ParticleEffect::StartColor)
        .field("MidColor", &ParticleEffect::MidColor)
        .field("EndColor", &ParticleEffect::EndColor)
        .field("RandomHue", &ParticleEffect::RandomHue)
        .field("Additive", &ParticleEffect::Additive)
        .field("MaxParticles", &ParticleEffect::MaxParticles)
        .field("DestroyWhenDone", &ParticleEffect::DestroyWhenDone)
        .field("Spawned", &ParticleEffect::Spawned)
        .op("Play", &ParticleEffect::play)
        .op("Stop", &ParticleEffect::stop);
}

namespace {

// The table below fills this by position, so a member added or moved here needs the same change in
// every row.
struct PresetLook {
    const char* name;
    bool loop;
    float duration, rate;
    std::int32_t burst;
    float burstInterval, burstOffset, lifetime, lifetimeJitter, speed, speedJitter, spread, gravity, drag,
        emitRadius, startSize, endSize;
    Color start, mid, end;
    bool randomHue, additive;
    std::int32_t maxParticles;
};

// Sizes in metres, for effects beside a truck a few metres long.
const PresetLook kPresets[] = {
    // Flames lick upwards and shrink as they cool from yellow to deep orange.
    {"flames",
     true,
     1,
     70,
     0,
     0,
     0,
     0.7f,
     0.3f,
     2.2f,
     0.3f,
     14,
     -2.5f,
     0.8f,
     0.25f,
     0.7f,
     0.12f,
     {1, 0.92f, 0.55f, 1},
     {1, 0.5f, 0.08f, 0.85f},
     {0.55f, 0.12f, 0.02f, 0},
     false,
     true,
     300},
    // Smoke drifts up slowly, spreading and thinning out.
    {"smoke",
     true,
     1,
     14,
     0,
     0,
     0,
     3.5f,
     0.25f,
     1.2f,
     0.3f,
     18,
     -0.35f,
     0.35f,
     0.3f,
     0.6f,
     2.8f,
     {0.3f, 0.3f, 0.3f, 0.65f},
     {0.45f, 0.45f, 0.45f, 0.4f},
     {0.6f, 0.6f, 0.6f, 0},
     false,
     false,
     200},
    // Sparks: hot, tiny and fast, falling in arcs.
    {"sparks",
     true,
     0.5f,
     45,
     0,
     0,
     0,
     0.6f,
     0.4f,
     5,
     0.4f,
     40,
     9.8f,
     0.2f,
     0.05f,
     0.09f,
     0.03f,
     {1, 1, 0.85f, 1},
     {1, 0.75f, 0.25f, 1},
     {1, 0.3f, 0.05f, 0},
     false,
     true,
     200},
    // Fireworks: repeated round bursts of bright coloured sparks that sag under gravity.
    {"fireworks",
     false,
     3,
     0,
     90,
     0.7f,
     4,
     1.7f,
     0.25f,
     7,
     0.15f,
     180,
     3,
     0.9f,
     0,
     0.28f,
     0.06f,
     {1, 1, 1, 1},
     {1, 1, 1, 0.95f},
     {1, 1, 1, 0},
     true,
     true,
     600},
    // Explosion: a fast orange fireball that slows, darkens into smoke and swells.
    {"explosion",
     false,
     0.12f,
     200,
     110,
     0,
     0,
     2.2f,
     0.35f,
     10,
     0.5f,
     180,
     -0.6f,
     3.5f,
     0.4f,
     0.9f,
     3.2f,
     {1, 0.85f, 0.4f, 1},
     {0.5f, 0.27f, 0.12f, 0.8f},
     {0.25f, 0.24f, 0.23f, 0},
     false,
     false,
     400},
    // Confetti: many small flakes of every colour thrown up, then fluttering down.
    {"confetti", false,        1.5f,         160,          120,  0,     0,    4.5f,
     0.2f,       6.5f,         0.35f,        35,           2.5f, 1.3f,  0.3f, 0.09f,
     0.09f,      {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 0}, true, false, 1000},
};

// Blends linearly, alpha included; t is not clamped, so callers keep it within 0..1.
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A bright, saturated colour of the given hue (0..1).
Color brightHue(float hue) {
    // The hue circle is cut into six sectors and f is the position within one. Hue 0.25 gives h =
    // 1.5, so sector 1 with f = 0.5 and q = 0.6: the result is (0.6, 1, 0.2), a yellowish green.
    const float h = hue * 6;
    const float f = h - std::floor(h);
    const float s = 0.8f;
    const float p = 1 - s, q = 1 - s * f, t = 1 - s * (1 - f);
    // The remainder wraps a hue of exactly 1 back to sector 0, the same red as hue 0.
    switch (static_cast<int>(h) % 6) {
        case 0:
            return {1, t, p, 1};
        case 1:
            return {q, 1, p, 1};
        case 2:
            return {p, 1, t, 1};
        case 3:
            return {p, q, 1, 1};
        case 4:
            return {t, p, 1, 1};
        default:
            return {1, p, q, 1};
    }
}

}  // namespace

const std::vector<std::string>& ParticleEffect::presetNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& p : kPresets) n.emplace_back(p.name);
        return n;
    }();
    return names;
}

// Overwrites every look field, but leaves DestroyWhenDone and Spawned alone. An unknown name
// changes nothing and returns false.
bool ParticleEffect::applyPreset(const std::string& name) {
    for (const auto& p : kPresets) {
        if (name != p.name) continue;
        Preset = name;
        Loop = p.loop;
        Duration = p.duration;
        Rate = p.rate;
        Burst = p.burst;
        BurstInterval = p.burstInterval;
        BurstOffset = p.burstOffset;
        Lifetime = p.lifetime;
        LifetimeJitter = p.lifetimeJitter;
        Speed = p.speed;
        SpeedJitter = p.speedJitter;
        Spread = p.spread;
        Gravity = p.gravity;
        Drag = p.drag;
        EmitRadius = p.emitRadius;
        StartSize = p.startSize;
        EndSize = p.endSize;
        StartColor = p.start;
        MidColor = p.mid;
        EndColor = p.end;
        RandomHue = p.randomHue;
        Additive = p.additive;
        MaxParticles = p.maxParticles;
        // Remembering the name keeps play() from applying the preset again, so fields changed
        // after this point survive a restart.
        appliedPreset_ = name;
        return true;
    }
    return false;
}

void ParticleEffect::onEnable() { play(); }

// Drops the particles at once, without passing through the finished state; enabling again starts
// from the beginning.
void ParticleEffect::onDisable() {
    particles_.clear();
    states_.clear();
    playing_ = emitting_ = false;
}

void ParticleEffect::play() {
    if (!Preset.empty() && Preset != appliedPreset_) {
        // Set before the attempt so that an unknown name is logged once and not on every play();
        // the effect then runs with its current field values.
        appliedPreset_ = Preset;
        if (!applyPreset(Preset)) {
            std::string known;
            for (const auto& n : presetNames()) known += (known.empty() ? "" : ", ") + n;
            log().error("ParticleEffect on '" + object().path() + "': unknown preset '" + Preset + "' (" +
                        known + ")");
        }
    }
    particles_.clear();
    states_.clear();
    emitTime_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
    playing_ = emitting_ = true;
    finished_ = false;
}

// Only emission ends here. Live particles play out their lifetimes, and onFrame() marks the effect
// finished after the last one.
void ParticleEffect::stop() { emitting_ = false; }

Color ParticleEffect::colourAt(float t) const {
    return t < 0.5f ? mix(StartColor, MidColor, t * 2) : mix(MidColor, EndColor, t * 2 - 1);
}

void ParticleEffect::emit(int count, const Vec3& centre, const Color* burstTint) {
    Random& rng = engine().random();
    const Quat turn = object().rotation();
    // Spread is the angle from the up axis to the cone's edge: 0 sends everything straight up, 180
    // covers the whole sphere. At 90 the cosine is 0, so a random value of 0.5 gives cosTheta 0.5,
    // a tilt of 60 degrees.
    const float cosSpread = std::cos(glm::radians(std::clamp(Spread, 0.0f, 180.0f)));
    // Clamped at zero because MaxParticles may have been lowered below the number already alive.
    // Particles beyond the room are skipped, not postponed.
    const int room = std::max(0, MaxParticles - static_cast<int>(particles_.size()));
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        // Uniform over the cap of the cone about the object's up axis.
        const float cosTheta = 1 - rng.value() * (1 - cosSpread);
        // Rounding could push the difference slightly below zero, and the root would then be NaN.
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const float phi = rng.value() * 6.2831853f;
        const Vec3 dir = turn * Vec3(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
        Vec3 offset(0);
        if (EmitRadius > 0) {
            const Vec3 r(rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f));
            // Points of the cube outside the unit ball are pulled onto its surface, so no particle
            // starts farther than EmitRadius from the centre.
            offset = (glm::length(r) > 1 ? glm::normalize(r) : r) * EmitRadius;
        }
        State s{};
        s.velocity = dir * (Speed * (1 + SpeedJitter * rng.range(-1.0f, 1.0f)));
        // The floor keeps the lifetime above zero even with a large jitter, since simulate()
        // divides by it.
        s.lifetime = std::max(0.01f, Lifetime * (1 + LifetimeJitter * rng.range(-1.0f, 1.0f)));
        s.sizeScale = rng.range(0.8f, 1.2f);
        s.tinted = RandomHue;
        // A burst passes one tint for all its particles; steadily emitted ones each draw their own
        // hue.
        if (burstTint)
            s.tint = *burstTint;
        else if (RandomHue)
            s.tint = brightHue(rng.value());
        Color colour = StartColor;
        if (s.tinted) colour = {colour.r * s.tint.r, colour.g * s.tint.g, colour.b * s.tint.b, colour.a};
        states_.push_back(s);
        particles_.push_back({centre + offset, colour, StartSize * s.sizeScale});
    }
}

void ParticleEffect::simulate(float dt) {
    for (std::size_t i = 0; i < particles_.size();) {
        State& s = states_[i];
        s.age += dt;
        if (s.age >= s.lifetime) {
            // The last particle fills the gap in both arrays, so removal is cheap but order is not
            // kept. The index stays put because the moved particle still needs its update.
            particles_[i] = particles_.back();
            states_[i] = states_.back();
            particles_.pop_back();
            states_.pop_back();
            continue;
        }
        // A negative Gravity makes particles rise, as in the flames and smoke presets.
        s.velocity.y -= Gravity * dt;
        // Without the clamp a long frame would reverse the motion: Drag 3.5 with dt 0.3 gives a
        // factor of -0.05, which becomes 0.
        s.velocity *= std::max(0.0f, 1 - Drag * dt);
        Particle& p = particles_[i];
        p.position += s.velocity * dt;
        const float t = s.age / s.lifetime;
        p.size = (StartSize + (EndSize - StartSize) * t) * s.sizeScale;
        p.color = colourAt(t);
        if (s.tinted) {
            p.color.r *= s.tint.r;
            p.color.g *= s.tint.g;
            p.color.b *= s.tint.b;
        }
        ++i;
    }
}

void ParticleEffect::onFrame() {
    if (!playing_) return;
    const float dt = time().deltaTime();
    // A time scale of zero freezes the effect in place, emission included.
    if (dt <= 0) return;
    // Runs before emission, so new particles keep their starting place, size and colour for their
    // first frame.
    simulate(dt);
    if (emitting_) {
        Random& rng = engine().random();
        const Vec3 origin = object().position();
        // Tested before emitTime_ advances, so the first burst comes in the first running frame.
        // The loop catches up on bursts that fell due within one long frame.
        while (Burst > 0 && emitTime_ >= nextBurst_) {
            Vec3 centre = origin;
            // The first burst stays at the object; later ones scatter sideways and upwards, never
            // below it.
            if (BurstOffset > 0 && nextBurst_ > 0)
                centre +=
                    Vec3(rng.range(-1.0f, 1.0f), rng.range(0.0f, 1.0f), rng.range(-1.0f, 1.0f)) * BurstOffset;
            const Color tint = brightHue(rng.value());
            emit(Burst, centre, RandomHue ? &tint : nullptr);
            // Without an interval the next burst is never due, so even a looping effect bursts
            // once per play().
            nextBurst_ =
                BurstInterval > 0 ? nextBurst_ + BurstInterval : std::numeric_limits<float>::infinity();
        }
        // The fraction is carried over so that the rate holds at any frame length: Rate 70 at dt
        // 0.02 adds 1.4 a frame, emitting 1, 1, then 2 particles.
        emitCarry_ += std::max(0.0f, Rate) * dt;
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        emit(n, origin, nullptr);
        emitTime_ += dt;
        if (!Loop && emitTime_ >= Duration) emitting_ = false;
    }
    if (!emitting_ && particles_.empty()) {
        playing_ = false;
        finished_ = true;
        // Only objects marked as spawned are destroyed; one placed without that mark stays and can
        // be played again.
        if (!Loop && DestroyWhenDone && Spawned.spawned) engine().destroy(object());
    }
}

}  // namespace ic
