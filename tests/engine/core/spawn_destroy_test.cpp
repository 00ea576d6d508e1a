// Copies of a subtree (spawn) and destroying objects at the end of the frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Notes its object's position when it is created.
class PoseReader : public Component {
public:
    // A position no test uses, so -1 in all three parts means onCreate has not run.
    Vec3 seen{-1};
    void onCreate() override { seen = object().position(); }
    static void describe(Describe<PoseReader>&) {}
};
IC_REGISTER_COMPONENT(PoseReader);

// Destroys `victim` from its frame hook, once.
class Destroyer : public Component {
public:
    // Empties itself when the object is destroyed, so the hook asks in one frame and finds nothing
    // in the next.
    Ref<Object> victim;
    void onFrame() override {
        if (Object* v = victim.get()) engine().destroy(*v);
    }
    static void describe(Describe<Destroyer>& d) { d.field("victim", &Destroyer::victim); }
};
IC_REGISTER_COMPONENT(Destroyer);

// Writes whether the victim is still there, after every frame hook.
class Witness : public Component {
public:
    Ref<Object> victim;
    // Late hooks come after all the frame hooks, so a destroy asked for in this frame is already
    // pending here, whatever the order of the components.
    void onLateFrame() override {
        // The reference is tested before destroyPending() is called through it, since by the next
        // frame it may be empty.
        log().write(std::string("witness:") + (victim ? "there" : "gone") +
                    (victim && victim->destroyPending() ? " (pending)" : ""));
    }
    static void describe(Describe<Witness>& d) { d.field("victim", &Witness::victim); }
};
IC_REGISTER_COMPONENT(Witness);

TEST(Spawn, CopiesTheSubtreeWithItsValuesAndPointsInsideReferencesAtTheCopy) {
    Harness h;
    ASSERT_TRUE(h.load("Spawn")) << h.error;
    h.take();
    h.get<Spawner>("Lot").spawn();
    Object& copy = h.object("Yard/Truck");
    // Each object is created and enabled before its child's turn comes, and all of it happens
    // inside spawn(), without a frame.
    EXPECT_THAT(h.take(), ElementsAre("Yard/Truck:onCreate", "Yard/Truck:onEnable", "Yard/Truck/Cab:onCreate",
                                      "Yard/Truck/Cab:onEnable"));

    Object* source = h.engine.findTemplate("Truck");
    ASSERT_NE(source, nullptr);
    Object* cab = copy.find("Cab");
    Object* seat = copy.find("Cab/Seat");
    // Both are dereferenced below, so stop here if either is missing.
    ASSERT_TRUE(cab && seat);
    const auto& p = *copy.get<Probe>();
    EXPECT_EQ(copy.tag(), "Convoy");
    EXPECT_EQ(p.count, 7);
    EXPECT_EQ(p.speed, 12.5f);
    EXPECT_TRUE(p.flag);
    EXPECT_TRUE(p.quiet);
    EXPECT_EQ(p.note, "hauler");
    EXPECT_EQ(p.offset, Vec3(1, 2, 3));
    // The outer parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(p.tint, (Color{0.5f, 0.25f, 1, 0.75f}));
    EXPECT_THAT(p.numbers, ElementsAre(4, 5, 6));
    // Compared by address: the template's own Cab would look the same but be the wrong object.
    EXPECT_EQ(p.target.get(), cab);
    EXPECT_EQ(p.peer.get(), cab->get<Probe>());
    ASSERT_EQ(p.targets.size(), 3u);
    EXPECT_EQ(p.targets[0].get(), cab);
    EXPECT_EQ(p.targets[1].get(), seat);
    EXPECT_EQ(p.targets[2].get(), &h.object("Depot")) << "a reference outside the copy stays";
    EXPECT_EQ(cab->get<Probe>()->target.get(), &copy) << "'.' is the copy's root";
    EXPECT_EQ(cab->get<Probe>()->peer.get(), &p);
    // An object switched off in the source is switched off in the copy too.
    EXPECT_FALSE(seat->activeSelf());

    // The template keeps its own references.
    EXPECT_EQ(source->get<Probe>()->target.get(), source->find("Cab"));
    EXPECT_FALSE(source->activeInHierarchy());
}

TEST(Spawn, CopiesASceneObjectAsItIsNow) {
    Harness h;
    ASSERT_TRUE(h.load("Spawn")) << h.error;
    auto& parked = h.get<Probe>("Parked");
    // These values differ from the ones the scene was loaded with, so a copy made from the file's
    // data would fail the checks below.
    parked.count = 42;
    parked.target = h.object("Yard");
    parked.numbers.push_back(7);
    h.get<Probe>("Parked/Cab").setEnabled(false);
    h.get<Spawner>("Copier").spawn();

    // The copy is taken from the spawner's list and not by path, because "Parked" must still lead
    // to the original.
    const auto& made = h.get<Spawner>("Copier").made;
    ASSERT_EQ(made.size(), 1u);
    Object& copy = *made[0];
    EXPECT_NE(&copy, &h.object("Parked"));
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.position(), Vec3(10, 0, 0));
    const auto& p = *copy.get<Probe>();
    EXPECT_EQ(p.count, 42);
    EXPECT_THAT(p.numbers, ElementsAre(4, 5, 6, 7));
    // Yard lies outside the copied subtree, so the reference is kept as it is, while the one to
    // Cab below is turned to the copy's own Cab.
    EXPECT_EQ(p.target.get(), &h.object("Yard"));
    EXPECT_EQ(p.targets[0].get(), copy.find("Cab"));
    EXPECT_FALSE(copy.find("Cab")->get<Probe>()->enabled());
}

TEST(Spawn, PlacesTheCopyBeforeItsCreatedHooksRun) {
    Harness h;
    Object& source = h.engine.createObject("Source");
    source.addComponent<PoseReader>();
    // An inactive source holds the copy's hooks back, so the test can look at the copy before and
    // after they run.
    source.setActive(false);
    Object& copy = h.engine.spawn(source, Vec3(3, 4, 5), fromEuler({0, 90, 0}));
    EXPECT_FALSE(copy.activeSelf()) << "an inactive source gives an inactive copy";
    EXPECT_EQ(copy.get<PoseReader>()->seen, Vec3(-1)) << "and no hooks";
    // Runs onCreate within the call; no frame is needed. By then the copy already stands at 3, 4,
    // 5.
    copy.setActive(true);
    EXPECT_EQ(copy.get<PoseReader>()->seen, Vec3(3, 4, 5));
}

TEST(Destroy, TakesEffectAtTheEndOfTheFrameAndEmptiesReferences) {
    Harness h;
    h.engine.time().setFixedDeltaTime(1000);  // no fixed hooks in the way
    Object& victim = h.engine.createObject("Victim");
    victim.addComponent<Probe>();
    // A quiet probe leaves out its frame lines but still logs being disabled and destroyed.
    h.engine.createObject("Part", &victim).addComponent<Probe>().quiet = true;
    Object& killer = h.engine.createObject("Killer");
    auto& destroyer = killer.addComponent<Destroyer>();
    auto& witness = killer.addComponent<Witness>();
    // Only the parent will be destroyed, yet references to its child and to the child's component
    // must become empty as well.
    Ref<Probe> partProbe(h.object("Victim/Part").get<Probe>());
    Ref<Object> part(h.object("Victim/Part"));
    h.frames(1);
    h.take();

    // Set only after the first frame, so that start-up is over and its lines are gone.
    destroyer.victim = victim;
    witness.victim = victim;
    h.frames(1);
    // The victim still gets its late hook after the request. At the end of the frame the whole
    // tree is disabled first, and only then is it destroyed, parent before child in both passes.
    EXPECT_THAT(h.take(), ElementsAre("Victim:onFrame", "Victim:onLateFrame", "witness:there (pending)",
                                      "Victim:onDisable", "Victim/Part:onDisable", "Victim:onDestroy",
                                      "Victim/Part:onDestroy"));
    EXPECT_EQ(h.engine.findPath("Victim"), nullptr);
    EXPECT_TRUE(destroyer.victim.empty());
    EXPECT_TRUE(part.empty());
    EXPECT_TRUE(partProbe.empty());
    h.frames(1);
    // The victim's hooks are silent, and the destroyer, whose reference is now empty, asks for
    // nothing.
    EXPECT_THAT(h.take(), ElementsAre("witness:gone"));
}

TEST(Destroy, AComponentAloneLeavesItsObjectAndAskingTwiceDestroysOnce) {
    Harness h;
    Object& o = h.engine.createObject("Host");
    auto& probe = o.addComponent<Probe>();
    probe.quiet = true;
    Ref<Probe> ref(probe);
    h.frames(1);
    h.take();
    h.engine.destroy(probe);
    h.engine.destroy(probe);
    // Still filled after both requests, because destruction waits for the end of the frame. After
    // that frame the plain reference to the probe must not be used; only the Ref can tell that it
    // is gone.
    EXPECT_FALSE(ref.empty());
    h.frames(1);
    // One pair of lines for two requests.
    EXPECT_THAT(h.take(), ElementsAre("Host:onDisable", "Host:onDestroy"));
    EXPECT_TRUE(ref.empty());
    EXPECT_EQ(h.engine.findPath("Host"), &o);
    EXPECT_THAT(o.components(), IsEmpty());
}

TEST(Destroy, ASpawnedCopyGoesAndItsSourceStays) {
    Harness h;
    ASSERT_TRUE(h.load("Spawn")) << h.error;
    auto& lot = h.get<Spawner>("Lot");
    lot.spawn();
    lot.spawn();
    // Kept as separate references, so the checks do not depend on what destroyLast() does to the
    // spawner's list.
    Ref<Object> first = lot.made[0];
    Ref<Object> second = lot.made[1];
    lot.destroyLast();
    h.frames(1);
    EXPECT_TRUE(second.empty());
    EXPECT_FALSE(first.empty());
    EXPECT_NE(h.engine.findTemplate("Truck"), nullptr);
    // Both copies were placed under Yard; the destroyed one must also leave its parent's list of
    // children.
    EXPECT_EQ(h.object("Yard").children().size(), 1u);
}

}  // namespace
}  // namespace ic
