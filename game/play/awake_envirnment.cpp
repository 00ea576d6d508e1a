/*
 * Activates one referenced object during creation, which requires GameEnvirnment to be set by
 * then.
 */
#include "game/play/awake_envirnment.hpp"

namespace ic::game {

void AwakeEnvirnment::describe(Describe<AwakeEnvirnment>& d) {
    d.field("GameEnvirnment", &AwakeEnvirnment::GameEnvirnment);
}

void AwakeEnvirnment::onCreate() { GameEnvirnment->setActive(true); }

IC_REGISTER_COMPONENT(AwakeEnvirnment);

}  // namespace ic::game
