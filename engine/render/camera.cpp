/*
 * Chooses which cameras draw and in what order, and builds their matrices. Enabling a camera
 * stamps it from a counter shared by all cameras; the stamps later pick the full-screen camera and
 * break ties between overlays. The engine overload of camerasToDraw gathers cameras from active
 * objects and passes them to the list overload, which does the choosing, and shownCamera reads the
 * front of that result.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.hpp"

namespace ic {

namespace {
// Counts enables over the whole run: order is all that matters.
std::uint64_t activations = 0;
}  // namespace

void Camera::describe(Describe<Camera>& d) {
    d.field("orthographic", &Camera::orthographic).field("fieldOfView", &Camera::fieldOfView);
    d.field("orthographicSize", &Camera::orthographicSize).field("nearClip", &Camera::nearClip);
    d.field("farClip", &Camera::farClip).field("viewportPosition", &Camera::viewportPosition);
    d.field("viewportSize", &Camera::viewportSize).field("depth", &Camera::depth);
}

void Camera::onEnable() { activation_ = ++activations; }

bool Camera::fullScreen() const {
    // The slack absorbs rounding in the sums: a width of 0.99995 from x = 0 still covers the
    // screen, 0.9998 makes an overlay.
    constexpr float kSlack = 1e-4f;
    return viewportPosition.x <= kSlack && viewportPosition.y <= kSlack &&
           viewportPosition.x + viewportSize.x >= 1 - kSlack &&
           viewportPosition.y + viewportSize.y >= 1 - kSlack;
}

glm::mat4 Camera::view() const {
    const Vec3 eye = object().position();
    const Quat rotation = object().rotation();
    // Up turns with the camera, which keeps roll and avoids an up parallel to the view when
    // looking straight down.
    return glm::lookAtLH(eye, eye + rotation * kForward, rotation * kUp);
}

glm::mat4 Camera::projection(float aspect) const {
    const float nearZ = std::max(nearClip, 1e-3f);
    // Keeps the depth range from being empty: near 0.3 with far 0 gives far 0.301.
    const float farZ = std::max(farClip, nearZ + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearZ, farZ);
    }
    // At 0 or 180 degrees the tangent of the half angle would break the matrix.
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, nearZ, farZ);
}

std::vector<const Camera*> camerasToDraw(const Engine& engine) {
    std::vector<const Camera*> found;
    engine.forEachObject([&](Object& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (const auto* camera = dynamic_cast<const Camera*>(c.get())) found.push_back(camera);
    });
    return camerasToDraw(found);
}

std::vector<const Camera*> camerasToDraw(const std::vector<const Camera*>& found) {
    const Camera* shown = nullptr;
    std::vector<const Camera*> overlays;
    for (const Camera* camera : found) {
        if (!camera->live()) continue;
        if (!camera->fullScreen())
            overlays.push_back(camera);
        else if (!shown || camera->activation() > shown->activation())
            shown = camera;
    }
    std::stable_sort(overlays.begin(), overlays.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->activation() < b->activation();
    });
    std::vector<const Camera*> out;
    if (shown) out.push_back(shown);
    out.insert(out.end(), overlays.begin(), overlays.end());
    return out;
}

const Camera* shownCamera(const Engine& engine) {
    const auto cameras = camerasToDraw(engine);
    // With no full-screen camera live, the front is an overlay, hence the second test.
    return !cameras.empty() && cameras.front()->fullScreen() ? cameras.front() : nullptr;
}

IC_REGISTER_COMPONENT(Camera);

}  // namespace ic
