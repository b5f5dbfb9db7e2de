#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  ///< glm's constructor takes (w, x, y, z)
using Matrix4 = glm::mat4;

/// An RGBA colour, each channel in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

/// Engine conventions: y is up, z is forward, x is right; angles in degrees at the API.
namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
/// Below this magnitude a vector normalises to zero.
inline constexpr float kNormalizeEpsilon = 0.00001f;

inline const Vector3 kForward{0, 0, 1};
inline const Vector3 kUp{0, 1, 0};
inline const Vector3 kRight{1, 0, 0};

inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

/// Rotation by Euler angles in degrees: z first, then x, then y (so yaw about the world up last).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
/// Euler angles in degrees, each in [0, 360), the inverse of Euler.
Vector3 EulerAngles(const Quaternion& rotation);
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Rotation whose forward is `forward` and whose up is as close to `up` as it can be;
/// identity for a zero forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
/// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
/// Unit vector, or zero when the magnitude is at most kNormalizeEpsilon.
Vector3 Normalize(const Vector3& v);
Vector2 Normalize(const Vector2& v);
float Distance(const Vector3& a, const Vector3& b);
/// Angle in degrees between two directions, 0..180.
float Angle(const Vector3& from, const Vector3& to);
/// Signed angle in degrees from `from` to `to` about `axis`.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal);
Vector3 Reflect(const Vector3& direction, const Vector3& normal);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
float MoveTowards(float current, float target, float maxDelta);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  ///< t clamped to 0..1
float Lerp(float a, float b, float t);                      ///< t clamped to 0..1
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);
float Clamp(float value, float min, float max);
float Clamp01(float value);
float DeltaAngle(float current, float target);  ///< shortest difference in degrees, -180..180
float LerpAngle(float a, float b, float t);
float Repeat(float t, float length);
float PingPong(float t, float length);
float SmoothStep(float from, float to, float t);
/// Critically damped spring towards target; velocity is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed = 1e30f);
bool Approximately(float a, float b);

Color LerpColor(const Color& a, const Color& b, float t);

}  // namespace math
}  // namespace engine
