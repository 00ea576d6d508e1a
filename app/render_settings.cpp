#include "app/render_settings.hpp"

#include <cmath>

#include "engine/settings/settings.hpp"

namespace ic::app {

std::optional<RenderApi> parseRenderApi(const std::string& name) {
    if (name == "gl33") return RenderApi::Gl33;
    if (name == "gles3") return RenderApi::Gles3;
    return std::nullopt;
}

bool readRenderSettings(const Settings& settings, RenderSettings& out, std::string& error) {
    // The settings have checked every value as it came in; these only fail on a setting of
    // another type, which the settings refuse too.
    const auto api = parseRenderApi(settings.getText("render.api").value_or(""));
    const auto msaa = settings.getInt("render.msaa");
    const auto shadows = settings.getInt("render.shadows");
    const auto scale = settings.getNumber("render.resolution_scale");
    if (!api || !msaa || !shadows || !scale || !std::isfinite(*scale)) {
        error = "the render settings are missing or of the wrong type";
        return false;
    }
    out.api = *api;
    out.quality = RenderQuality{*msaa, *shadows, static_cast<float>(*scale)}.clamped();
    return true;
}

}  // namespace ic::app
