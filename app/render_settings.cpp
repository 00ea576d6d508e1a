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
    auto refuse = [&](const char* name, const char* expected) {
        error = std::string("setting ") + name + ": expected " + expected + ", got " +
                settings.describe(name).value_or("nothing");
        return false;
    };
    const auto api = parseRenderApi(settings.getText("render.api").value_or(""));
    if (!api) return refuse("render.api", "\"gl33\" or \"gles3\"");
    const auto msaa = settings.getInt("render.msaa");
    if (!msaa || (*msaa != 0 && *msaa != 2 && *msaa != 4)) return refuse("render.msaa", "0, 2 or 4");
    const auto shadows = settings.getInt("render.shadows");
    if (!shadows || *shadows < 0 || *shadows > 2) return refuse("render.shadows", "0, 1 or 2");
    const auto scale = settings.getNumber("render.resolution_scale");
    if (!scale || !std::isfinite(*scale) || *scale < 0.5 || *scale > 1)
        return refuse("render.resolution_scale", "a number from 0.5 to 1");
    out.api = *api;
    out.quality = {*msaa, *shadows, static_cast<float>(*scale)};
    return true;
}

}  // namespace ic::app
