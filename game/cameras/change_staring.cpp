/*
 * Flips the shared DriveSettings flags between two states, with a static number remembering which
 * state comes next. Start sets that number to 0 and runs the toggle once, so both flags end up off
 * and the number at 1.
 */
#include "game/cameras/change_staring.hpp"

#include "engine/vehicle/truck_controller.hpp"

namespace ic::game {

std::int32_t ChangeStaring::ChangeControll = 1;

void ChangeStaring::describe(Describe<ChangeStaring>& d) {
    d.staticField("ChangeControll", &ChangeStaring::ChangeControll);
    d.op("StearingOnOff", &ChangeStaring::StearingOnOff);
}

void ChangeStaring::onStart() {
    ChangeControll = 0;
    StearingOnOff();
}

void ChangeStaring::StearingOnOff() {
    if (ChangeControll == 1) {
        DriveSettings::tiltSteering = false;
        DriveSettings::steeringWheel = true;
        ChangeControll = 0;
    } else if (ChangeControll == 0) {
        DriveSettings::tiltSteering = false;
        DriveSettings::steeringWheel = false;
        ChangeControll = 1;
    }
}

IC_REGISTER_COMPONENT(ChangeStaring);

}  // namespace ic::game
