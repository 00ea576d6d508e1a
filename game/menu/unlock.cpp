#include "game/menu/unlock.hpp"

#include "engine/core/engine.hpp"
#include "engine/store/store.hpp"
#include "game/flow/progress.hpp"

namespace ic::game {

void unlock::describe(Describe<unlock>& d) { d.field("Locks", &unlock::Locks); }

void unlock::onStart() {
    Store& s = engine().require<Store>();
    if (s.getInt(keys::UnlockStatus1) < s.getInt(keys::Unlock1))
        s.setInt(keys::UnlockStatus1, s.getInt(keys::Unlock1));
    // Progress past the last level button opens them all and stops there.
    for (int i = 0; i <= s.getInt(keys::UnlockStatus1) && i < Locks.count(); ++i) Locks[i]->setActive(false);
}

IC_REGISTER_COMPONENT(unlock);

}  // namespace ic::game
