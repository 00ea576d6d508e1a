#pragma once
// A particle effect: a preset look (flames, smoke, sparks, fireworks, explosion,
// confetti) plus tunable emission and motion. It simulates in scaled game time
// on the engine's seeded random source, so a headless run sees the same
// particles, lifetimes and self-removal as a windowed one.
//
// It starts playing when it becomes enabled with its object active. A looping
// effect keeps emitting; a one-shot effect emits for `Duration` seconds (bursts
// at the start), then plays out while its last particles die. A spawned one-shot
// (a copy made by Engine::spawn, such as an explosion) then destroys its object,
// unless `DestroyWhenDone` is false; one placed by the scene data stays, to be
// shown again when it is deactivated and activated or played.
//
// A non-empty `Preset` fills every tunable field with the preset's look when the
// effect plays with a preset other than the last one applied; for other numbers
// leave it empty and give the fields, or call applyPreset() from code and adjust
// the fields after it.
//
// The renderer draws particles(): world-space billboards of the given colour
// (alpha included) and size, blended additively when additive() is true.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/field.hpp"
#include "engine/core/math.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

// Marks the copies that Engine::spawn makes: its field copy is the only place that
// copies a field, so scene data reads it false and every spawned copy has it true.
struct SpawnedMark {
    bool spawned = false;
};

template <>
struct FieldCodec<SpawnedMark> {
    static constexpr std::string_view name = "spawned mark";
    static void read(SpawnedMark&, const Json&, ReadContext&) {
        throw FieldError("Spawned is set by spawning, not by scene data");
    }
    static std::string format(const SpawnedMark& v) { return v.spawned ? "true" : "false"; }
    static void parse(SpawnedMark&, std::string_view, TextContext&) {
        throw FieldError("Spawned is set by spawning, not from text");
    }
    static void copy(SpawnedMark& d, const SpawnedMark&, const RemapContext&) { d.spawned = true; }
};

class ParticleEffect : public Component {
public:
    struct Particle {
        Vec3 position;  // world space
        Color color;
        float size;  // full width, metres
    };

    static void describe(Describe<ParticleEffect>& d);

    // Scene fields.
    std::string Preset;  // "flames", "smoke", "sparks", "fireworks", "explosion", "confetti", or empty
    bool Loop = true;
    float Duration = 1;           // seconds of emission for a one-shot
    float Rate = 20;              // particles a second while emitting
    std::int32_t Burst = 0;       // particles at once when it starts (and each BurstInterval)
    float BurstInterval = 0;      // seconds between bursts while emitting; 0: only the first
    float BurstOffset = 0;        // later bursts centre up to this far from the object, never below it
    float Lifetime = 1;           // seconds a particle lives
    float LifetimeJitter = 0.2f;  // lifetime spread, as a fraction
    float Speed = 1;              // start speed, metres a second
    float SpeedJitter = 0.3f;     // speed spread, as a fraction
    float Spread = 20;            // cone half-angle about the object's up axis, degrees (180: all round)
    float Gravity = 0;            // metres a second squared, pulling down (negative rises)
    float Drag = 0;               // share of velocity lost a second
    float EmitRadius = 0;         // particles start anywhere within this sphere
    float StartSize = 0.3f;       // size over life: start -> end
    float EndSize = 0.3f;
    Color StartColor{1, 1, 1, 1};  // colour over life: start -> middle -> end
    Color MidColor{1, 1, 1, 1};
    Color EndColor{1, 1, 1, 0};
    bool RandomHue = false;  // each particle (fireworks: each burst) gets a bright random hue
    bool Additive = false;   // drawn with additive blending (glowing)
    std::int32_t MaxParticles = 500;
    bool DestroyWhenDone = true;  // a spawned one-shot removes its object once played out
    SpawnedMark Spawned;

    // Runtime
    const std::vector<Particle>& particles() const { return particles_; }
    bool additive() const { return Additive; }
    bool playing() const { return playing_; }
    // Emission is over and every particle has died (never for a looping effect).
    bool finished() const { return finished_; }
    bool spawned() const { return Spawned.spawned; }
    // Restarts from nothing (new bursts, new emission time).
    void play();
    // Stops emitting; live particles play out.
    void stop();
    // Fills the tunable fields with a preset's values; false for an unknown name.
    bool applyPreset(const std::string& name);
    static const std::vector<std::string>& presetNames();

    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    struct State {
        Vec3 velocity;
        float age;
        float lifetime;
        float sizeScale;
        Color tint;
        bool tinted;
    };

    void simulate(float dt);
    void emit(int count, const Vec3& centre, const Color* burstTint);
    Color colourAt(float t) const;

    std::vector<Particle> particles_;
    std::vector<State> states_;
    float emitTime_ = 0;   // seconds since it started emitting
    float emitCarry_ = 0;  // fraction of a particle owed by the rate
    float nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool finished_ = false;
    std::string appliedPreset_;
};

}  // namespace ic
