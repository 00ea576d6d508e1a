// What a view draws of each solid and how finely: mesh detail by distance and size on screen, the
// shadow map's reach, and the water grids (a long river, a far pond, water behind the camera).

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/view_detail.hpp"

namespace ic {
namespace {

// A 60-degree view 720 pixels high, as the chase camera draws: a metre at 100 m is about 6 pixels.
constexpr ScreenScale kChase{623.5f, true};
// A map from above, 100 m high in 300 pixels: 3 pixels a metre at any distance.
constexpr ScreenScale kMap{3, false};

TEST(ViewDetail, ShapesGetTheirDetailBySizeOnScreenAndDistance) {
    struct Case {
        float radius, distance;
        ScreenScale screen;
        std::optional<ShapeDetail> want;
    };
    const Case cases[] = {
        {1.0f, 10, kChase, ShapeDetail::Near},   // 62 px, near
        {1.0f, 60, kChase, ShapeDetail::Far},    // 10 px, beyond the far distance
        {0.5f, 100, kChase, ShapeDetail::Tiny},  // 3 px across the radius
        {0.05f, 200, kChase, std::nullopt},      // a sixth of a pixel
        {0.05f, 200, {}, ShapeDetail::Far},      // the shadow maps: by distance alone
        {40.0f, 60, kChase, ShapeDetail::Near},  // large and near its surface
        {2.0f, 100, kMap, ShapeDetail::Far},     // from above: 6 px at any height
        {0.5f, 100, kMap, ShapeDetail::Tiny},    // 1.5 px
        {0.05f, 100, kMap, std::nullopt},        // 0.15 px
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "radius " << c.radius << " at " << c.distance << " m, "
                                          << (c.screen.perspective ? "perspective" : "orthographic"));
        EXPECT_EQ(shapeDetail(c.radius, c.distance, c.screen), c.want);
    }
    // The scales projections give: the chase camera's 60 degrees at 720 pixels, and a map 100 m
    // high (50 m either side) in 300.
    const ScreenScale chase =
        screenScale(glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f), 720);
    EXPECT_NEAR(chase.pixels, kChase.pixels, 0.5f);
    EXPECT_TRUE(chase.perspective);
    const ScreenScale map = screenScale(glm::orthoLH_NO(-50.0f, 50.0f, -50.0f, 50.0f, 0.1f, 500.0f), 300);
    EXPECT_NEAR(map.pixels, kMap.pixels, 1e-4f);
    EXPECT_FALSE(map.perspective);
}

TEST(ViewDetail, OnlySpheresWhollyBesideTheShadowMapGoWithoutALookup) {
    // A map 20 m square round the origin, the light straight down.
    const glm::mat4 light = glm::orthoLH_NO(-10.0f, 10.0f, -10.0f, 10.0f, 0.1f, 100.0f) *
                            glm::lookAtLH(Vec3(0, 50, 0), Vec3(0), Vec3(0, 0, 1));
    EXPECT_FALSE(outsideShadowMap(light, Vec3(0, 0, 0), 1));
    EXPECT_FALSE(outsideShadowMap(light, Vec3(10.5f, 0, 0), 1));  // overlaps the edge
    EXPECT_TRUE(outsideShadowMap(light, Vec3(11.5f, 0, 0), 1));
    EXPECT_TRUE(outsideShadowMap(light, Vec3(0, 0, -13), 2));
    EXPECT_FALSE(outsideShadowMap(light, Vec3(0, -30, 0), 1));  // under the map: may be shadowed
}

TEST(ViewDetail, WaterGridsFollowEachSideOnScreenAndSkipWhatIsOutOfView) {
    // The camera 3 m up at the origin, looking along +Z.
    const Vec3 eye(0, 3, 0);
    const glm::mat4 view = glm::lookAtLH(eye, eye + Vec3(0, 0, 1), Vec3(0, 1, 0));
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f);
    const Frustum frustum = frustumOf(proj * view);
    auto surface = [](Vec3 at, float sx, float sz) {
        return glm::scale(glm::translate(glm::mat4(1), at), Vec3(sx, 1, sz));
    };
    // A river 1,400 m long and 18 m wide crossing 40 m ahead: fine along it, the middle grid
    // across; 120 m ahead, the coarsest across.
    const auto river = waterCells(frustum, surface({0, -1.5f, 40}, 1400, 18), 0.1f, eye, kChase);
    ASSERT_TRUE(river);
    EXPECT_EQ(river->x, 0u);
    EXPECT_EQ(river->z, 1u);
    const auto farRiver = waterCells(frustum, surface({0, -1.5f, 120}, 1400, 18), 0.1f, eye, kChase);
    ASSERT_TRUE(farRiver);
    EXPECT_EQ(farRiver->x, 0u);
    EXPECT_EQ(farRiver->z, kWaterCells.size() - 1);
    // A pond 20 m across 400 m ahead: coarse both ways; one under the camera: fine both ways.
    const auto far = waterCells(frustum, surface({0, 0, 400}, 20, 20), 0.1f, eye, kChase);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->x, kWaterCells.size() - 1);
    EXPECT_EQ(far->z, kWaterCells.size() - 1);
    const auto under = waterCells(frustum, surface({0, 0, 12}, 30, 30), 0.1f, eye, kChase);
    ASSERT_TRUE(under);
    EXPECT_EQ(under->x, 0u);
    EXPECT_EQ(under->z, 0u);
    // Behind the camera, and off to the side beyond the view's edge: not drawn.
    EXPECT_FALSE(waterCells(frustum, surface({0, 0, -60}, 20, 20), 0.1f, eye, kChase));
    EXPECT_FALSE(waterCells(frustum, surface({200, 0, 30}, 20, 20), 0.1f, eye, kChase));
}

}  // namespace
}  // namespace ic
