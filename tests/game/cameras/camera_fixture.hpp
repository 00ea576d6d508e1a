#pragma once
// A headless engine with input for the camera components: each frame first turns the
// input events since the last one into touch phases and axes, as the game loop does.

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"

namespace ic::game::test {

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        engine.log().setEcho(false);
        engine.provide(&input);
    }
    ~CameraTest() override { engine.shutdown(); }

    void frames(int n = 1, double seconds = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            input.beginFrame();
            engine.frame(seconds);
        }
    }
    // A camera object (with a Camera) at a pose.
    Object& camera(const char* name, Vec3 position, Vec3 pitchYawRoll, Object* parent = nullptr) {
        Object& o = engine.createObject(name, parent);
        o.addComponent<Camera>();
        o.setPosition(position);
        o.setRotation(fromEuler(pitchYawRoll));
        return o;
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const auto& l : engine.log().lines())
            if (l.find("stopped") != std::string::npos) out.push_back(l);
        return out;
    }

    Engine engine;
    Input input;
};

// Yaw and pitch of an object's world rotation, degrees in (-180, 180].
inline float signedDegrees(float d) { return d > 180 ? d - 360 : d; }

}  // namespace ic::game::test
