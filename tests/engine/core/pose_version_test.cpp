// An object's pose version: it changes whenever its world pose may have changed, through its
// own transform or an ancestor's, including changes made while nobody was asking.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.hpp"

namespace ic {
namespace {

TEST(PoseVersion, ChangesWithTheObjectsOrAnAncestorsTransformOnly) {
    Engine engine;
    Object& root = engine.createObject("Root");
    Object& mid = engine.createObject("Mid", &root);
    Object& leaf = engine.createObject("Leaf", &mid);
    Object& other = engine.createObject("Other");
    struct Case {
        const char* what;
        std::function<void()> change;
        bool leafChanges;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"the root moves",
         [&] {
             root.setLocalPosition({1, 0, 0});
         },
         true},
        {"the middle turns",
         [&] {
             mid.setLocalEulerAngles({0, 30, 0});
         },
         true},
        {"the middle is scaled",
         [&] {
             mid.setLocalScale({2, 2, 2});
         },
         true},
        {"the leaf is placed in the world",
         [&] {
             leaf.setPosition({0, 5, 0});
         },
         true},
        {"the leaf turns on itself",
         [&] {
             leaf.rotate({0, 10, 0});
         },
         true},
        {"another root moves",
         [&] {
             other.setLocalPosition({9, 9, 9});
         },
         false},
        {"the leaf moves to another parent", [&] { leaf.setParent(&other); }, true},
        {"its old parent moves",
         [&] {
             mid.setLocalPosition({3, 0, 0});
         },
         false},
        {"its new parent moves",
         [&] {
             other.setLocalPosition({0, 0, 1});
         },
         true},
    };
    for (const Case& c : cases) {
        const auto before = leaf.poseVersion();
        c.change();
        EXPECT_EQ(leaf.poseVersion() != before, c.leafChanges) << c.what;
    }
}

// Between two questions an ancestor may change many times and the object itself not be
// asked: the change still shows at the next question, and a second one finds no change.
TEST(PoseVersion, AChangeWhileNobodyAskedStillShows) {
    Engine engine;
    Object& root = engine.createObject("Root");
    Object& child = engine.createObject("Child", &root);
    Object& grandchild = engine.createObject("Grandchild", &child);
    const auto seen = grandchild.poseVersion();
    root.setLocalPosition({1, 0, 0});
    child.setLocalPosition({0, 1, 0});  // already changed and not asked since
    root.setLocalPosition({2, 0, 0});
    const auto now = grandchild.poseVersion();
    EXPECT_NE(now, seen);
    EXPECT_EQ(grandchild.poseVersion(), now);
    EXPECT_EQ(grandchild.position(), Vec3(2, 1, 0));
    // Only the root asked since; the grandchild's next change is seen all the same.
    (void)root.poseVersion();
    root.setLocalPosition({3, 0, 0});
    EXPECT_NE(grandchild.poseVersion(), now);
}

}  // namespace
}  // namespace ic
