#pragma once
// A camera: what part of the scene shows, and where on the screen.
//
// Which cameras draw is game state, worked out the same way headless and windowed:
// among the live cameras whose viewport covers the whole screen, the one enabled most
// recently shows; cameras with a smaller viewport (a mini-map) draw over it inside
// their rectangle, lower depth first.

#include <cstdint>
#include <vector>

#include "engine/core/type_registry.hpp"

namespace ic {

class Engine;

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;       // vertical, degrees (perspective)
    float orthographicSize = 10;  // half the view's height, metres (orthographic)
    float nearClip = 0.3f;
    float farClip = 1000;
    // Normalised screen rectangle from the bottom-left corner.
    Vec2 viewportPosition{0, 0};
    Vec2 viewportSize{1, 1};
    // Order among the cameras drawn over the full-screen one: higher draws later.
    float depth = 0;

    static void describe(Describe<Camera>& d);

    void onEnable() override;

    bool fullScreen() const;
    // Rises each time a camera is enabled; the largest is the most recent.
    std::uint64_t activation() const { return activation_; }

    // View and projection for a viewport of the given pixel aspect (width / height).
    glm::mat4 view() const;
    glm::mat4 projection(float aspect) const;

private:
    std::uint64_t activation_ = 0;
};

// The cameras to draw, in order: the full-screen one that shows (if any) first, then
// the smaller viewports by depth (ties: order of enabling).
std::vector<const Camera*> camerasToDraw(const Engine& engine);
// The same order for the cameras of active objects a caller has gathered (the renderer, from
// its own walk over the scene); those not live are left out.
std::vector<const Camera*> camerasToDraw(const std::vector<const Camera*>& found);
// The full-screen camera that shows, or nullptr.
const Camera* shownCamera(const Engine& engine);

}  // namespace ic
