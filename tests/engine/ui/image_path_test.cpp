// An image names its PNG by a path in the content folder; any other path refuses the scene
// before anything is read from it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/harness.hpp"
#include "tests/support/scratch.hpp"

namespace ic {
namespace {

using ::testing::HasSubstr;

TEST(ImagePaths, OutsideTheContentFolderRefuseTheScene) {
    // The third path starts inside a real-looking subfolder: one step down and two up end one
    // level above the content folder, so checking just the start of the path would miss it.
    const struct {
        const char* file;
        const char* mention;
    } cases[] = {
        {"/etc/passwd", "absolute path"},
        {"../../../../../../../etc/passwd", "leaves the content folder"},
        {"images/../../secret.png", "leaves the content folder"},
    };
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "scenes");
    test::Harness h;
    h.engine.setContentRoot(dir.path());
    for (const auto& c : cases) {
        // Each round rewrites the same scene, so the file name is the one thing that changes. The
        // stream is closed at the end of the statement, before load reads the file.
        std::ofstream(dir.path() / "scenes/Badge.json")
            << R"({"objects": [{"name": "Canvas", "children": [{"name": "Badge", "components": [)"
            << R"({"type": "Image", "file": ")" << c.file << R"("}]}]}]})";
        EXPECT_FALSE(h.load("Badge")) << c.file;
        EXPECT_THAT(h.error,
                    HasSubstr("object Canvas/Badge, field Image.file: '" + std::string(c.file) + "' "));
        EXPECT_THAT(h.error, HasSubstr(c.mention));
    }
    // No images/badge.png was ever created, yet the scene loads: what is judged here is the path,
    // not whether the file exists.
    std::ofstream(dir.path() / "scenes/Badge.json")
        << R"({"objects": [{"name": "Badge", "components": [{"type": "Image", "file": "images/badge.png"}]}]})";
    EXPECT_TRUE(h.load("Badge")) << h.error;
}

}  // namespace
}  // namespace ic
