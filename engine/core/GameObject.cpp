/*
 * Builds and edits the object tree, both for templates and for objects living in a World. Each
 * parent owns its children through unique pointers, while the links back up are plain pointers
 * that LinkParent keeps in step on the object and its transform. When a World is set, activation,
 * added components and adopted children are handed to it, so lifecycle steps run there; without
 * one, only the data here changes.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

// The Transform takes index 0 here, which RemoveComponentAt relies on when it refuses that index.
GameObject::GameObject(std::string name) {
    _name = std::move(name);
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = this;
    _transform = transform.get();
    _components.push_back(std::move(transform));
}

void GameObject::LinkParent(GameObject* parent) {
    _parent = parent;
    _transform->_parent = parent ? parent->_transform : nullptr;
}

GameObject::~GameObject() {
    // Children first, then components last to first, so nothing sees a half-gone parent.
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // Under an inactive parent, only _activeSelf changes: the object stays inactive in the
    // hierarchy, so the World is not told.
    bool parentActive = !_parent || _parent->_activeInHierarchy;
    bool nowActive = active && parentActive;
    if (nowActive == _activeInHierarchy) return;
    if (!_world) {
        _activeInHierarchy = nowActive;  // template objects only keep the flag
        return;
    }
    if (nowActive) _world->OnActivated(*this);
    else _world->OnDeactivated(*this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    // The Ref is taken before the World runs game code, which may destroy the component; a plain
    // pointer would then dangle on return.
    Ref<Component> added = component.get();
    added->_gameObject = this;
    _components.push_back(std::move(component));
    if (_world) _world->OnComponentAdded(*this, *added);
    return added.get();  // null when its Awake removed the object
}

void GameObject::RemoveComponentAt(size_t index) {
    if (index == 0 || index >= _components.size()) return;  // the Transform stays
    _components.erase(_components.begin() + static_cast<std::ptrdiff_t>(index));
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    if (_world) return _world->Adopt(std::move(child), this);
    raw->LinkParent(this);
    _children.push_back(std::move(child));
    return raw;
}

std::vector<std::unique_ptr<GameObject>> GameObject::ReleaseChildren() {
    // In a World the children stay where they are and the result is empty.
    if (_world) return {};
    std::vector<std::unique_ptr<GameObject>> children;
    children.swap(_children);
    for (auto& child : children) child->LinkParent(nullptr);
    return children;
}

// Takes the first child with a matching name at each level and never backtracks. For "A/B", the
// first pass finds A and moves start to 2, the second finds B and stops.
GameObject* GameObject::FindChild(const std::string& path) const {
    const GameObject* current = this;
    size_t start = 0;
    while (current && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->name() == part) {
                next = child.get();
                break;
            }
        }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(current);
}

}  // namespace engine
