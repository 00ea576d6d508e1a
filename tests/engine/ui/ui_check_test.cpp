// The layout check on small hand-built screens, with a font whose every character is half
// its size wide; a chosen level tile; captions that follow their model.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/show_with.hpp"
#include "engine/ui/ui_check.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/support/harness.hpp"

namespace ic {
namespace {

using test::Harness;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Makes widths easy to work out by hand: 13 characters at size 10 are 65 wide.
float halfWidth(std::string_view text, float size) { return 0.5f * size * static_cast<float>(text.size()); }

// A bench for one layout: widgets are added to an empty canvas and problems() returns what the
// check finds. Positions are centres measured from the anchor, with y growing upwards.
struct Screen {
    Harness h;
    // Declared after h because its initializer already uses the engine.
    Object& canvas = h.engine.createObject("Canvas");

    template <class W>
    W& add(const std::string& name, Vec2 position, Vec2 size, Object* parent = nullptr) {
        // Without a parent the widget goes directly on the canvas. Passing one matters to the
        // check, which treats a widget's own children differently from its neighbours.
        W& w = h.engine.createObject(name, parent ? parent : &canvas).template addComponent<W>();
        w.position = position;
        w.size = size;
        return w;
    }
    // A centred card with a title and a button, as the play scenes' end panels are built.
    Object& card(float titleY, float buttonY) {
        // The card spans -150 to 150 in height. A title at 90 covers 60 to 120. A button at -20
        // covers -60 to 20, which leaves 40 between them; at 38 it reaches 78 and overlaps the
        // title, and at -130 it reaches down to -170, 20 below the card.
        add<Image>("Card", {0, 0}, {600, 300});
        add<Label>("Title", {0, titleY}, {500, 60}).text = "PAUSED";
        add<Button>("Resume", {0, buttonY}, {300, 80}).label = "RESUME";
        return canvas;
    }
    std::vector<std::string> problems(Vec2 screen = kReferenceCanvas) const {
        return layoutProblems(h.engine, Canvas::forScreen(screen), halfWidth);
    }
};

// Each case builds its own screen and expects either no problem or exactly one, so an extra
// finding fails the test just as a missing one does.
TEST(LayoutCheck, FindsWhatAPlayerWouldSee) {
    struct Case {
        const char* what;
        std::function<void(Screen&)> build;
        Vec2 screen;
        const char* problem;  // nullptr: none
    };
    const Case cases[] = {
        {"a card with room between title and button", [](Screen& s) { s.card(90, -20); }, kReferenceCanvas,
         nullptr},
        {"a title touching the button under it", [](Screen& s) { s.card(90, 38); }, kReferenceCanvas,
         "'Canvas/Title' (\"PAUSED\") overlaps or touches 'Canvas/Resume' (\"RESUME\")"},
        {"a button hanging below its card", [](Screen& s) { s.card(90, -130); }, kReferenceCanvas,
         "'Canvas/Resume' (\"RESUME\"): hangs over the edge of 'Canvas/Card'"},
        {"text wrapped to more lines than its box holds",
         [](Screen& s) {
             s.add<Label>("Note", {0, 0}, {200, 40}).text = "one two three four five";
         },
         kReferenceCanvas,
         "'Canvas/Note' (\"one two three four five\"): its text does not fit its rectangle"},
        {"a word wider than its box",
         [](Screen& s) {
             // The word has no blank to wrap at. Its 15 characters fit a width of 100 only at a
             // size of about 13 or less.
             s.add<Label>("Word", {0, 0}, {100, 40}).text = "CONGRATULATIONS";
         },
         kReferenceCanvas, "its text does not fit"},
        {"a long label shrunk on a small button",
         [](Screen& s) {
             // A button shrinks its label to fit instead of letting it spill, so what is reported
             // is the size reached. 21 characters in 120 allow about 11 at most.
             s.add<Button>("Promo", {0, 0}, {120, 60}).label = "River Crossing Deluxe";
         },
         kReferenceCanvas, "'Canvas/Promo' (\"River Crossing Deluxe\"): its label is shrunk to"},
        {"a label past the edge of the screen",
         [](Screen& s) {
             // Anchored to the top right corner with its centre 40 beyond it, the box runs from 20
             // inside the right edge to 100 outside.
             Label& l = s.add<Label>("Corner", {40, -10}, {120, 40});
             l.anchor = {1, 1};
             l.text = "SCORE";
         },
         kReferenceCanvas, "'Canvas/Corner' (\"SCORE\"): reaches outside the screen"},
        {"captions on their own tile",
         [](Screen& s) {
             // Both labels are children of the tile, so lying on it is no overlap. They must still
             // keep clear of each other: 0 to 40 for the number, -35 to -5 for the name.
             Button& tile = s.add<Button>("Tile", {0, 0}, {180, 120});
             s.add<Label>("Number", {0, 20}, {160, 40}, &tile.object()).text = "7";
             s.add<Label>("Name", {0, -20}, {160, 30}, &tile.object()).text = "Marsh";
         },
         kReferenceCanvas, nullptr},
        {"two buttons on top of each other",
         [](Screen& s) {
             s.add<Button>("A", {0, 0}, {200, 80}).label = "A";
             s.add<Button>("B", {100, 0}, {200, 80}).label = "B";
         },
         kReferenceCanvas, "'Canvas/A' (\"A\") overlaps or touches 'Canvas/B' (\"B\")"},
        {"what lies behind an open dialog",
         [](Screen& s) {
             // The same two overlapping buttons as in the case before, now behind a modal layer. A
             // player cannot reach them, so they are not reported.
             s.add<Button>("A", {0, 0}, {200, 80}).label = "A";
             s.add<Button>("B", {100, 0}, {200, 80}).label = "B";
             Object& dialog = s.h.engine.createObject("Dialog", &s.canvas);
             dialog.addComponent<ModalLayer>().size = {1280, 720};
             s.add<Button>("Ok", {0, -200}, {200, 80}, &dialog).label = "OK";
         },
         kReferenceCanvas, nullptr},
        {"a bar too short for a wide phone",
         [](Screen& s) {
             // The bar stays 1280 wide and centred, while Back is pinned to the left corner and
             // starts 20 from the edge. On this wider screen the bar's end moves inwards and the
             // button sticks out past it.
             Image& bar = s.add<Image>("Bar", {0, 40}, {1280, 80});
             bar.anchor = {0.5f, 0};
             Button& back = s.add<Button>("Back", {110, 40}, {180, 64});
             back.anchor = {0, 0};
             back.label = "BACK";
         },
         {2340, 1080},
         "'Canvas/Back' (\"BACK\"): hangs over the edge of 'Canvas/Bar'"},
        {"a band drawn over a button",
         [](Screen& s) {
             // Look comes first, so the later Band is drawn on top. The button covers 8 to 72 in
             // height and the band 20 to 140: covering part of it is enough to be reported.
             s.add<Button>("Look", {560, 40}, {140, 64}).label = "LOOK";
             s.add<Image>("Band", {0, 80}, {0, 120}).stretch = {1, 0};
         },
         kReferenceCanvas, "'Canvas/Look' (\"LOOK\"): is covered by 'Canvas/Band'"},
        {"a lock over its own tile",
         [](Screen& s) {
             Button& tile = s.add<Button>("Tile", {0, 0}, {180, 120});
             // Exactly as large as the tile and drawn over it, but a child of it, so it counts as
             // part of the tile and not as a cover.
             s.add<Image>("Lock", {0, 0}, {180, 120}, &tile.object());
         },
         kReferenceCanvas, nullptr},
        {"a bar that stretches to the edges",
         [](Screen& s) {
             // The width of 0 is added to the full width of the parent, so this bar follows the
             // screen and Back stays on it, unlike the fixed bar above.
             Image& bar = s.add<Image>("Bar", {0, 40}, {0, 80});
             bar.anchor = {0.5f, 0};
             bar.stretch = {1, 0};
             Button& back = s.add<Button>("Back", {110, 40}, {180, 64});
             back.anchor = {0, 0};
             back.label = "BACK";
         },
         {2340, 1080},
         nullptr},
    };
    for (const Case& c : cases) {
        Screen s;
        c.build(s);
        const auto problems = s.problems(c.screen);
        if (!c.problem)
            EXPECT_THAT(problems, IsEmpty()) << c.what;
        else
            EXPECT_THAT(problems, ElementsAre(HasSubstr(c.problem))) << c.what;
    }
}

TEST(LayoutCheck, WrapsAtBlanksAndLineBreaks) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // At size 10 a character is 5 wide. A width of 40 holds 8: "one two" takes 35, and adding
    // "three" would make 65, so it moves to the next line. A line break splits even where there is
    // plenty of room, and an empty text gives no lines rather than one empty line.
    const Case cases[] = {
        {"one two three", 100, {"one two three"}},  // 13 characters of 5 px
        {"one two three", 40, {"one two", "three"}},
        {"CONGRATULATIONS", 20, {"CONGRATULATIONS"}},  // a long word stays whole
        {"IRON CONVOY\n15 missions", 1000, {"IRON CONVOY", "15 missions"}},
        {"", 100, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapText(c.text, 10, c.width, halfWidth), c.lines) << c.text;
}

TEST(LevelTiles, APressRingsTheChosenTileOfItsGroupOnly) {
    Screen s;
    Button& one = s.add<Button>("One", {-200, 0}, {180, 120});
    Button& two = s.add<Button>("Two", {0, 0}, {180, 120});
    Button& other = s.add<Button>("Other", {200, 0}, {180, 120});
    one.group = two.group = "levels";
    other.group = "cargo";
    // Chosen beforehand, so the last check can tell whether presses in "levels" disturb another
    // group.
    other.selected = true;
    ASSERT_TRUE(one.press());
    // The second press has to take the ring away from the first tile as well as give it to this
    // one.
    ASSERT_TRUE(two.press());
    EXPECT_FALSE(one.selected);
    EXPECT_TRUE(two.selected);
    EXPECT_TRUE(other.selected);  // another group keeps its choice
}

TEST(ShowWith, ObjectsFollowTheirSource) {
    struct Case {
        const char* what;
        // useTargets picks the objects to follow: those named in targets, or the holder's own
        // children when that list is left empty.
        bool useTargets, invert;
        bool shownWithSource, shownWithout;
    };
    const Case cases[] = {
        {"its children follow the model", false, false, true, false},
        {"named targets make room for a panel", true, true, false, true},
    };
    for (const Case& c : cases) {
        Harness h;
        Object& source = h.engine.createObject("Source");
        Object& holder = h.engine.createObject("Holder");
        // A named target is created outside the holder, so it can only change through the list.
        Object& shown = h.engine.createObject("Shown", c.useTargets ? nullptr : &holder);
        auto& follow = holder.addComponent<ShowWith>();
        follow.source = Ref<Object>(source);
        follow.invert = c.invert;
        if (c.useTargets) follow.targets.push_back(Ref<Object>(shown));
        // The component acts while frames run, so a frame has to pass after each change of the
        // source before the result is read.
        h.frames(1);
        EXPECT_EQ(shown.activeSelf(), c.shownWithSource) << c.what;
        source.setActive(false);
        h.frames(1);
        EXPECT_EQ(shown.activeSelf(), c.shownWithout) << c.what;
        // Turning the source back on shows that the holder still reacts after a change in the
        // other direction.
        source.setActive(true);
        h.frames(1);
        EXPECT_EQ(shown.activeSelf(), c.shownWithSource) << c.what;
    }
}

}  // namespace
}  // namespace ic
