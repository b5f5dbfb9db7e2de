/*
 * Gives each object a number and a lazily made, reference-counted anchor that tells weak
 * references when the object is gone.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
uint64_t nextInstanceId = 1;
}

Object::Object() : _instanceId(nextInstanceId++) {}

Object::~Object() {
    if (!_anchor) return;
    _anchor->object = nullptr;
    ReleaseAnchor(_anchor);  // the object's own hold
}

ObjectAnchor* Object::anchor() const {
    // The count starts at 1 for the object itself.
    if (!_anchor) _anchor = new ObjectAnchor{const_cast<Object*>(this), 1};
    return _anchor;
}

void ReleaseAnchor(ObjectAnchor* anchor) {
    if (anchor && --anchor->refs == 0) delete anchor;
}

}  // namespace engine
