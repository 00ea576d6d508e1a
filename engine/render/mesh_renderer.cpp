/*
 * Gives the scene components their readable form: shape names map to and from the enum, and each
 * component lists its fields by name for the registry. JSON values and plain text meet in one
 * throwing lookup, so both accept the same names and give the same error for an unknown one.
 */
#include "engine/render/mesh_renderer.hpp"

#include <nlohmann/json.hpp>

#include <array>

namespace ic {

namespace {
// Indexed by the value of Shape, so the order must match the enum: "cone" at index 2 is
// Shape::Cone. An entry left out would leave an empty name at the end, which an empty string would
// then match.
constexpr std::array<std::string_view, kShapeCount> kShapeNames{"box",   "cylinder", "cone",   "sphere",
                                                                "plane", "wedge",    "capsule"};

std::string shapeList() {
    std::string out;
    for (auto n : kShapeNames) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}
}  // namespace

// The match is exact and case-sensitive: "cone" gives Shape::Cone, "Cone" gives nullopt.
std::optional<Shape> parseShape(std::string_view name) {
    for (std::size_t i = 0; i < kShapeNames.size(); ++i)
        if (kShapeNames[i] == name) return static_cast<Shape>(i);
    return std::nullopt;
}

namespace {
Shape shapeOrThrow(std::string_view t) {
    const auto shape = parseShape(t);
    if (!shape) throw FieldError("unknown shape '" + std::string(t) + "' (one of " + shapeList() + ")");
    return *shape;
}
}  // namespace

// No range check: the value must be one of the enumerators.
std::string_view shapeName(Shape shape) { return kShapeNames[static_cast<std::size_t>(shape)]; }

void FieldCodec<Shape>::read(Shape& v, const Json& j, ReadContext&) {
    // Tested before get, whose own type error would not list the valid names.
    if (!j.is_string())
        throw FieldError("expected a shape name (" + shapeList() + "), got " + describeJson(j));
    // The lookup throws before the assignment, so a bad name leaves v unchanged.
    v = shapeOrThrow(j.get<std::string>());
}

void FieldCodec<Shape>::parse(Shape& v, std::string_view t, TextContext&) { v = shapeOrThrow(t); }

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.field("shape", &MeshRenderer::shape).field("color", &MeshRenderer::color);
    d.field("emissive", &MeshRenderer::emissive).field("castShadows", &MeshRenderer::castShadows);
}

void Water::describe(Describe<Water>& d) {
    d.field("color", &Water::color)
        .field("waveHeight", &Water::waveHeight)
        .field("waveSpeed", &Water::waveSpeed);
}

void Sun::describe(Describe<Sun>& d) {
    d.field("color", &Sun::color).field("intensity", &Sun::intensity).field("skyAmbient", &Sun::skyAmbient);
    d.field("groundAmbient", &Sun::groundAmbient).field("shadows", &Sun::shadows);
    d.field("shadowDistance", &Sun::shadowDistance);
}

void Sky::describe(Describe<Sky>& d) {
    d.field("zenith", &Sky::zenith).field("horizon", &Sky::horizon).field("ground", &Sky::ground);
    d.field("fogStart", &Sky::fogStart).field("fogEnd", &Sky::fogEnd);
}

IC_REGISTER_COMPONENT(MeshRenderer);
IC_REGISTER_COMPONENT(Water);
IC_REGISTER_COMPONENT(Sun);
IC_REGISTER_COMPONENT(Sky);

}  // namespace ic
