// The Terrain surface: its scene data refused at load with one message naming the file and field,
// a missing height field named when it comes alive, and the mesh it draws from a grid.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/terrain.hpp"
#include "tests/support/harness.hpp"
#include "tests/support/scratch.hpp"

namespace ic {
namespace {

using ::testing::HasSubstr;

// Writes a one-object scene into its own content folder and loads it through a harness. A test
// calls scene() first and h.load("Hill") second. The members' order matters too: h is declared
// after dir, so it is destroyed first, while dir still exists.
class TerrainData : public ::testing::Test {
protected:
    TerrainData() { h.engine.setContentRoot(dir.path()); }
    // A scene "Hill" of one object holding `components` (a JSON list).
    void scene(const std::string& components) {
        // An ofstream does not create missing folders, so "scenes" has to exist before the file is
        // opened.
        std::filesystem::create_directories(dir.path() / "scenes");
        // The stream is a temporary: it closes at the end of the statement, so the whole text is
        // on disk before a test loads it.
        std::ofstream(dir.path() / "scenes" / "Hill.json")
            << R"({"objects": [{"name": "Hill", "components": )" + components + "}]}";
    }
    test::TempDir dir;
    test::Harness h;
};

// One refused scene: the label becomes the test's name, and the error must contain every text in
// mentions.
struct BadTerrain {
    const char* label;
    const char* components;
    std::vector<const char*> mentions;
    // GoogleTest finds this by argument lookup and prints the label for a failed case instead of
    // the struct's raw bytes.
    friend void PrintTo(const BadTerrain& c, std::ostream* os) { *os << c.label; }
};

class BadTerrainData : public TerrainData, public ::testing::WithParamInterface<BadTerrain> {};

TEST_P(BadTerrainData, IsRefusedNamingFileAndField) {
    scene(GetParam().components);
    ASSERT_FALSE(h.load("Hill"));
    // Common to all cases: the message leads to the file and the object, whichever component was
    // at fault.
    EXPECT_THAT(h.error, HasSubstr("Hill.json: object Hill"));
    for (const char* m : GetParam().mentions) EXPECT_THAT(h.error, HasSubstr(m));
}

// Each case breaks one rule and is otherwise valid. In heights_short, 3 x 3 needs 9 heights and
// gets 8; in height_not_a_float, 1e39 is a valid JSON number but exceeds the largest float, about
// 3.4e38. The function at the end turns labels into test names, so labels must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTerrainData,
    ::testing::Values(
        BadTerrain{
            "heights_short",
            R"([{"type": "Terrain"}, {"type": "Collider", "shape": "heightfield", "rows": 3, "columns": 3,
                       "heights": [0, 0, 0, 0, 0, 0, 0, 0]}])",
            {"field Collider.heights", "3 x 3", "got 8"}},
        BadTerrain{
            "one_column",
            R"([{"type": "Terrain"}, {"type": "Collider", "shape": "heightfield", "rows": 2, "columns": 1,
                       "heights": [0, 0]}])",
            {"field Collider.columns", "from 2"}},
        BadTerrain{
            "height_not_a_float",
            R"([{"type": "Terrain"}, {"type": "Collider", "shape": "heightfield", "rows": 2, "columns": 2,
                       "heights": [0, 0, 1e39, 0]}])",
            {"field Collider.heights"}},
        BadTerrain{
            "height_not_a_number",
            R"([{"type": "Terrain"}, {"type": "Collider", "shape": "heightfield", "rows": 2, "columns": 2,
                       "heights": [0, "high", 0, 0]}])",
            {"field Collider.heights"}},
        BadTerrain{
            "height_far_off",
            R"([{"type": "Terrain"}, {"type": "Collider", "shape": "heightfield", "rows": 2, "columns": 2,
                       "heights": [0, 0, 2e5, 0]}])",
            {"field Collider.heights", "within"}},
        BadTerrain{
            "no_cell_size",
            R"([{"type": "Terrain"}, {"type": "Collider", "shape": "heightfield", "rows": 2, "columns": 2,
                       "cellSize": 0, "heights": [0, 0, 0, 0]}])",
            {"field Collider.cellSize"}},
        BadTerrain{"variation_too_strong",
                   R"([{"type": "Terrain", "variation": 0.9}])",
                   {"field Terrain.variation", "from 0 to 0.5"}},
        BadTerrain{"colour_not_a_colour",
                   R"([{"type": "Terrain", "topColor": "green"}])",
                   {"field Terrain.topColor"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TerrainData, WithoutAHeightFieldItSaysSoAndDrawsNothing) {
    // The object does have a Collider, only of another shape, so looking for the component's
    // presence alone would not be enough.
    scene(R"([{"type": "Terrain"}, {"type": "Collider", "shape": "box"}])");
    ASSERT_TRUE(h.load("Hill")) << h.error;
    // ElementsAre with one matcher demands exactly one message about Terrain, so a repeated one
    // fails as well.
    EXPECT_THAT(
        test::only(h.take(), "Terrain"),
        ::testing::ElementsAre(HasSubstr("Terrain on 'Hill': its object has no heightfield Collider")));
    EXPECT_TRUE(h.get<Terrain>("Hill").mesh().indices.empty());
}

// A 4 x 3 grid (rows along Z), cells 2 m: one raised point at column 1, row 1.
TEST(TerrainMesh, FollowsTheGridAsThePhysicsSplitsIt) {
    // Stored row by row, so a point's index is row * 4 + column: the 3 at index 5 is row 1, column
    // 1.
    const std::vector<float> heights{0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0};
    Terrain look;
    // Without variation the colours come out exact, which the equality checks on colors below rely
    // on.
    look.variation = 0;
    const TerrainMesh m = makeTerrainMesh(3, 4, 2, heights, look);
    ASSERT_EQ(m.vertices.size(), 12u);
    // Centred on the origin: columns at x -3, -1, 1, 3 and rows at z -2, 0, 2.
    EXPECT_EQ(m.vertices[0].position, Vec3(-3, 0, -2));
    // Column 1 gives x = 1 * 2 - 3 = -1 and row 1 gives z = 1 * 2 - 2 = 0.
    EXPECT_EQ(m.vertices[5].position, Vec3(-1, 3, 0));
    EXPECT_EQ(m.vertices[11].position, Vec3(3, 0, 2));
    // Two triangles for each of the 3 x 2 cells, three indices each: 36.
    ASSERT_EQ(m.indices.size(), 2u * 3 * 2 * 3);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        EXPECT_LT(glm::cross(b - a, c - a).y, 0) << "a front face, seen from above, at triangle " << i / 3;
    }
    // The first cell's first triangle runs (x, z), (x + 1, z), (x, z + 1): the diagonal the physics uses.
    EXPECT_EQ((std::vector<std::uint32_t>(m.indices.begin(), m.indices.begin() + 6)),
              (std::vector<std::uint32_t>{0, 1, 4, 1, 5, 4}));
    // Smooth normals: the peak faces up, its flanks lean away from it.
    EXPECT_NEAR(m.vertices[5].normal.y, 1, 1e-6);
    // Vertices 4 and 6 are the peak's neighbours in its row, on the -X and +X side.
    EXPECT_LT(m.vertices[4].normal.x, -0.5f);
    EXPECT_GT(m.vertices[6].normal.x, 0.5f);
    // The foot has the ground's colour, the top the top colour.
    EXPECT_EQ(m.colors[0], look.color);
    EXPECT_EQ(m.colors[5], look.topColor);
    // Half the diagonal of the box around the mesh, 6 x 3 x 4 m: about 3.9.
    EXPECT_NEAR(m.radius, glm::length(Vec3(6, 3, 4)) * 0.5f, 1e-5);
}

TEST(TerrainMesh, DropsTheFlatFloorOnlyWhenAskedAndRefusesAGridThatDoesNotFit) {
    const std::vector<float> heights{0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0};
    Terrain look;
    // The full mesh, taken before dropFloor is set, is the measure for the reduced one.
    const std::size_t all = makeTerrainMesh(3, 4, 2, heights, look).indices.size();
    look.dropFloor = true;
    const TerrainMesh m = makeTerrainMesh(3, 4, 2, heights, look);
    EXPECT_LT(m.indices.size(), all);
    for (std::size_t i = 0; i < m.indices.size(); i += 3)
        EXPECT_TRUE(m.indices[i] == 5 || m.indices[i + 1] == 5 || m.indices[i + 2] == 5)
            << "only the triangles touching the raised point stay";
    // With this diagonal an inner point touches six triangles: one in each of the two cells where
    // it lies off the diagonal, and both in each of the two where it lies on it. That leaves 18 of
    // 36 indices.
    EXPECT_EQ(m.indices.size(), 6u * 3);
    // A refused grid gives an empty mesh. The three cases are 11 heights for 12 points, a single
    // row, which encloses no cell, and a cell size of 0.
    EXPECT_TRUE(makeTerrainMesh(3, 4, 2, std::vector<float>(11, 0), look).vertices.empty());
    EXPECT_TRUE(makeTerrainMesh(1, 4, 2, std::vector<float>(4, 0), look).vertices.empty());
    EXPECT_TRUE(makeTerrainMesh(3, 4, 0, heights, look).vertices.empty());
}

}  // namespace
}  // namespace ic
