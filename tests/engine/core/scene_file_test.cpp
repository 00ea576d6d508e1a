// Reading scene files: what a good file builds, and how a bad one is refused whole.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Loads scene files by name through the harness and compares the objects, fields and log lines
// that result. The bad-file cases come from a table: each loads the good Templates scene, then a
// broken file, and checks that the engine still holds the very same objects. The other tests share
// a fixture that loads Templates afresh and looks objects up by path, so the values they expect
// are set in that scene, not here. take() hands over the lines logged so far and empties the log,
// so where it is called decides which lines a check sees.
struct BadFile {
    const char* name;  // under scenes/bad/
    // Pieces that must each occur somewhere in the error, in addition to the file's path, which is
    // checked for every case.
    std::vector<const char*> mentions;
    // Lets a failing case be reported by its name rather than as a dump of the struct.
    friend void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }
};

class BadSceneFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadSceneFiles, AreRefusedWithOneMessageAndTheLoadedSceneIsUntouched) {
    const BadFile& c = GetParam();
    Harness h;
    ASSERT_TRUE(h.load("Templates")) << h.error;
    // Addresses in visiting order: an equal but rebuilt scene would not match them.
    std::vector<Object*> before;
    h.engine.forEachObject([&](Object& o) { before.push_back(&o); });
    // Run the old scene's first frame and drop its lines, so that the log holds only what the
    // refused load adds.
    h.frames(1);
    h.take();

    EXPECT_FALSE(h.load(std::string("bad/") + c.name));
    EXPECT_THAT(h.error, HasSubstr(std::string("scenes/bad/") + c.name + ".json"));
    for (const char* m : c.mentions) EXPECT_THAT(h.error, HasSubstr(m));
    // One line and nothing else: no hook of the bad file's good objects ran, none of the old scene's.
    EXPECT_THAT(h.take(), ElementsAre(h.error));
    EXPECT_EQ(h.engine.sceneName(), "Templates");
    std::vector<Object*> after;
    h.engine.forEachObject([&](Object& o) { after.push_back(&o); });
    EXPECT_EQ(after, before);
    // The old scene's templates must survive as well, and nothing of the refused file may be
    // reachable by path.
    EXPECT_NE(h.engine.findTemplate("Crate"), nullptr);
    EXPECT_EQ(h.engine.findPath("Fine"), nullptr);
}

// Each name is both the file under scenes/bad/ and the suffix of the test's name, so it must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    SceneFile, BadSceneFiles,
    ::testing::Values(BadFile{"malformed", {"malformed.json:4:5:", "malformed JSON"}},
                      BadFile{"unknown_type", {"object Rig/Arm", "unknown component type \"Hydraulics\""}},
                      BadFile{"unknown_field", {"object Rig/Arm", "Probe.colour", "no such field"}},
                      BadFile{"wrong_int", {"object Rig/Arm", "Probe.count", "expected an integer"}},
                      BadFile{"wrong_bool", {"object Rig/Arm", "Probe.quiet", "true or false"}},
                      BadFile{"wrong_vector", {"object Rig/Arm", "Probe.offset", "[x, y, z]"}},
                      BadFile{"wrong_ref", {"object Rig/Arm", "Probe.target", "a path or null"}},
                      BadFile{"wrong_element", {"object Rig/Arm", "Probe.numbers", "element 1"}},
                      BadFile{"missing_object",
                              {"object Rig/Arm", "Probe.target", "no object at \"Rig/Leg\""}},
                      BadFile{"wrong_component", {"object Rig/Arm", "Probe.peer", "no such component"}},
                      BadFile{"unknown_template", {"object Rig/Haunt", "unknown template \"Ghost\""}},
                      BadFile{"name_not_text", {"under 'Rig'", "\"name\""}},
                      BadFile{"bad_override", {"object Rig", "\"Lid/Nope\"", "no such child"}},
                      BadFile{"relative_missing", {"template Jack", "Probe.target", "\"./Handle\""}},
                      BadFile{"unknown_key", {"object Rig/Arm", "unknown key \"colour\""}},
                      BadFile{"absent", {"cannot read"}}),
    [](const auto& info) { return std::string(info.param.name); });

class Templates : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can take the scene for
    // granted.
    void SetUp() override { ASSERT_TRUE(h.load("Templates")) << h.error; }
    Probe& probe(const char* path) { return h.get<Probe>(path); }
    // A pointer, to compare directly with what a reference's get() returns.
    Object* at(const char* path) { return &h.object(path); }
    Harness h;
};

// Early refers to Late, to a child of Late and, in its second list element, to itself. Comparing
// addresses shows that each one leads to the real object.
TEST_F(Templates, ReferencesMayPointForward) {
    EXPECT_EQ(probe("Early").target.get(), at("Late/Inside"));
    EXPECT_EQ(probe("Early").peer.get(), &probe("Late"));
    ASSERT_EQ(probe("Early").targets.size(), 2u);
    EXPECT_EQ(probe("Early").targets[0].get(), at("Late"));
    EXPECT_EQ(probe("Early").targets[1].get(), at("Early"));
}

// Plain and Custom are two instances in one scene. A reference still aimed at the template's
// parts, or at the other instance's, would have the right name but the wrong address.
TEST_F(Templates, AnInstanceGetsItsOwnCopyWithRelativeReferencesInsideIt) {
    EXPECT_EQ(probe("Plain").count, 1);
    EXPECT_EQ(probe("Plain").target.get(), at("Plain/Lid/Hinge"));
    EXPECT_EQ(probe("Plain").peer.get(), &probe("Plain/Lid"));
    EXPECT_EQ(probe("Plain/Lid").target.get(), at("Plain")) << "'.' is the instance's root";
    EXPECT_EQ(probe("Plain/Lid").note, "lid");
    EXPECT_EQ(probe("Plain/Lid/Hinge").count, 5);
    EXPECT_EQ(probe("Custom").peer.get(), &probe("Custom/Lid")) << "each instance points into itself";
}

// Custom is read against Plain, which shows the template's own values: count 9 against 1 on the
// root, and 6 against 5 on the hinge.
TEST_F(Templates, InstanceKeysAndOverridesChangeOnlyWhatTheyName) {
    Object& custom = h.object("Custom");
    EXPECT_EQ(custom.localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(custom.tag(), "Special");
    EXPECT_EQ(probe("Custom").count, 9);
    // A null given is not the same as a field left out: Plain, which gives none, still points at
    // its hinge.
    EXPECT_TRUE(probe("Custom").target.empty()) << "null overrides the template's reference";
    EXPECT_TRUE(probe("Custom").quiet) << "fields not given keep the template's value";
    EXPECT_FALSE(h.object("Custom/Lid/Hinge").activeSelf());
    EXPECT_EQ(probe("Custom/Lid/Hinge").count, 6);
    EXPECT_NE(h.object("Custom/Lid/Hinge").get<Ticker>(), nullptr);
    EXPECT_EQ(probe("Custom/Lid").note, "open lid");
    EXPECT_EQ(probe("Custom/Lid").target.get(), at("Custom"));
    EXPECT_NE(h.engine.findPath("Custom/Lid/Sticker"), nullptr);
    // What was added to or switched off in Custom must not leak into the template and so into
    // other instances.
    EXPECT_EQ(h.engine.findPath("Plain/Lid/Sticker"), nullptr);
    EXPECT_TRUE(h.object("Plain/Lid/Hinge").activeSelf());
}

// Stack holds another instance, Load. A relative path inside Load starts at Load and not at the
// outer root, so the lid's target is Stack/Load, not Stack.
TEST_F(Templates, NestedInstancesResolveAgainstTheirOwnRoot) {
    EXPECT_EQ(probe("Stack").target.get(), at("Stack/Load/Lid"));
    EXPECT_EQ(probe("Stack/Load").target.get(), at("Stack/Load/Lid/Hinge"));
    EXPECT_EQ(probe("Stack/Load/Lid").target.get(), at("Stack/Load"));
}

TEST_F(Templates, TemplatesAreReferencedByNameAndStayOutOfTheScene) {
    Object* crate = h.engine.findTemplate("Crate");
    ASSERT_NE(crate, nullptr);
    // The reference leads to the template object itself; no copy is made for it.
    EXPECT_EQ(probe("Picker").target.get(), crate);
    EXPECT_TRUE(probe("Picker").peer.empty());
    EXPECT_FALSE(crate->activeInHierarchy());
    EXPECT_EQ(h.engine.findPath("Crate"), nullptr);
    // Nothing has been taken since the load, so this covers the lines of the load itself.
    EXPECT_THAT(test::only(h.take(), "Crate"), IsEmpty()) << "a template's components are never created";
}

}  // namespace
}  // namespace ic
