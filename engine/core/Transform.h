#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

namespace transform_detail {
// A plain root's pose as constants. Under one, the general expressions with the parent's values
// known let the compiler drop each product with 1 and each subtraction of 0 and keep everything
// else (a product with 0, a sum with +0): the results stay the same to the bit, signed zeros
// included. Most moving objects sit right under such a root.
constexpr Quaternion kNoTurn{1, 0, 0, 0};
constexpr Vector3 kUnit{1, 1, 1};
constexpr Vector3 kOrigin{0, 0, 0};
// memcpy rather than std::bit_cast, which the browser build's library lacks; compilers make it one move.
inline bool IsBits(float value, uint32_t bits) {
    uint32_t held;
    std::memcpy(&held, &value, sizeof held);
    return held == bits;
}
}  // namespace transform_detail

enum class Space { World, Self };

/// Position, rotation and scale of a game object relative to its parent, and the hierarchy.
/// World values are computed from the chain of parents when asked.
class Transform : public Component {
public:
    const Vector3& localPosition() const { return _localPosition; }
    void setLocalPosition(const Vector3& position) {
        _localPosition = position;
        Moved();
    }
    const Quaternion& localRotation() const { return _localRotation; }
    void setLocalRotation(const Quaternion& rotation) {
        _localRotation = glm::normalize(rotation);
        Moved();
    }
    const Vector3& localScale() const { return _localScale; }
    void setLocalScale(const Vector3& scale) {
        _localScale = scale;
        Moved();
    }
    Vector3 localEulerAngles() const { return math::EulerAngles(_localRotation); }
    void setLocalEulerAngles(const Vector3& degrees) {
        _localRotation = math::Euler(degrees);
        Moved();
    }

    /// The World's move round (World::moveRound) in which this transform's world pose or scale
    /// last changed: by a change of its own values or an ancestor's, or by moving under another
    /// parent. A system that keeps a copy of world poses reads only those marked in its round.
    uint32_t movedInRound() const { return _movedInRound; }

    Vector3 position() const;
    void setPosition(const Vector3& position);
    Quaternion rotation() const;
    void setRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void setEulerAngles(const Vector3& degrees) { setRotation(math::Euler(degrees)); }
    /// World scale, ignoring the skew that rotated, unevenly scaled parents would add.
    Vector3 lossyScale() const;
    /// position(), rotation() and lossyScale() at once, in one walk up the parents, with the
    /// same results to the last bit.
    void GetWorldPose(Vector3& position, Quaternion& rotation, Vector3& lossyScale) const {
        using namespace transform_detail;
        if (!_parent) {
            position = _localPosition;
            rotation = _localRotation;
            lossyScale = _localScale;
        } else if (_parent->isPlainRoot()) {
            rotation = kNoTurn * _localRotation;
            lossyScale = kUnit * _localScale;
            position = kNoTurn * (kUnit * _localPosition) + kOrigin;
        } else {
            GetWorldPoseUnder(position, rotation, lossyScale);
        }
    }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 forward() const { return rotation() * math::kForward; }
    Vector3 right() const { return rotation() * math::kRight; }
    Vector3 up() const { return rotation() * math::kUp; }
    void setForward(const Vector3& direction) { setRotation(math::LookRotation(direction)); }

    /// Turns so that forward points at `target` and up is as close to `worldUp` as it can be.
    void LookAt(const Vector3& target, const Vector3& worldUp = math::kUp);
    void LookAt(const Transform& target, const Vector3& worldUp = math::kUp) { LookAt(target.position(), worldUp); }
    /// Rotates by Euler angles in degrees, about the object's own axes or the world's.
    void Rotate(const Vector3& degrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void Translate(const Vector3& offset, Space relativeTo = Space::Self);

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const { return rotation() * direction; }
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    Transform* parent() const { return _parent; }
    /// Moves under `parent` (null: the scene root). With worldPositionStays the world pose is
    /// kept; without it the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    size_t childCount() const;
    Transform* GetChild(size_t index) const;
    /// A descendant by a path of names separated by '/', or null.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& ancestor) const;
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

private:
    friend class World;
    friend class GameObject;

    /// Marks this transform and its descendants as moved in the World's current round. Once
    /// marked, a whole subtree is marked, so a second change in the same round stops here.
    void Moved();
    void MarkMoved(uint32_t round);
    /// A root at the origin, unturned and unscaled, to the bit (a level's or a group's root).
    bool isPlainRoot() const {
        using transform_detail::IsBits;
        constexpr uint32_t kOne = 0x3f800000u;
        return !_parent && IsBits(_localPosition.x, 0) && IsBits(_localPosition.y, 0) && IsBits(_localPosition.z, 0) &&
               IsBits(_localRotation.w, kOne) && IsBits(_localRotation.x, 0) && IsBits(_localRotation.y, 0) &&
               IsBits(_localRotation.z, 0) && IsBits(_localScale.x, kOne) && IsBits(_localScale.y, kOne) &&
               IsBits(_localScale.z, kOne);
    }
    /// GetWorldPose below a parent that is not a plain root.
    void GetWorldPoseUnder(Vector3& position, Quaternion& rotation, Vector3& lossyScale) const;

    // The parent's transform, kept by GameObject beside its own parent, so that world poses are
    // read from transforms alone.
    Transform* _parent = nullptr;
    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    uint32_t _movedInRound = 0;
};

}  // namespace engine
