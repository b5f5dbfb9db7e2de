/*
 * Converts between local and world space by walking the chain of parents, and edits the hierarchy
 * those walks follow. Only local values are stored, so world getters compose them on demand and
 * world setters convert their argument into the parent's space before storing it. Changes to local
 * values call Moved, which stamps the subtree with the World's current round for systems that keep
 * copies of poses. Reparenting moves the owning pointer between child lists, and can then rebuild
 * the local values from a world pose taken beforehand.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// The list that owns `object`: its parent's children, or the given roots when it has no parent.
// The answer is null for a parentless object outside a World, since no list owns it.
std::vector<std::unique_ptr<GameObject>>* OwnerList(GameObject& object, World* world,
                                                    std::vector<std::unique_ptr<GameObject>>* worldRoots) {
    if (object.parent()) return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&object.parent()->children());
    return world ? worldRoots : nullptr;
}

using transform_detail::kNoTurn;
using transform_detail::kOrigin;
using transform_detail::kUnit;

// Divides axis by axis, answering 0 where the scale is 0 so that a flattened axis yields no
// infinity or NaN. For example, (4, 6, 5) over (2, 0, 1) gives (2, 0, 5).
Vector3 SafeDivide(const Vector3& v, const Vector3& scale) {
    Vector3 result;
    for (int axis = 0; axis < 3; ++axis) result[axis] = scale[axis] == 0.0f ? 0.0f : v[axis] / scale[axis];
    return result;
}

}  // namespace

// An object outside a World has no round to be marked in, so its changes go unmarked.
void Transform::Moved() {
    if (World* world = gameObject().world()) MarkMoved(world->moveRound());
}

void Transform::MarkMoved(uint32_t round) {
    if (_movedInRound == round) return;
    _movedInRound = round;
    for (const auto& child : gameObject()._children) child->transform().MarkMoved(round);
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    if (!p) return _localPosition;
    if (p->isPlainRoot()) return kNoTurn * (kUnit * _localPosition) + kOrigin;
    return p->TransformPoint(_localPosition);
}

void Transform::setPosition(const Vector3& position) {
    const Transform* p = parent();
    if (!p) _localPosition = position;
    // Dividing by the unit scale, as InverseTransformPoint would, changes no value.
    else if (p->isPlainRoot()) _localPosition = glm::inverse(kNoTurn) * (position - kOrigin);
    else _localPosition = p->InverseTransformPoint(position);
    Moved();
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    if (!p) return _localRotation;
    if (p->isPlainRoot()) return kNoTurn * _localRotation;
    return p->rotation() * _localRotation;
}

// Taking the parent's turn off on the left leaves the local part: under a parent turned 90 degrees
// about y, a world turn of 120 about y is stored as 30. Normalizing keeps rounding errors from
// building up over repeated turns.
void Transform::setRotation(const Quaternion& rotation) {
    const Transform* p = parent();
    _localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * rotation : rotation);
    Moved();
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * _localScale : _localScale;
}

// Needs a parent, which is dereferenced unchecked; GetWorldPose handles roots itself.
void Transform::GetWorldPoseUnder(Vector3& position, Quaternion& rotation, Vector3& lossyScale) const {
    // Rotation and scale fold from the root down, the position from here up, in the order the
    // separate getters use. Most objects sit one level below a root: those directly.
    const Transform* p = parent();
    if (!p->parent()) {
        rotation = p->_localRotation * _localRotation;
        lossyScale = p->_localScale * _localScale;
        position = p->_localRotation * (p->_localScale * _localPosition) + p->_localPosition;
        return;
    }
    // The array holds this transform and up to 15 ancestors without allocating. A deeper chain
    // falls back to the three getters, which give the same values in separate walks.
    constexpr int kDeepest = 16;
    const Transform* chain[kDeepest];
    int depth = 0;
    for (const Transform* t = this; t; t = t->parent()) {
        if (depth == kDeepest) {
            position = this->position();
            rotation = this->rotation();
            lossyScale = this->lossyScale();
            return;
        }
        chain[depth++] = t;
    }
    // The chain runs from this transform at index 0 to the root at depth - 1. Floating-point
    // products depend on their grouping, so folding in another order could change the last bits
    // and break the match with rotation() and lossyScale().
    rotation = chain[depth - 1]->_localRotation;
    lossyScale = chain[depth - 1]->_localScale;
    for (int i = depth - 2; i >= 0; --i) {
        rotation = rotation * chain[i]->_localRotation;
        lossyScale = lossyScale * chain[i]->_localScale;
    }
    // Starts at index 1 because the local position is already in the parent's space; each step
    // carries it one level further up, as TransformPoint does.
    position = _localPosition;
    for (int i = 1; i < depth; ++i) {
        const Transform& t = *chain[i];
        position = t._localRotation * (t._localScale * position) + t._localPosition;
    }
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    setPosition(position);
    setRotation(rotation);
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 direction = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (math::SqrMagnitude(direction) < 1e-12f) return;
    setRotation(math::LookRotation(direction, worldUp));
}

void Transform::Rotate(const Vector3& degrees, Space relativeTo) {
    Quaternion turn = math::Euler(degrees);
    // Multiplying on the right turns about the object's own axes and needs no parent; multiplying
    // the world rotation on the left turns about the world's axes, and setRotation then converts
    // the result back to local.
    if (relativeTo == Space::Self) {
        _localRotation = glm::normalize(_localRotation * turn);
        Moved();
    } else {
        setRotation(turn * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self) {
        _localRotation = glm::normalize(_localRotation * math::AngleAxis(degrees, axis));
        Moved();
    } else {
        setRotation(math::AngleAxis(degrees, axis) * rotation());
    }
}

// A Self offset is turned but not scaled, so an object scaled by 2 still moves 1 unit for an
// offset of length 1.
void Transform::Translate(const Vector3& offset, Space relativeTo) {
    setPosition(position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

// Scales first, then turns, then moves. Unlike lossyScale, the full product keeps the skew from
// unevenly scaled, rotated parents.
Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = glm::translate(Matrix4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                    glm::scale(Matrix4(1.0f), _localScale);
    const Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& point) const {
    Vector3 local = _localRotation * (_localScale * point) + _localPosition;
    const Transform* p = parent();
    return p ? p->TransformPoint(local) : local;
}

// Like TransformPoint without the translation: scale changes the vector's length, but position has
// no effect.
Vector3 Transform::TransformVector(const Vector3& vector) const {
    Vector3 local = _localRotation * (_localScale * vector);
    const Transform* p = parent();
    return p ? p->TransformVector(local) : local;
}

// Undoes the outermost ancestor first, then at each level the move, the turn and the scale, the
// reverse of TransformPoint. Under a lone unturned root at x = 10 with scale 2, world x = 14
// becomes (14 - 10) / 2 = 2.
Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    const Transform* p = parent();
    Vector3 inParent = p ? p->InverseTransformPoint(point) : point;
    return SafeDivide(glm::inverse(_localRotation) * (inParent - _localPosition), _localScale);
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return glm::inverse(rotation()) * direction;
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    const Transform* p = parent();
    Vector3 inParent = p ? p->InverseTransformVector(vector) : vector;
    return SafeDivide(glm::inverse(_localRotation) * inParent, _localScale);
}

Transform* Transform::root() const {
    const Transform* current = this;
    while (current->parent()) current = current->parent();
    return const_cast<Transform*>(current);
}

size_t Transform::childCount() const { return gameObject().childCount(); }

Transform* Transform::GetChild(size_t index) const {
    GameObject* child = gameObject().child(index);
    return child ? &child->transform() : nullptr;
}

Transform* Transform::Find(const std::string& path) const {
    GameObject* found = gameObject().FindChild(path);
    return found ? &found->transform() : nullptr;
}

// A transform counts as a child of itself, which is how SetParent also refuses to put an object
// under itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* current = this; current; current = current->parent())
        if (current == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    if (target == self.parent()) return;
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("SetParent: an object cannot become a child of its own descendant", &self);
        return;
    }
    World* world = self.world();
    // Without a World there is no root list to take ownership, so a template's object can only
    // move from one parent to another.
    if (!world && (!self.parent() || !target)) {
        Log::Error("SetParent: a template's root cannot be moved, nor an object made one", &self);
        return;
    }
    // The world pose must be read before the move, while the old parents still define it.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();

    if (world) {
        // The early return above ensures the object is not yet in the destination list, so that
        // list's size is the append index whichever argument is evaluated first.
        world->Attach(world->Detach(self), target, target ? target->childCount() : world->roots().size());
    } else {
        auto* from = OwnerList(self, nullptr, nullptr);
        auto it = std::find_if(from->begin(), from->end(), [&](const auto& owned) { return owned.get() == &self; });
        // Ownership is taken out before the erase; erasing a slot that still owned the object
        // would destroy it.
        std::unique_ptr<GameObject> owned = std::move(*it);
        from->erase(it);
        self.LinkParent(target);
        target->_children.push_back(std::move(owned));
    }

    if (worldPositionStays) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3(1);
        // The local scale is what remains after the new parents' scale: a world scale of 6 under a
        // parent of 3 is stored as 2. An axis on which the parent's scale is 0 is stored as 0, so
        // its former size is lost.
        _localScale = SafeDivide(worldScale, parentScale);
        Moved();
    }
}

size_t Transform::GetSiblingIndex() const {
    GameObject& self = gameObject();
    const auto& siblings = self.parent() ? self.parent()->children()
                                         : (self.world() ? self.world()->roots() : self.children());
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &self) return i;
    return 0;
}

void Transform::SetSiblingIndex(size_t index) {
    GameObject& self = gameObject();
    std::vector<std::unique_ptr<GameObject>>* siblings =
        self.parent() ? &self.parent()->_children : (self.world() ? &self.world()->_roots : nullptr);
    if (!siblings) return;
    auto it = std::find_if(siblings->begin(), siblings->end(), [&](const auto& owned) { return owned.get() == &self; });
    if (it == siblings->end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings->erase(it);
    // The index counts positions after the object has been taken out: in A, B, C, moving A to 1
    // gives B, A, C. Larger values are clamped to the end.
    index = std::min(index, siblings->size());
    siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

// The cast gives the largest size_t, which SetSiblingIndex clamps to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<size_t>(-1)); }

void Transform::DetachChildren() {
    while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

}  // namespace engine
