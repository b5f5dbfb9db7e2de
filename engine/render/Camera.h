#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"

namespace engine {

/// A perspective view from its object along its forward (+z) axis, onto the application's
/// Screen (pixels, (0, 0) at the bottom left), shared by every camera. An orthographic one (the
/// level editor's view from above) is drawn so by the renderer; the screen-point conversions
/// below are the perspective view's.
class Camera : public Behaviour {
    ENGINE_REFLECT(Camera, engine::Behaviour)

public:
    float fieldOfView = 60;  ///< vertical, in degrees, between 1 and 179
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    bool orthographic = false;
    float orthographicSize = 5;  ///< an orthographic view's half height, in world units

    /// The first enabled camera on an active object tagged "MainCamera", else the first enabled
    /// one, in the current World; null when there is none.
    static Camera* main();

    /// Screen width over height.
    float aspect() const;

    /// Pixel x, y of a world point and, as z, its distance in front of the camera in world units
    /// (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The world point at pixel x, y and `screen.z` units in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    /// The ray from the near plane through pixel x, y.
    Ray ScreenPointToRay(const Vector2& screen) const;
    Ray ScreenPointToRay(const Vector3& screen) const { return ScreenPointToRay(Vector2(screen)); }

private:
    float TanHalfFov() const;
};

}  // namespace engine
