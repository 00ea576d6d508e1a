// The kept UI draw list: the same widgets in the same order as the walk over the scene, walked
// again only when the UI's make-up changes, and what an opaque full-screen panel hides.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/widgets.hpp"

namespace ic {
namespace {

// Sets up small widget scenes in a bare engine and checks the kept list against a fresh walk of
// the same scene. Widgets are made first, then update() brings the list up to date and tells
// whether it walked again, and the names are read back to front. A change has to be followed by
// update() before the list is read, since shown() reports what the last update left.
class DrawList : public ::testing::Test {
protected:
    template <class W>
    W& widget(const char* name, Object* parent, Vec2 size, std::int32_t order = 0) {
        auto& w = engine.createObject(name, parent).addComponent<W>();
        w.size = size;
        w.order = order;
        return w;
    }
    // The names drawn, back to front.
    std::string shown() const {
        std::string out;
        for (const auto& item : list.shown()) out += (out.empty() ? "" : " ") + item.widget->object().name();
        return out;
    }
    // Walks the scene anew at each call and takes nothing from the list, so it serves as the
    // reference for the kept order.
    std::string walked() const {
        std::string out;
        forEachWidget(engine, canvas, [&](const Widget& w, const UiRect&) {
            out += (out.empty() ? "" : " ") + w.object().name();
        });
        return out;
    }
    Engine engine;
    Canvas canvas = Canvas::forScreen(kReferenceCanvas);
    UiDrawList list;
};

TEST_F(DrawList, KeepsTheWalksOrderAndWalksAgainOnlyWhenTheUiChanges) {
    Object& panel = engine.createObject("Panel");
    widget<Image>("Back", &panel, {400, 300});
    Button& front = widget<Button>("Front", &panel, {100, 50}, 2);
    widget<Label>("Caption", &panel, {100, 50}, 1);
    widget<Button>("Later", nullptr, {100, 50});
    EXPECT_TRUE(list.update(engine, canvas));
    EXPECT_EQ(shown(), walked());
    // Later comes first although it was made last: a group counts with the highest order beneath
    // it, so Panel stands at 2 and Later at 0. Inside Panel the orders run 0, 1, 2.
    EXPECT_EQ(shown(), "Later Back Caption Front");

    struct Change {
        const char* what;
        std::function<void()> apply;
        bool walksAgain;
        const char* shown;
    };
    // The rows build on one another. By the last one Front is disabled and Caption, of order 1,
    // has left Panel, so Panel falls to 0, ties with Later and goes first as the older root.
    const Change changes[] = {
        {"nothing", [] {}, false, "Later Back Caption Front"},
        {"a widget moves",
         [&] {
             front.position = {30, 0};
         },
         false, "Later Back Caption Front"},
        {"a panel is hidden", [&] { panel.setActive(false); }, true, "Later"},
        {"and shown again", [&] { panel.setActive(true); }, true, "Later Back Caption Front"},
        {"a draw order changes", [&] { front.order = 0; }, true, "Later Back Front Caption"},
        {"a widget is disabled", [&] { front.setEnabled(false); }, true, "Later Back Caption"},
        // A root now, drawn after the others by its order.
        {"a widget is reparented", [&] { engine.findPath("Panel/Caption")->setParent(nullptr); }, true,
         "Back Later Caption"},
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_EQ(list.update(engine, canvas), c.walksAgain) << c.what;
        EXPECT_EQ(shown(), c.shown) << c.what;
        EXPECT_EQ(shown(), walked()) << c.what;
    }
}

TEST_F(DrawList, RectanglesFollowTheirParentsEveryFrame) {
    Image& panel = widget<Image>("Panel", nullptr, {400, 300});
    Button& inner = widget<Button>("Inner", &panel.object(), {100, 50});
    inner.anchor = {0, 0};
    list.update(engine, canvas);
    panel.position = {100, 0};
    EXPECT_FALSE(list.update(engine, canvas));
    EXPECT_EQ(list.shown()[1].rect.min, widgetRect(inner, canvas).min);
    // The inner button's centre sits on the panel's lower left corner: x is 640 - 200 + 100 = 540,
    // less half its width of 100 gives 490, and y is 360 - 150 - 25 = 185.
    EXPECT_EQ(list.shown()[1].rect.min, Vec2(640 - 200 + 100 - 50, 360 - 150 - 25));
}

TEST_F(DrawList, AnOpaqueFullScreenPanelHidesWhatIsBehindIt) {
    struct Case {
        const char* what;
        Vec2 size;
        float alpha;
        const char* file;
        bool covers;
    };
    const Case cases[] = {
        {"opaque, whole screen", kReferenceCanvas, 1, "", true},
        {"larger than the screen", {2000, 1000}, 1, "", true},
        {"see-through", kReferenceCanvas, 0.9f, "", false},
        {"a pixel short", {1279, 720}, 1, "", false},
        {"a picture (may have holes)", kReferenceCanvas, 1, "ui/card.png", false},
    };
    for (const Case& c : cases) {
        Engine fresh;
        UiDrawList l;
        fresh.createObject("Behind").addComponent<Button>();
        auto& cover = fresh.createObject("Cover").addComponent<Image>();
        cover.size = c.size;
        cover.color = {0.2f, 0.3f, 0.1f, c.alpha};
        cover.file = c.file;
        fresh.createObject("Front").addComponent<Label>();
        l.update(fresh, canvas);
        EXPECT_EQ(l.backdrop().has_value(), c.covers) << c.what;
        std::string names;
        for (const auto& item : l.shown()) names += item.widget->object().name();
        // A covering panel leaves the list along with what lies behind it, and its colour is
        // handed over through backdrop() instead, so one name remains.
        EXPECT_EQ(names, c.covers ? "Front" : "BehindCoverFront") << c.what;
        if (c.covers) {
            EXPECT_EQ(*l.backdrop(), cover.color) << c.what;
        }
    }
}

}  // namespace
}  // namespace ic
