#pragma once
// The window's render settings, checked where they enter: "render.api" (gl33 or gles3, or
// the --render-api option), "render.msaa" (0, 2 or 4 samples), "render.shadows" (0 off,
// 1 hard, 2 filtered) and "render.resolution_scale" (0.5 to 1). The built-in defaults hold
// the two-core frame budget.

#include <optional>
#include <string>

#include "engine/render/renderer.hpp"

namespace ic {
class Settings;
}

namespace ic::app {

enum class RenderApi { Gl33, Gles3 };

struct RenderSettings {
    RenderApi api = RenderApi::Gl33;
    RenderQuality quality;
};

// "gl33" or "gles3"; nullopt for anything else.
std::optional<RenderApi> parseRenderApi(const std::string& name);

// From the settings (which refuse values out of range as they come in); false with a reason.
bool readRenderSettings(const Settings& settings, RenderSettings& out, std::string& error);

}  // namespace ic::app
