// Lock overlays from saved progress: the menu's attack locks and the cargo list's locks.

#include <gtest/gtest.h>

#include <optional>

#include "game/flow/progress.hpp"
#include "game/menu/main_menu.hpp"
#include "game/menu/unlock.hpp"
#include "tests/game/game_world.hpp"

namespace ic::game {
namespace {

// Saved values as they stand in the store before the menu starts. Unlock and UnlockStatus belong
// to the attack levels, the pair ending in 1 to the cargo levels; the cases fill them by position,
// so the field order matters.
struct Progress {
    std::int32_t Unlock, UnlockStatus, Unlock1, UnlockStatus1;
};

// Builds the menu and the cargo list over progress that is already saved. The store has to be
// written before the frame at the end of the constructor, since that frame runs the start code
// which reads it and sets the locks.
struct LockedMenu : test::GameWorld {
    explicit LockedMenu(const Progress& p) {
        store->setInt(keys::Unlock, p.Unlock);
        store->setInt(keys::UnlockStatus, p.UnlockStatus);
        store->setInt(keys::Unlock1, p.Unlock1);
        store->setInt(keys::UnlockStatus1, p.UnlockStatus1);
        Object& canvas = object("Canvas");
        menu = &object("Menu").addComponent<MainMenu>();
        menu->ScoreText = Ref<Label>(object("Score", &canvas).addComponent<Label>());
        menu->LevelsPanel = Ref<Object>(object("Levels", &canvas, false));
        for (int i = 0; i < 3; ++i)
            menu->vehicles.push_back(Ref<Object>(object("Truck" + std::to_string(i))));
        for (int i = 0; i < 15; ++i)
            menu->LockImages.push_back(Ref<Object>(object("Lock" + std::to_string(i), &canvas)));
        cargo = &object("Cargo", &canvas).addComponent<unlock>();
        for (int i = 0; i < 11; ++i)
            cargo->Locks.push_back(Ref<Object>(object("CargoLock" + std::to_string(i), &canvas)));
        frames(1);
    }
    // Levels open from the first: the overlays hidden before the first one still shown.
    static int open(const List<Ref<Object>>& locks) {
        // Counts the hidden overlays from the front, then expects all the later ones to be shown,
        // so a gap such as hidden, shown, hidden fails and does not pass as one open level.
        int n = 0;
        while (n < locks.count() && !locks[n]->activeSelf()) ++n;
        for (int i = n; i < locks.count(); ++i) EXPECT_TRUE(locks[i]->activeSelf()) << "lock " << i;
        return n;
    }
    MainMenu* menu;
    unlock* cargo;
};

TEST(MenuLocks, ProgressOpensLevelsInEachModeApart) {
    struct Case {
        const char* what;
        Progress saved;
        std::int32_t status, status1;
        std::optional<std::string> logged;
        int attackOpen, cargoOpen;
    };
    // The status ends as the larger of the two saved values, and status + 1 levels are open, held
    // between 0 and the number of overlays. Saved {4, 2} gives status 4 and 5 open levels; 40
    // opens all 15; -2 opens none. A line is logged only when the attack value raises its status,
    // so cargo progress of 3 over 1 stays silent.
    const Case cases[] = {
        {"fresh install", {0, 0, 0, 0}, 0, 0, std::nullopt, 1, 1},
        {"attack level 4 completed", {4, 2, 0, 0}, 4, 0, "UNlock4", 5, 1},
        {"a lower level replayed", {2, 5, 0, 0}, 5, 0, std::nullopt, 6, 1},
        {"cargo run 3 finished", {0, 0, 3, 1}, 0, 3, std::nullopt, 1, 4},
        {"progress past the last button", {40, 0, 30, 0}, 40, 30, "UNlock40", 15, 11},
        {"negative progress", {-3, -2, -5, -4}, -2, -4, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        LockedMenu m(c.saved);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m.store->getInt(keys::UnlockStatus), c.status);
        EXPECT_EQ(m.store->getInt(keys::UnlockStatus1), c.status1);
        EXPECT_EQ(LockedMenu::open(m.menu->LockImages), c.attackOpen);
        EXPECT_EQ(LockedMenu::open(m.cargo->Locks), c.cargoOpen);
        // This is the first read of the log, so it covers everything since the world was built,
        // including the start frame in the constructor.
        const auto lines = m.lines();
        EXPECT_EQ(lines, c.logged ? std::vector<std::string>{*c.logged} : std::vector<std::string>{});
        // The rest of the menu start ran: the score label shows the balance.
        EXPECT_EQ(m.menu->ScoreText->text, "0");
    }
}

}  // namespace
}  // namespace ic::game
