// The settings reader on arbitrary bytes: a file it refuses leaves the settings as they were, one
// it takes answers every query.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/settings/settings.hpp"
#include "tests/fuzz/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = ic::fuzz::writeInput("settings.json", data, size);
    ic::Settings settings;
    const ic::Settings before = settings;
    std::string error;
    if (!settings.overlay(file, error)) {
        if (error.empty() || settings.describe("time") != before.describe("time")) __builtin_trap();
        return 0;
    }
    for (const char* name : {"window.width", "time.fixed_step", "time.max_steps_per_frame", "ads.sdk_key",
                             "links.privacy_policy", "ads", ""}) {
        (void)settings.getInt(name);
        (void)settings.getNumber(name);
        (void)settings.getText(name);
        (void)settings.describe(name);
    }
    return 0;
}
