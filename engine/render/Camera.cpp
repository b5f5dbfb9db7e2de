/*
 * Projects world points to pixels and pixels back to world points or rays, for a perspective view
 * placed by the object's position and rotation. Both directions share TanHalfFov and aspect, so
 * they invert each other for points off the camera's own plane. The static lookup picks which
 * camera in the current World counts as the main one.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

void Camera::Reflect(TypeBuilder<Camera>& type) {
    type.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main() {
    World* world = World::Current();
    if (!world) return nullptr;
    Camera* first = nullptr;
    for (Camera* camera : world->FindObjectsOfType<Camera>()) {
        if (!camera->enabled()) continue;
        if (camera->CompareTag("MainCamera")) return camera;
        // Remembered only as a fallback; the search goes on, since a tagged camera may come later.
        if (!first) first = camera;
    }
    return first;
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

float Camera::TanHalfFov() const {
    // The clamp keeps the half angle below 90 degrees, where the tangent has no finite value.
    return std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * math::kDeg2Rad);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Transform& t = transform();
    Vector3 local = glm::inverse(t.rotation()) * (world - t.position());
    // A point level with the camera has no projection, and dividing by its depth would fail.
    if (local.z == 0) return Vector3(0, 0, 0);
    float tanHalf = TanHalfFov();
    float x = local.x / (local.z * tanHalf * aspect());
    // With a 90 degree view the tangent is 1, so a point 5 up and 10 ahead gives 0.5, which is
    // pixel 450 of 600.
    float y = local.y / (local.z * tanHalf);
    return Vector3((x + 1) * 0.5f * static_cast<float>(Screen::width()), (y + 1) * 0.5f * static_cast<float>(Screen::height()),
                   local.z);
}

namespace {

/// The direction in camera space through a pixel, with z = 1.
Vector3 ViewDirection(const Vector2& screen, float tanHalf, float aspect) {
    float x = screen.x / static_cast<float>(Screen::width()) * 2 - 1;
    float y = screen.y / static_cast<float>(Screen::height()) * 2 - 1;
    return Vector3(x * tanHalf * aspect, y * tanHalf, 1);
}

}  // namespace

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Transform& t = transform();
    // The view direction has z = 1, so scaling by screen.z gives a depth along forward, not a
    // distance along the slanted ray.
    return t.position() + t.rotation() * (ViewDirection(Vector2(screen), TanHalfFov(), aspect()) * screen.z);
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    const Transform& t = transform();
    Vector3 view = ViewDirection(screen, TanHalfFov(), aspect());
    Ray ray;
    // Uses the direction before it is normalized, so that the origin lies on the flat near plane.
    ray.origin = t.position() + t.rotation() * (view * nearClipPlane);
    ray.direction = math::Normalize(t.rotation() * view);
    return ray;
}

}  // namespace engine
