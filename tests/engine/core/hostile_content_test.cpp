// Scene data a tester or a damaged install may hand the reader: each file is refused whole, with
// one message naming the file and the place, before anything is built, and the loaded scene stays.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/content_file.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/scratch.hpp"

namespace ic {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A content folder with a good scene "Good", a template file and whatever a case adds.
class HostileContent : public ::testing::Test {
protected:
    // Both files are on disk before the engine learns of the folder, so every test starts from the
    // same content root with one loadable scene.
    HostileContent() {
        write("scenes/Good.json", R"({"objects": [{"name": "Keep"}]})");
        write("templates/ok.json", R"({"templates": {"Box": {"name": "Box"}}})");
        h.engine.setContentRoot(dir.path());
    }
    void write(const std::string& name, const std::string& text) {
        // The parent folders have to exist first, since opening an output stream does not create
        // them. The stream is a temporary, closed at the end of its statement, so the text is
        // complete on disk before a test loads it.
        fs::create_directories((dir.path() / name).parent_path());
        std::ofstream(dir.path() / name, std::ios::binary) << text;
    }
    // A scene holding one object with `objectKeys` (JSON members, without braces).
    void sceneWithObject(const std::string& name, const std::string& objectKeys) {
        // The text after the keys closes the object, the list and the scene. The keys must not be
        // empty, because a comma already follows the name: "layer": 31 gives {"objects": [{"name":
        // "Thing", "layer": 31}]}.
        write("scenes/" + name + ".json", R"({"objects": [{"name": "Thing", )" + objectKeys + "}]}");
    }
    // Loads `name` over "Good"; expects a refusal and returns its message.
    std::string refused(const std::string& name) {
        // Loads the good scene first so that there is something to lose, then empties the log so
        // that only the refusal is left to check. These are EXPECT checks because the ASSERT forms
        // can't be used in a function that returns a value.
        EXPECT_TRUE(h.load("Good")) << h.error;
        h.take();
        EXPECT_FALSE(h.load(name));
        // The log must hold exactly one line, the same text the load reported: a second line or a
        // stray hook event fails here.
        EXPECT_THAT(h.take(), ElementsAre(h.error));
        EXPECT_EQ(h.engine.sceneName(), "Good");
        // The scene name alone could survive while its objects were torn down, so an object that
        // exists only in the good scene is looked up as well.
        EXPECT_NE(h.engine.findPath("Keep"), nullptr);
        return h.error;
    }

    // The folder is declared before the harness, so it is built first and destroyed last. It
    // outlives the engine that reads from it, and the constructor body can use both.
    test::TempDir dir;
    test::Harness h;
};

struct BadObject {
    const char* label;
    const char* keys;  // members of the object "Thing"
    // Fragments that must each appear in the message, so a case pins down the field and the reason
    // without fixing the whole wording.
    std::vector<const char*> mentions;
    friend void PrintTo(const BadObject& c, std::ostream* os) { *os << c.label; }
};

// The fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class BadObjects : public HostileContent, public ::testing::WithParamInterface<BadObject> {};

TEST_P(BadObjects, AreRefusedAtLoadNamingFileObjectAndField) {
    const BadObject& c = GetParam();
    sceneWithObject("Bad", c.keys);
    const std::string error = refused("Bad");
    EXPECT_THAT(error, HasSubstr("scenes/Bad.json: object Thing"));
    for (const char* m : c.mentions) EXPECT_THAT(error, HasSubstr(m));
}

// The large numbers separate two refusals. 1e39 does not fit a float, whose largest value is about
// 3.4e38, and is "out of range"; 1e30 fits but is far beyond what the field allows, so the message
// speaks of a limit with "within". The huge heightfield must be stopped at its row count, as the
// product of its two sides would overflow a 32-bit integer. 2147483648 is one past the largest
// 32-bit integer and must not wrap into a valid layer.
INSTANTIATE_TEST_SUITE_P(
    SceneReader, BadObjects,
    ::testing::Values(
        BadObject{"mesh_two_points",
                  R"("components": [{"type": "Collider", "shape": "mesh", "triangles": [[0,0,0],[1,0,0]]}])",
                  {"Collider.triangles", "three per triangle", "got 2 points"}},
        BadObject{"mesh_empty",
                  R"("components": [{"type": "Collider", "shape": "mesh"}])",
                  {"Collider.triangles", "got 0 points"}},
        BadObject{"mesh_far_point",
                  R"("components": [{"type": "Collider", "shape": "mesh",
                      "triangles": [[0,0,0],[1,0,0],[0,0,1e30]]}])",
                  {"Collider.triangles", "within"}},
        BadObject{"heightfield_short",
                  R"("components": [{"type": "Collider", "shape": "heightfield", "rows": 3, "columns": 3,
                      "heights": [0, 1, 2, 3]}])",
                  {"Collider.heights", "3 x 3", "got 4"}},
        BadObject{"heightfield_one_row",
                  R"("components": [{"type": "Collider", "shape": "heightfield", "rows": 1, "columns": 2,
                      "heights": [0, 1]}])",
                  {"Collider.rows", "from 2"}},
        BadObject{"heightfield_huge",
                  R"("components": [{"type": "Collider", "shape": "heightfield", "rows": 2147483647,
                      "columns": 2147483647, "heights": []}])",
                  {"Collider.rows"}},
        BadObject{"box_negative_size",
                  R"("components": [{"type": "Collider", "size": [1, -2, 1]}])",
                  {"Collider.size", "every side above 0"}},
        BadObject{"sphere_radius_1e38",
                  R"("components": [{"type": "Collider", "shape": "sphere", "radius": 1e38}])",
                  {"Collider.radius", "got 1e+38"}},
        BadObject{"cylinder_no_height",
                  R"("components": [{"type": "Collider", "shape": "cylinder", "height": 0}])",
                  {"Collider.height"}},
        BadObject{"radius_past_float",
                  R"("components": [{"type": "Collider", "shape": "sphere", "radius": 1e39}])",
                  {"Collider.radius", "out of range"}},
        BadObject{"negative_mass",
                  R"("components": [{"type": "PhysicsBody", "mass": -5}])",
                  {"PhysicsBody.mass", "above 0"}},
        BadObject{"zero_mass", R"("components": [{"type": "PhysicsBody", "mass": 0}])", {"PhysicsBody.mass"}},
        BadObject{"damping_above_one",
                  R"("components": [{"type": "PhysicsBody", "linearDamping": 3}])",
                  {"PhysicsBody.linearDamping", "from 0 to 1"}},
        BadObject{"position_1e39", R"("position": [0, 1e39, 0])", {"position", "out of range"}},
        BadObject{"position_1e30", R"("position": [0, 1e30, 0])", {"position", "within"}},
        BadObject{"scale_1e30", R"("scale": [1e30, 1, 1])", {"scale", "within"}},
        BadObject{"layer_fraction", R"("layer": 1.5)", {"layer", "from 0 to 31", "1.5"}},
        BadObject{"layer_2_31", R"("layer": 2147483648)", {"layer", "from 0 to 31"}},
        BadObject{"layer_negative", R"("layer": -1)", {"layer"}},
        BadObject{"layer_text", R"("layer": "2")", {"layer"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The counterpart of the refusals above: it fails if a limit is drawn too tightly. Layer 31 and
// damping 1 are the inclusive tops of their ranges, and the 2 x 2 heightfield is the smallest
// allowed, with exactly the four heights it needs.
TEST_F(HostileContent, ValuesAtTheEdgeOfTheirRangesStillLoad) {
    sceneWithObject("Edge", R"("layer": 31, "position": [1e6, -1e6, 0], "children": [
        {"name": "Ball", "components": [{"type": "Collider", "shape": "sphere", "radius": 1e5},
                                        {"type": "PhysicsBody", "mass": 1e7, "linearDamping": 1}]},
        {"name": "Ground", "components": [{"type": "Collider", "shape": "heightfield", "rows": 2, "columns": 2,
                                           "heights": [0, 0, 1, 1], "cellSize": 0.5}]}])");
    EXPECT_TRUE(h.load("Edge")) << h.error;
}

struct BadName {
    const char* label;
    // A std::string rather than a character pointer, because one case carries a zero byte in the
    // middle. It is built with an explicit length of 5; without that the name would end after
    // "Go".
    std::string name;  // as the console or a scene link would pass it
    const char* mention;
    friend void PrintTo(const BadName& c, std::ostream* os) { *os << c.label; }
};

class BadSceneNames : public HostileContent, public ::testing::WithParamInterface<BadName> {};

TEST_P(BadSceneNames, AreRefusedWithoutReadingAnything) {
    const BadName& c = GetParam();
    // Each of these would reach a real scene if it were followed.
    write("Outside.json", R"({"objects": [{"name": "Escaped"}]})");
    // A folder that bears a scene's file name, so the "Folder" case finds something that exists
    // but can't be read as a file.
    fs::create_directories(dir.path() / "scenes/Folder.json");
    const std::string error = refused(c.name);
    EXPECT_THAT(error, HasSubstr(c.mention));
    // If the step upwards had been followed, the object of the outside scene would be found here.
    EXPECT_EQ(h.engine.findPath("Escaped"), nullptr);
}

// "../scenes/Good" would end up at a scene that does exist inside the content folder. It is
// refused all the same, because the name is judged by its steps and not by where they finally
// lead.
INSTANTIATE_TEST_SUITE_P(
    SceneNames, BadSceneNames,
    ::testing::Values(BadName{"parent_step", "../Outside", "leaves the content folder"},
                      BadName{"parent_then_back", "../scenes/Good", "leaves the content folder"},
                      BadName{"absolute", "/etc/passwd", "absolute path"},
                      BadName{"nul_byte", std::string("Go\0od", 5), "NUL byte"},
                      BadName{"dot_step", "./Good", "'.' step"}, BadName{"empty", "", "empty name"},
                      BadName{"folder", "Folder", "is a folder"}),
    [](const auto& info) { return std::string(info.param.label); });

struct BadInclude {
    const char* label;
    const char* path;
    const char* mention;
    friend void PrintTo(const BadInclude& c, std::ostream* os) { *os << c.label; }
};

class BadIncludes : public HostileContent, public ::testing::WithParamInterface<BadInclude> {};

TEST_P(BadIncludes, AreRefusedNamingTheIncludingFile) {
    const BadInclude& c = GetParam();
    // Created for the "folder" case, whose include names a directory instead of a template file.
    fs::create_directories(dir.path() / "templates/folder");
    // The bad path comes second, after a template file that loads, so one good include does not
    // save the scene. The object list is empty, which leaves the include as the only cause for
    // refusal.
    write("scenes/Inc.json",
          std::string(R"({"include": ["templates/ok.json", ")") + c.path + R"("], "objects": []})");
    const std::string error = refused("Inc");
    EXPECT_THAT(error, HasSubstr(c.mention));
    // Nothing of a file outside the content folder reaches the message.
    EXPECT_THAT(error, Not(HasSubstr("root:")));
}

// The "device" path begins with the templates folder and only then climbs out, so looking at the
// start of a path is not enough. It has to be refused by name, since reading /dev/zero never
// reaches an end.
INSTANTIATE_TEST_SUITE_P(
    Includes, BadIncludes,
    ::testing::Values(BadInclude{"folder", "templates/folder", "templates/folder: is a folder"},
                      BadInclude{"outside", "../../../../../../etc/passwd", "scenes/Inc.json: include"},
                      BadInclude{"absolute", "/etc/passwd", "absolute path"},
                      BadInclude{"device", "templates/../../../../../../dev/zero",
                                 "leaves the content folder"},
                      BadInclude{"missing", "templates/none.json", "cannot read the file"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HostileContent, DeepNestingIsRefusedWithLineAndColumnBeforeParsing) {
    write("scenes/Deep.json",
          "{\"objects\": [\n" + std::string(100000, '[') + std::string(100000, ']') + "]}");
    EXPECT_THAT(refused("Deep"), HasSubstr("scenes/Deep.json:2:63: nested deeper than 64"));
}

// The result is empty within the limit, otherwise the line and column, counted from 1, of the
// first bracket beyond it. In the third text only the outer list and the object count, and the
// escaped quote does not end its string. The last text is never closed and still gets its answer
// at the third opening bracket.
TEST(JsonDepth, CountsOnlyBracketsOutsideStrings) {
    EXPECT_EQ(jsonTooDeep("[[[]]]", 3), std::nullopt);
    EXPECT_EQ(jsonTooDeep("[[[[]]]]", 3), "1:4");
    EXPECT_EQ(jsonTooDeep(R"(["[[[[", "\"[[[[", {"a": "{{{{"}])", 2), std::nullopt);
    EXPECT_EQ(jsonTooDeep("{\n {\n  [", 2), "3:3");
}

// An empty result means no problem. Spaces, dashes and subfolders are fine, and "a..b" passes
// because two dots count as a step upwards only when they are the whole step.
TEST(ContentNames, PlainRelativePathsAreAccepted) {
    for (const char* name : {"Startup", "bad/malformed", "2-GamePlay 1", "templates/trucks.json", "a..b"})
        EXPECT_EQ(contentNameProblem(name), "") << name;
}

}  // namespace
}  // namespace ic
