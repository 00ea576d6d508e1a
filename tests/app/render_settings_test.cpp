// The window's render settings: the built-in defaults, values a player's file may give,
// and the values refused with the setting named.

#include <gtest/gtest.h>

#include <fstream>

#include "app/render_settings.hpp"
#include "engine/settings/settings.hpp"
#include "tests/support/scratch.hpp"

namespace ic::app {
namespace {

// Feeds JSON through the same two steps for each test: a file laid over the defaults, then the
// settings read into a RenderSettings. Either step can fail, and both report through the shared
// error string.
class RenderSettingsTest : public ::testing::Test {
protected:
    // The settings with `render` laid over the defaults; false with the overlay's error.
    bool read(const std::string& render, RenderSettings& out) {
        const auto file = dir.path() / "settings.json";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // overlay opens the file. Opening it also empties it, so a second read in one test starts
        // from a clean file.
        std::ofstream(file) << R"({"render": )" << render << "}";
        Settings settings;
        if (!settings.overlay(file, error)) return false;
        return readRenderSettings(settings, out, error);
    }
    test::TempDir dir;
    std::string error;
};

TEST_F(RenderSettingsTest, DefaultsAreDesktopGlWithoutSamplesAndWithHardShadowsAtFullSize) {
    RenderSettings s;
    // Plain Settings with no overlay, so what comes out is the built-in values alone.
    ASSERT_TRUE(readRenderSettings(Settings(), s, error)) << error;
    EXPECT_EQ(s.api, RenderApi::Gl33);
    EXPECT_EQ(s.quality, (RenderQuality{0, 1, 1.0f}));
}

TEST_F(RenderSettingsTest, APlayersValuesAreTaken) {
    RenderSettings s;
    ASSERT_TRUE(read(R"({"api": "gles3", "msaa": 4, "shadows": 2, "resolution_scale": 0.75})", s)) << error;
    EXPECT_EQ(s.api, RenderApi::Gles3);
    EXPECT_EQ(s.quality, (RenderQuality{4, 2, 0.75f}));
    // This file leaves out msaa and api, and s still holds 4 samples from the read above. The
    // expected 0 shows that a missing setting is written back to its default, not left as it was.
    ASSERT_TRUE(read(R"({"shadows": 0, "resolution_scale": 0.5})", s)) << error;
    EXPECT_EQ(s.quality, (RenderQuality{0, 0, 0.5f}));
}

TEST_F(RenderSettingsTest, ValuesOutOfRangeAreRefusedNamingTheSetting) {
    struct Case {
        const char* render;
        const char* error;
    };
    // Being inside the range is not enough for the listed settings: 3 samples lies between 2 and 4
    // and is still refused.
    const Case cases[] = {
        {R"({"api": "vulkan"})", R"(setting 'render.api' must be one of "gl33", "gles3")"},
        {R"({"msaa": 3})", "setting 'render.msaa' must be one of 0, 2, 4"},
        {R"({"shadows": 3})", "setting 'render.shadows' must be one of 0, 1, 2"},
        {R"({"resolution_scale": 0.25})", "setting 'render.resolution_scale' must be from 0.5 to 1"},
    };
    for (const Case& c : cases) {
        RenderSettings s;
        EXPECT_FALSE(read(c.render, s)) << c.render;
        // Looks for the message inside the error, so other text around it is allowed.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(RenderQualityTest, ClampedBringsEachValueToTheNearestAllowedOne) {
    struct Case {
        RenderQuality given, taken;
    };
    // Unlike reading a file, clamping refuses nothing. Sample counts between two steps go down: 1
    // becomes 0 and 3 becomes 2, while 16 stops at 4. A NaN scale becomes 1; it needs its own
    // handling, since every ordered comparison with NaN is false.
    const Case cases[] = {
        {{0, 1, 1}, {0, 1, 1}},       {{1, 1, 1}, {0, 1, 1}},  {{3, 1, 1}, {2, 1, 1}},
        {{16, 1, 1}, {4, 1, 1}},      {{0, -2, 1}, {0, 0, 1}}, {{0, 9, 1}, {0, 2, 1}},
        {{0, 1, 0.1f}, {0, 1, 0.5f}}, {{0, 1, 3}, {0, 1, 1}},  {{0, 1, NAN}, {0, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.given.clamped(), c.taken)
            << c.given.msaa << " " << c.given.shadows << " " << c.given.resolutionScale;
}

}  // namespace
}  // namespace ic::app
