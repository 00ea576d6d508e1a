// The attack missions' roads on the game's own content read as one road: every bend
// joins two road pieces that end at its centre, rounds their outer corner at the road's
// surface height in the road's own colour, and carries the centre line round it without a
// gap when they have one; every bridge carries the centre line of the roads it joins.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/menu/main_menu.hpp"
#include "tests/game/game_world.hpp"

namespace ic::game {
namespace {

struct Piece {
    const Object* object;
    Vec3 ends[2];  // the middles of its two short edges, on its top
    float width;   // across
    bool striped;  // its centre line is on
};

bool striped(const Object& o) {
    const Object* stripe = o.child("Stripe");
    return stripe && stripe->activeSelf();
}

Color colour(const Object& o) { return o.get<MeshRenderer>()->color; }

// A stretch of centre line: the middles of a stripe box's two short edges.
struct Dash {
    Vec3 a, b;
};
Dash dash(const Object& o) { return {o.transformPoint({0, 0, -0.5f}), o.transformPoint({0, 0, 0.5f})}; }

// Whether the dashes chain from the first to the last, each end within `gap` of the next one's.
bool chained(const std::vector<Dash>& dashes, float gap) {
    std::vector<bool> reached(dashes.size(), false);
    reached[0] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < dashes.size(); ++i)
            for (std::size_t j = 0; j < dashes.size(); ++j) {
                if (!reached[i] || reached[j]) continue;
                for (const Vec3& p : {dashes[i].a, dashes[i].b})
                    for (const Vec3& q : {dashes[j].a, dashes[j].b})
                        if (glm::distance(p, q) <= gap && !reached[j]) reached[j] = grew = true;
            }
    }
    return reached.back();
}

class RoadJoins : public testing::Test {
protected:
    static void SetUpTestSuite() {
        world = new test::GameWorld();
        world->engine.setContentRoot(IC_GAME_CONTENT_DIR);
        world->engine.loadBuildList();
        MainMenu::levelnum = 1;
        std::string error;
        if (!world->engine.loadSceneNow("2-GamePlay", &error)) FAIL() << error;
    }
    static void TearDownTestSuite() {
        delete world;
        world = nullptr;
    }
    static test::GameWorld* world;
};
test::GameWorld* RoadJoins::world = nullptr;

TEST_F(RoadJoins, BendsAndBridgesCarryTheRoadOnInEveryMission) {
    for (int level = 1; level <= 15; ++level) {
        const std::string path = "Environment/Levels/Level" + std::to_string(level);
        SCOPED_TRACE(path);
        const Object* roads = world->engine.findPath(path + "/Roads");
        ASSERT_TRUE(roads);
        std::vector<Piece> pieces;
        std::vector<const Object*> bends, bridges;
        for (const auto& o : roads->children()) {
            if (o->name().starts_with("Bend") || o->name().starts_with("Bridge")) {
                (o->name().starts_with("Bend") ? bends : bridges).push_back(o.get());
                continue;
            }
            pieces.push_back(
                {o.get(),
                 {o->transformPoint({0, 0.5f, -0.5f}), o->transformPoint({0, 0.5f, 0.5f})},
                 glm::distance(o->transformPoint({-0.5f, 0, 0}), o->transformPoint({0.5f, 0, 0})),
                 striped(*o)});
        }
        for (const Object* bend : bends) {
            SCOPED_TRACE(bend->name());
            const Vec3 top = bend->transformPoint({0, 0.5f, 0});
            std::vector<const Piece*> joined;
            for (const Piece& p : pieces)
                for (const Vec3& end : p.ends)
                    if (glm::distance(Vec2(end.x, end.z), Vec2(top.x, top.z)) < 0.05f) joined.push_back(&p);
            ASSERT_EQ(joined.size(), 2u) << "a bend joins the two road pieces that end at its centre";
            const float radius = glm::distance(top, bend->transformPoint({0.5f, 0.5f, 0}));
            for (const Piece* p : joined) {
                SCOPED_TRACE(p->object->name());
                EXPECT_NEAR(p->ends[0].y, top.y, 1e-3) << "the bend's top is the road's surface";
                EXPECT_GE(radius * 2, p->width - 1e-3f) << "the bend rounds the outer corner of the road";
            }
            ASSERT_EQ(joined[0]->striped, joined[1]->striped);
            std::vector<Dash> line{dash(*joined[0]->object->child("Stripe"))};
            for (const auto& c : bend->children())
                if (c->name().starts_with("Line")) {
                    line.push_back(dash(*c));
                    EXPECT_LE(glm::distance(line.back().a, top), radius) << c->name() << " lies off the road";
                    EXPECT_LE(glm::distance(line.back().b, top), radius) << c->name() << " lies off the road";
                }
            line.push_back(dash(*joined[1]->object->child("Stripe")));
            if (joined[0]->striped)
                EXPECT_TRUE(chained(line, 0.1f)) << "the centre line goes round the bend without a gap";
            else
                EXPECT_EQ(line.size(), 2u) << "a dirt road's bend has no centre line";
            const Object* round = bend->child("Round");
            ASSERT_TRUE(round);
            EXPECT_EQ(colour(*round), colour(*bend)) << "the rounding is the road's own colour";
            EXPECT_EQ(colour(*bend), colour(*joined[0]->object));
        }

        for (const Object* bridge : bridges) {
            SCOPED_TRACE(bridge->name());
            const Object* deck = bridge->child("Deck");
            ASSERT_TRUE(deck);
            int joined = 0;
            for (const Piece& p : pieces)
                for (const Vec3& end : p.ends) {
                    const Vec3 local = deck->inverseTransformPoint(end);
                    if (std::abs(local.x) < 0.01f && std::abs(local.z) <= 0.5f) {
                        ++joined;
                        EXPECT_EQ(striped(*bridge), p.striped) << "the centre line crosses the bridge";
                    }
                }
            EXPECT_EQ(joined, 2) << "a bridge carries the road on from one piece to the next, in line";
        }
    }
}

}  // namespace
}  // namespace ic::game
