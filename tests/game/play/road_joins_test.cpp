// The roads on the game's own content read as one road: every attack bend joins two road
// pieces that end at its centre, rounds their outer corner at the road's surface height in
// the road's own colour, fills its inner corner up to a curve and carries the centre line round
// it without a gap when they have one; every bridge carries the centre line of the roads it
// joins; each mission's road goes on behind the start to a turning circle and past the launch
// point to the enemy's checkpoint, and free drive's roads end at a tunnel or a barrier.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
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

// Names of the pieces that finish a level's roads rather than carry them.
bool finishing(const Object& o) {
    for (const char* prefix : {"Bend", "Bridge", "Fillet", "Turnaround", "Checkpoint"})
        if (o.name().starts_with(prefix)) return true;
    return false;
}

Vec2 flat(const Vec3& v) { return {v.x, v.z}; }

// The road pieces of a level's Roads, each with its two ends.
std::vector<Piece> roadPieces(const Object& roads) {
    std::vector<Piece> pieces;
    for (const auto& o : roads.children()) {
        if (finishing(*o)) continue;
        pieces.push_back({o.get(),
                          {o->transformPoint({0, 0.5f, -0.5f}), o->transformPoint({0, 0.5f, 0.5f})},
                          glm::distance(o->transformPoint({-0.5f, 0, 0}), o->transformPoint({0.5f, 0, 0})),
                          striped(*o)});
    }
    return pieces;
}

// Whether a point lies on a box-shaped object's top face (seen from above), grown by `grow` metres.
bool overBox(const Object& box, const Vec3& p, float grow = 0) {
    const Vec3 local = box.inverseTransformPoint(p);
    const Vec3 scale = box.localScale();
    return std::abs(local.x) * scale.x <= 0.5f * scale.x + grow &&
           std::abs(local.z) * scale.z <= 0.5f * scale.z + grow;
}

struct Roads : test::GameWorld {
    Roads() : physics(engine) {}
    ~Roads() { engine.shutdown(); }
    PhysicsWorld physics;
    const Object* trucks = nullptr;  // left out of the rays: the truck stands on the first start

    // What a ray straight down at (x, z) meets first: the object and the height of its top.
    std::optional<RayHit> below(const Vec3& p) {
        return physics.rayCast({p.x, 6, p.z}, {0, -1, 0}, 12, kDefaultRayMask, trucks);
    }
};

// Switches on one attack level (and off the others) so its colliders are in the world.
void only(test::GameWorld& world, int level) {
    for (int k = 1; k <= 15; ++k)
        if (Object* o = world.engine.findPath("Environment/Levels/Level" + std::to_string(k)))
            o->setActive(k == level);
    world.frames(1, 0.02);
}

class RoadJoins : public testing::Test {
protected:
    static void SetUpTestSuite() {
        world = new Roads();
        world->engine.time().setFixedDeltaTime(0.02f);
        world->engine.setContentRoot(IC_GAME_CONTENT_DIR);
        world->engine.loadBuildList();
        MainMenu::levelnum = 1;
        std::string error;
        if (!world->engine.loadSceneNow("2-GamePlay", &error)) FAIL() << error;
        world->trucks = world->engine.findPath("Trucks");
    }
    static void TearDownTestSuite() {
        delete world;
        world = nullptr;
    }
    static Roads* world;
};
Roads* RoadJoins::world = nullptr;

TEST_F(RoadJoins, BendsAndBridgesCarryTheRoadOnInEveryMission) {
    for (int level = 1; level <= 15; ++level) {
        const std::string path = "Environment/Levels/Level" + std::to_string(level);
        SCOPED_TRACE(path);
        const Object* roads = world->engine.findPath(path + "/Roads");
        ASSERT_TRUE(roads);
        const std::vector<Piece> pieces = roadPieces(*roads);
        std::vector<const Object*> bends, bridges;
        for (const auto& o : roads->children()) {
            if (o->name().starts_with("Bend")) bends.push_back(o.get());
            if (o->name().starts_with("Bridge")) bridges.push_back(o.get());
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

// The two pieces of a bend, as seen from its centre: the unit directions along them and the road's width.
struct Corner {
    Vec2 centre, a, b;
    float width;
    float top;
    // Where the two inner edges meet, and the unit bisector pointing there from the centre.
    Vec2 inner() const { return centre + bisector() * (width / 2 / std::sin(half())); }
    Vec2 bisector() const { return glm::normalize(a + b); }
    float half() const { return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)) / 2; }
};

std::optional<Corner> corner(const Object& bend, const std::vector<Piece>& pieces) {
    const Vec3 top = bend.transformPoint({0, 0.5f, 0});
    std::vector<Vec2> away;
    float width = 0;
    for (const Piece& p : pieces)
        for (int e = 0; e < 2; ++e)
            if (glm::distance(flat(p.ends[e]), flat(top)) < 0.05f) {
                away.push_back(glm::normalize(flat(p.ends[1 - e]) - flat(top)));
                width = p.width;
            }
    if (away.size() != 2) return std::nullopt;
    return Corner{flat(top), away[0], away[1], width, top.y};
}

bool inFillet(const Object& fillet, const Vec2& p) {
    for (const auto& box : fillet.children())
        if (overBox(*box, {p.x, 0, p.y})) return true;
    return false;
}

TEST_F(RoadJoins, TheInsideOfEveryBendIsFilledToACurve) {
    for (int level = 1; level <= 15; ++level) {
        const std::string path = "Environment/Levels/Level" + std::to_string(level);
        SCOPED_TRACE(path);
        only(*world, level);
        const Object* roads = world->engine.findPath(path + "/Roads");
        ASSERT_TRUE(roads);
        const std::vector<Piece> pieces = roadPieces(*roads);
        for (const auto& bend : roads->children()) {
            if (!bend->name().starts_with("Bend")) continue;
            SCOPED_TRACE(bend->name());
            const std::optional<Corner> c = corner(*bend, pieces);
            ASSERT_TRUE(c);
            const Object* fillet = roads->child("Fillet" + bend->name().substr(4));
            ASSERT_TRUE(fillet) << "every bend has its inner corner filled";
            ASSERT_FALSE(fillet->children().empty());
            for (const auto& box : fillet->children()) {
                SCOPED_TRACE(box->name());
                EXPECT_EQ(colour(*box), colour(*bend)) << "the filled corner is the road's own colour";
                EXPECT_NEAR(box->transformPoint({0, 0.5f, 0}).y, c->top, 1e-4)
                    << "at the road's surface height";
                const Collider* solid = box->get<Collider>();
                ASSERT_TRUE(solid && !solid->trigger) << "the truck drives on what it sees";
                // Each top corner is on the road or off its inner edges, near the corner, never
                // on the outer side.
                for (float x : {-0.5f, 0.5f})
                    for (float z : {-0.5f, 0.5f}) {
                        const Vec3 q = box->transformPoint({x, 0.5f, z});
                        bool onRoad = glm::distance(flat(q), c->centre) <= c->width / 2 + 0.01f;
                        for (const Piece& p : pieces) onRoad = onRoad || overBox(*p.object, q, 0.01f);
                        if (onRoad) continue;
                        const Vec2 off = flat(q) - c->inner();
                        EXPECT_GT(glm::dot(off, c->bisector()), -0.01f)
                            << "a box pokes out on the road's far side";
                        EXPECT_LT(glm::length(off), 1.5f * c->width) << "a box reaches far from the corner";
                    }
            }
            // Just outside where the inner edges meet, the truck finds road at the road's height.
            const Vec2 outside = c->inner() + c->bisector() * 0.1f;
            const std::optional<RayHit> hit = world->below({outside.x, 0, outside.y});
            ASSERT_TRUE(hit);
            EXPECT_NEAR(hit->point.y, c->top, 1e-3) << "the inner corner is not filled with solid road";
            EXPECT_NE(hit->object->path().find("/Fillet"), std::string::npos) << hit->object->path();

            // Along each inner edge, the filled strip narrows steadily from the corner to nothing:
            // a curve, neither a sharp corner nor a step.
            for (const Vec2& along : {c->a, c->b}) {
                const Vec2 outward = glm::normalize(c->bisector() - along * glm::dot(c->bisector(), along));
                float last = 1e9f, first = -1;
                int narrowing = 0;
                for (float s = 0; s <= 2 * c->width; s += c->width / 16) {
                    float reach = 0;
                    while (reach < c->width &&
                           inFillet(*fillet, c->inner() + along * s + outward * (reach + 0.02f)))
                        reach += 0.02f;
                    if (first < 0) first = reach;
                    EXPECT_LE(reach, last + 0.1f)
                        << "the filled strip widens again " << s << " m along the edge";
                    if (reach < last - 1e-4f) ++narrowing;
                    last = reach;
                }
                EXPECT_GT(first, 0.1f) << "the corner itself is filled";
                EXPECT_LT(last, 0.02f) << "the strip ends on the edge";
                EXPECT_GE(narrowing, 3) << "the strip ends in one step, not along a curve";
            }
        }
    }
}

// The point `metres` along the start's back, level with the road.
Vec3 behind(const Object& start, float metres) {
    Vec3 back = -start.forward();
    back.y = 0;
    return start.position() - Vec3(0, start.position().y, 0) + glm::normalize(back) * metres;
}

TEST_F(RoadJoins, EveryMissionsRoadGoesOnBehindTheStartAndEndsAtTheEnemysCheckpoint) {
    for (int level = 1; level <= 15; ++level) {
        const std::string path = "Environment/Levels/Level" + std::to_string(level);
        SCOPED_TRACE(path);
        only(*world, level);
        const Object* roads = world->engine.findPath(path + "/Roads");
        const Object* start = world->engine.findPath(path + "/Start");
        const Object* launch = world->engine.findPath(path + "/Launch/LaunchPoint");
        const Object* turnaround = world->engine.findPath(path + "/Roads/Turnaround");
        const Object* checkpoint = world->engine.findPath(path + "/Roads/Checkpoint");
        const Object* targets = world->engine.findPath(path + "/EnemyPosition/Targets");
        ASSERT_TRUE(roads && start && launch && turnaround && checkpoint && targets);
        const float top = roads->child("Road1")->transformPoint({0, 0.5f, 0}).y;

        // No road ends in the open: every end meets another piece, a bend, a bridge, the
        // turning circle or the checkpoint.
        const std::vector<Piece> pieces = roadPieces(*roads);
        int atTurnaround = 0, atCheckpoint = 0;
        for (const Piece& p : pieces)
            for (const Vec3& end : p.ends) {
                SCOPED_TRACE(p.object->name());
                bool joined = false;
                for (const Piece& q : pieces)
                    if (&q != &p)
                        for (const Vec3& other : q.ends) joined = joined || glm::distance(end, other) < 0.05f;
                for (const auto& o : roads->children()) {
                    if (o->name().starts_with("Bend"))
                        joined = joined || glm::distance(flat(end), flat(o->position())) < 0.05f;
                    if (o->name().starts_with("Bridge")) {
                        const Vec3 local = o->child("Deck")->inverseTransformPoint(end);
                        joined = joined || (std::abs(local.x) < 0.01f && std::abs(local.z) <= 0.5f);
                    }
                }
                if (glm::distance(flat(end), flat(turnaround->position())) < 0.05f)
                    joined = true, ++atTurnaround;
                if (glm::distance(flat(end), flat(checkpoint->position())) < 0.05f)
                    joined = true, ++atCheckpoint;
                EXPECT_TRUE(joined) << "a road ends in the open at " << end.x << ", " << end.z;
            }
        EXPECT_EQ(atTurnaround, 1);
        EXPECT_EQ(atCheckpoint, 1);

        // Behind the start the truck finds road up to the turning circle's barrier, and the
        // barrier is the first thing it would back into.
        const Object* barrier = turnaround->child("Barrier");
        ASSERT_TRUE(barrier);
        const float toBarrier = glm::distance(flat(barrier->position()), flat(behind(*start, 0)));
        EXPECT_NEAR(glm::distance(flat(barrier->position()), flat(behind(*start, toBarrier))), 0, 0.1f)
            << "the barrier stands across the road behind the start";
        EXPECT_GT(toBarrier, 30) << "the turning circle is out of the way of the start";
        for (float d = 0; d < toBarrier - 1; d += 1) {
            const std::optional<RayHit> hit = world->below(behind(*start, d));
            ASSERT_TRUE(hit) << d << " m behind the start";
            EXPECT_NEAR(hit->point.y, top, 1e-3) << "no road " << d << " m behind the start";
        }
        const Vec3 low = behind(*start, 0) + Vec3(0, 0.5f, 0);
        const std::optional<RayHit> back = world->physics.rayCast(
            low, glm::normalize(behind(*start, 1) - behind(*start, 0)), 80, kDefaultRayMask, world->trucks);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->object, barrier) << "backing up from the start meets " << back->object->path();

        // Past the launch point the road leads on to the checkpoint, whose boom closes it; the
        // enemy's targets lie beyond it.
        const Vec3 lp = launch->position();
        const Vec3 toCheckpoint = checkpoint->position() - lp;
        const Vec3 dir = glm::normalize(Vec3(toCheckpoint.x, 0, toCheckpoint.z));
        EXPECT_GT(glm::dot(toCheckpoint, dir), 15) << "the checkpoint stands clear of the launch point";
        EXPECT_LT(glm::dot(toCheckpoint, dir), 40);
        const float toBoom = glm::dot(checkpoint->child("Boom")->position() - lp, dir);
        for (float d = 0; d < toBoom - 0.5f; d += 1) {
            const std::optional<RayHit> hit = world->below(lp + dir * d);
            ASSERT_TRUE(hit);
            EXPECT_NEAR(hit->point.y, top, 1e-3) << "no road " << d << " m past the launch point";
        }
        const std::optional<RayHit> ahead =
            world->physics.rayCast(lp + Vec3(0, 1, 0), dir, 60, kDefaultRayMask, world->trucks);
        ASSERT_TRUE(ahead);
        EXPECT_EQ(ahead->object, checkpoint->child("Boom"))
            << "past the launch point the road meets " << ahead->object->path();
        for (const auto& target : targets->children())
            EXPECT_GT(glm::distance(flat(target->position()), flat(lp)), glm::length(flat(toCheckpoint)) + 5)
                << target->name() << " stands before the checkpoint";
    }
}

// Free drive's roads: every end meets another road, the bridge, a tunnel portal or a barrier set
// across it, none of them in the way of a route the traffic drives, and the ground goes on past them.
TEST(FreeDriveRoads, EveryRoadEndsAtAnotherRoadATunnelOrABarrier) {
    Roads world;
    world.engine.time().setFixedDeltaTime(0.02f);
    world.engine.setContentRoot(IC_GAME_CONTENT_DIR);
    world.engine.loadBuildList();
    std::string error;
    ASSERT_TRUE(world.engine.loadSceneNow("2-GamePlay 1", &error)) << error;
    world.frames(1, 0.02);
    const Object* roads = world.engine.findPath("World/Roads");
    const Object* traffic = world.engine.findPath("World/Traffic");
    const Object* bridge = world.engine.findPath("World/Bridge/Deck");
    ASSERT_TRUE(roads && traffic && bridge);

    std::vector<const Object*> asphalt, ends;
    for (const auto& o : roads->children()) {
        if (const Object* a = o->child("Asphalt")) asphalt.push_back(a);
        if (o->name().starts_with("Tunnel") || o->name().starts_with("End")) ends.push_back(o.get());
    }
    ASSERT_FALSE(asphalt.empty());
    for (const Object* a : asphalt) {
        const std::string road = a->parent()->name();
        for (float z : {-0.5f, 0.5f}) {
            SCOPED_TRACE(road + (z < 0 ? " back end" : " front end"));
            const Vec3 end = a->transformPoint({0, 0, z});
            const Vec3 out = glm::normalize(a->transformPoint({0, 0, z}) - a->transformPoint({0, 0, 0}));
            bool met = false;
            for (const Object* b : asphalt) met = met || (b != a && overBox(*b, end, 1));
            met = met || overBox(*bridge, end, 0.1f);
            if (met) continue;
            const Object* finish = roads->child("Tunnel" + road);
            if (!finish) finish = roads->child("End" + road);
            ASSERT_TRUE(finish) << "the road ends in the open";
            const Vec3 rel = finish->position() - end;
            const float along = glm::dot(rel, out);
            EXPECT_LT(glm::length(rel - out * along), 0.1f) << finish->name() << " stands beside the road";
            EXPECT_GT(along, -40) << finish->name() << " stands far back from the end";
            EXPECT_LT(along, 1) << finish->name() << " stands past the end";
            const std::optional<RayHit> ground = world.below(finish->position() + out * 30.0f);
            EXPECT_TRUE(ground) << "the world ends past " << finish->name();
        }
    }

    // Every waypoint of every traffic route keeps a vehicle's half width clear of their solids.
    std::vector<Vec3> waypoints;
    auto collect = [&](auto& self, const Object& o) -> void {
        if (o.name() == "Route")
            for (const auto& w : o.children()) waypoints.push_back(w->position());
        for (const auto& c : o.children()) self(self, *c);
    };
    collect(collect, *traffic);
    ASSERT_FALSE(waypoints.empty());
    for (const Object* finish : ends) {
        auto check = [&](auto& self, const Object& o) -> void {
            if (const Collider* c = o.get<Collider>(); c && c->shape == ColliderShape::Box) {
                const Vec3 half = c->size * o.localScale() * 0.5f + Vec3(1.2f);
                for (const Vec3& w : waypoints) {
                    const Vec3 local = (o.inverseTransformPoint(w) - c->center) * o.localScale();
                    EXPECT_FALSE(std::abs(local.x) < half.x && std::abs(local.z) < half.z)
                        << o.path() << " stands in a traffic route at " << w.x << ", " << w.z;
                }
            }
            for (const auto& k : o.children()) self(self, *k);
        };
        check(check, *finish);
    }
}

}  // namespace
}  // namespace ic::game
