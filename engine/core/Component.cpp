/*
 * Forwards a component's name, tag and transform to its game object; only the name works without
 * one, from the component's own _name.
 */
#include "engine/core/Component.h"

#include "engine/core/Transform.h"

namespace engine {

Component::~Component() = default;

// Needs an attached component, since _gameObject is dereferenced unchecked.
Transform& Component::transform() const { return _gameObject->transform(); }
const std::string& Component::name() const { return _gameObject ? _gameObject->name() : _name; }
void Component::setName(std::string name) {
    if (_gameObject) _gameObject->setName(std::move(name));
    else _name = std::move(name);
}
const std::string& Component::tag() const { return _gameObject->tag(); }
bool Component::CompareTag(const std::string& tag) const { return _gameObject->CompareTag(tag); }

}  // namespace engine
