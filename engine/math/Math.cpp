/*
 * Supplies vector, quaternion, angle and scalar maths as free functions that keep no state;
 * SmoothDamp carries its velocity in a reference owned by the caller. Angles enter and leave in
 * degrees and become radians just around the trigonometric and glm calls. Builders that need a
 * direction pass it through Normalize and compare the result with exact zero to fall back to the
 * identity. DeltaAngle rests on Repeat, and the clamped interpolations on Clamp01, so a change to
 * either helper spreads.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

namespace engine::math {
namespace {

float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // Adding 360 to a tiny negative such as -1e-9 rounds to exactly 360, which this brings back to
    // 0.
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}

// Element at (row, column) of a rotation matrix; glm stores columns.
float At(const glm::mat3& m, int row, int column) { return m[column][row]; }

}  // namespace

Quaternion Euler(const Vector3& degrees) {
    Quaternion qx = glm::angleAxis(degrees.x * kDeg2Rad, kRight);
    Quaternion qy = glm::angleAxis(degrees.y * kDeg2Rad, kUp);
    Quaternion qz = glm::angleAxis(degrees.z * kDeg2Rad, kForward);
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& rotation) {
    // The matrix is Ry(y) * Rx(x) * Rz(z): its (1,2) element is -sin(x).
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    float sinX = std::clamp(-At(m, 1, 2), -1.0f, 1.0f);
    // asin yields -90..90, so a pitch beyond that returns as an equivalent triple: Euler(100, 0,
    // 0) reads back as (80, 180, 180).
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(At(m, 0, 2), At(m, 2, 2));
        z = std::atan2(At(m, 1, 0), At(m, 1, 1));
    } else {  // gimbal lock: put the whole turn into y
        // With x at 90 the matrix depends on y - z alone, so Euler(90, 50, 20) reads back as (90,
        // 30, 0).
        y = std::atan2(-At(m, 2, 0), At(m, 0, 0));
        z = 0;
    }
    return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 unit = Normalize(axis);
    if (unit == Vector3(0)) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, unit);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalize(forward);
    if (f == Vector3(0)) return Identity();
    Vector3 r = glm::cross(up, f);
    // Also catches a zero `up`. The substitute axis is chosen away from `f`, so the second cross
    // product cannot vanish and normalising it is sound.
    if (SqrMagnitude(r) < 1e-12f) {
        // Looking along `up`: any perpendicular will do; keep it stable.
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Normalize(from), b = Normalize(to);
    // glm::rotation expects unit vectors, so a direction too short to normalise must not reach it.
    if (a == Vector3(0) || b == Vector3(0)) return Identity();
    return glm::rotation(a, b);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the abs; the min keeps rounding from pushing acos
    // outside its domain.
    float dot = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Rotations within about 0.16 degrees count as equal, which makes RotateTowards finish on `to`
    // exactly.
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * kRad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The step becomes a fraction of the whole angle: 30 degrees out of 90 gives t = 1/3.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

float Magnitude(const Vector3& v) { return std::sqrt(SqrMagnitude(v)); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }

Vector3 Normalize(const Vector3& v) {
    float magnitude = Magnitude(v);
    return magnitude > kNormalizeEpsilon ? v / magnitude : Vector3(0);
}

Vector2 Normalize(const Vector2& v) {
    float magnitude = std::sqrt(glm::dot(v, v));
    return magnitude > kNormalizeEpsilon ? v / magnitude : Vector2(0);
}

float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }

float Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denominator < 1e-15f) return 0.0f;
    float dot = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float unsignedAngle = Angle(from, to);
    // Turning from kForward to kRight about kUp gives +90. Parallel or opposite vectors have a
    // zero cross product and take the positive sign.
    float sign = glm::dot(axis, glm::cross(from, to)) < 0 ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    float sqr = SqrMagnitude(normal);
    if (sqr < 1e-15f) return v;
    // Dividing by the squared length lets `normal` have any length; Reflect has no such division
    // and needs a unit normal.
    return v - normal * (glm::dot(v, normal) / sqr);
}

Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - 2.0f * glm::dot(normal, direction) * normal;
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sqr = SqrMagnitude(v);
    if (sqr <= maxLength * maxLength) return v;
    return v / std::sqrt(sqr) * maxLength;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 delta = target - current;
    float distance = Magnitude(delta);
    if (distance <= maxDistanceDelta || distance == 0.0f) return target;
    return current + delta / distance * maxDistanceDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    // Works for a descending range too: a = 10, b = 0, value = 2.5 gives 0.75.
    return a == b ? 0.0f : Clamp01((value - a) / (b - a));
}

float Clamp(float value, float min, float max) { return std::min(std::max(value, min), max); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// floor rounds downwards, so negatives wrap up: -30 with length 360 gives 330. The Clamp absorbs
// rounding at the ends; `length` must not be zero.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 4 is one past the peak and gives 3 - |4 - 3| = 2.
    return length - std::abs(t - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 350 to 10 gives 20 and from 10 to 350 gives -20; exactly half a turn stays +180.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Polynomial approximation of exp(-x), which stays between 0 and 1 for any non-negative time
    // step.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    // Limiting the distance to a nearer, temporary target is what enforces maxSpeed; the real one
    // is kept for the overshoot test.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // `output` already equals the target here, so velocity becomes 0; the test avoids 0/0 on a
        // zero time step.
        velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : 0.0f;
    }
    return output;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime, float maxSpeed) {
    Vector3 result;
    // Each axis is damped alone, so maxSpeed bounds each component rather than the length of the
    // motion.
    for (int axis = 0; axis < 3; ++axis)
        result[axis] = SmoothDamp(current[axis], target[axis], velocity[axis], smoothTime, deltaTime, maxSpeed);
    return result;
}

bool Approximately(float a, float b) {
    // The tolerance is relative for large values, about 0.001 near 1000, with a fixed floor so
    // that numbers near zero can still match.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.1920929e-7f * 8.0f);
}

Color LerpColor(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine::math
