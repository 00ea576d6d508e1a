/*
 * Switches two objects off on a trigger entry; later entries repeat the same state, and nothing
 * here switches them on again.
 */
#include "game/play/indecator_set_false.hpp"

namespace ic::game {

void IndecatorSetFalse::describe(Describe<IndecatorSetFalse>& d) {
    d.field("Indecator1", &IndecatorSetFalse::Indecator1).field("Indecator2", &IndecatorSetFalse::Indecator2);
}

void IndecatorSetFalse::onTriggerEnter(Object&) {
    Indecator1->setActive(false);
    Indecator2->setActive(false);
}

IC_REGISTER_COMPONENT(IndecatorSetFalse);

}  // namespace ic::game
