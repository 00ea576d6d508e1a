/*
 * Publishes four framing numbers by name and does no work per frame; FollowCamera reads them when
 * its framing is on.
 */
#include "game/cameras/chase_view.hpp"

namespace ic::game {

void ChaseView::describe(Describe<ChaseView>& d) {
    d.field("distance", &ChaseView::distance)
        .field("height", &ChaseView::height)
        .field("lookHeight", &ChaseView::lookHeight)
        .field("lookAhead", &ChaseView::lookAhead);
}

IC_REGISTER_COMPONENT(ChaseView);

}  // namespace ic::game
