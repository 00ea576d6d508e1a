/*
 * Keeps a rectangle from scene data in the touch layer while the component is enabled. Enabling
 * copies the fields into a layer area, and disabling removes that area again. Field changes made
 * in between reach the layer only when the component is next enabled.
 */
#include "engine/input/touch_area.hpp"

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/input/touch_layer.hpp"

namespace ic {

IC_REGISTER_COMPONENT(TouchArea);

void TouchArea::describe(Describe<TouchArea>& d) {
    d.field("Name", &TouchArea::Name)
        .field("Min", &TouchArea::Min)
        .field("Max", &TouchArea::Max)
        .field("XAxis", &TouchArea::XAxis)
        .field("YAxis", &TouchArea::YAxis)
        .field("ZoomAxis", &TouchArea::ZoomAxis)
        .field("Sensitivity", &TouchArea::Sensitivity)
        .field("ZoomSensitivity", &TouchArea::ZoomSensitivity)
        .field("TapKey", &TouchArea::TapKey)
        .field("Stick", &TouchArea::Stick);
}

void TouchArea::onEnable() {
    Input* input = engine().service<Input>();
    if (!input) return;
    // A refused rectangle leaves registered_ empty, so onDisable() then removes nothing.
    if (Min.x >= Max.x || Min.y >= Max.y) {
        log().error("TouchArea on '" + object().path() + "': Min must lie below and left of Max");
        return;
    }
    TouchLayer::Area a;
    a.name = Name.empty() ? object().path() : Name;
    a.min = Min;
    a.max = Max;
    a.xAxis = XAxis;
    a.yAxis = YAxis;
    a.zoomAxis = ZoomAxis;
    a.sensitivity = Sensitivity;
    a.zoomSensitivity = ZoomSensitivity;
    a.tapKey = TapKey;
    a.stick = Stick;
    // Remembered because Name or the object's path may have changed by onDisable(). It is copied
    // before the area is moved away.
    registered_ = a.name;
    input->touchLayer().addArea(std::move(a));
}

void TouchArea::onDisable() {
    if (Input* input = engine().service<Input>(); input && !registered_.empty())
        input->touchLayer().removeArea(registered_);
    registered_.clear();
}

}  // namespace ic
