#pragma once
// Scene components the renderer draws: solid primitives, water, the sun and the sky.
// Sizes come from the object's transform: every shape fits a 1 x 1 x 1 box around the
// object's origin (the capsule is 1 x 2 x 1), scaled by the object's scale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/type_registry.hpp"

namespace ic {

enum class Shape : std::uint8_t { Box, Cylinder, Cone, Sphere, Plane, Wedge, Capsule };
inline constexpr int kShapeCount = 7;

std::optional<Shape> parseShape(std::string_view name);
std::string_view shapeName(Shape shape);

template <>
struct FieldCodec<Shape> {
    static constexpr std::string_view name = "shape";
    // "box", "cylinder", "cone", "sphere", "plane" (flat, facing up), "wedge" (a ramp rising
    // towards -Z), "capsule".
    static void read(Shape& v, const Json& j, ReadContext&);
    static std::string format(const Shape& v) { return std::string(shapeName(v)); }
    static void parse(Shape& v, std::string_view t, TextContext&);
    static void copy(Shape& d, const Shape& s, const RemapContext&) { d = s; }
};

class MeshRenderer : public Component {
public:
    Shape shape = Shape::Box;
    Color color{0.7f, 0.7f, 0.7f, 1};
    // Light of its own (headlights, flames, screens); black for none.
    Color emissive{0, 0, 0, 1};
    bool castShadows = true;

    static void describe(Describe<MeshRenderer>& d);
};

// A tinted, gently moving translucent surface: the object's XZ plane, scaled.
class Water : public Component {
public:
    Color color{0.12f, 0.32f, 0.42f, 0.72f};
    float waveHeight = 0.08f;  // metres
    float waveSpeed = 1;

    static void describe(Describe<Water>& d);
};

// The directional light: it shines along its object's forward axis.
class Sun : public Component {
public:
    Color color{1, 0.95f, 0.85f, 1};
    float intensity = 1.1f;
    // Hemisphere ambient light: from the sky above and bounced from the ground below.
    Color skyAmbient{0.42f, 0.5f, 0.62f, 1};
    Color groundAmbient{0.24f, 0.22f, 0.18f, 1};
    bool shadows = true;
    // How far from the camera shadows reach, metres.
    float shadowDistance = 80;

    static void describe(Describe<Sun>& d);
};

// The sky gradient and distance fog (fog fades towards the horizon colour).
class Sky : public Component {
public:
    Color zenith{0.26f, 0.45f, 0.72f, 1};
    Color horizon{0.72f, 0.8f, 0.86f, 1};
    Color ground{0.36f, 0.35f, 0.3f, 1};
    float fogStart = 60;
    float fogEnd = 400;

    static void describe(Describe<Sky>& d);
};

}  // namespace ic
