#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class World;

/// A node of the scene: a name, a tag, a layer, an active flag, components in order (the Transform
/// first) and child objects, which it owns. Objects of a World take part in its lifecycle; objects
/// of a template (no World) only hold data to be copied.
class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    Transform& transform() const { return *_transform; }
    /// The World this object lives in, or null for an object of a template.
    World* world() const { return _world; }

    const std::string& tag() const { return _tag; }
    void setTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void setLayer(int layer) {
        if (layer != _layer && _world) ++s_layerChanges;
        _layer = layer;
    }
    /// Grows whenever an object in a World changes its layer, so that systems that file objects
    /// by layer can tell their filing may be out of date.
    static uint64_t layerChangeCount() { return s_layerChanges; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    /// Activating runs Awake (first time) and OnEnable of the behaviours that become active;
    /// deactivating runs OnDisable and stops their routines.
    void SetActive(bool active);

    /// Adds a component; on an active object of a World its Awake and OnEnable run inside the call.
    /// Null when that Awake removed the object at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        return AddComponent(std::move(component)) ? raw : nullptr;
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    /// This object or a descendant, depth first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object or an ancestor, nearest first; inactive objects only when asked.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    GameObject* parent() const { return _parent; }
    size_t childCount() const { return _children.size(); }
    GameObject* child(size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    /// Appends a built object as the last child. In a World this is SetParent without keeping the
    /// world pose (activation follows); outside one it only builds the tree of a template.
    GameObject* AddChild(std::unique_ptr<GameObject> child);
    /// Takes every child out (outside a World only: building scenes and templates).
    std::vector<std::unique_ptr<GameObject>> ReleaseChildren();
    /// A descendant by a path of names separated by '/', or null.
    GameObject* FindChild(const std::string& path) const;

    /// True from Destroy until the end of the frame, when the object goes.
    bool isDestroyPending() const { return _destroyPending; }

private:
    friend class World;
    friend class Transform;
    friend class Component;

    template <class T, class Visit> bool VisitDepthFirst(bool includeInactive, Visit&& visit) const;
    void RemoveComponentAt(size_t index);
    /// Sets the parent, and the transform's copy of the parent's transform.
    void LinkParent(GameObject* parent);

    Transform* _transform = nullptr;
    World* _world = nullptr;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::string _tag = "Untagged";
    int _layer = 0;
    inline static uint64_t s_layerChanges = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
    bool _persistent = false;  // survives scene loads
    bool _activating = false;  // marked active by an activation walk that has not reached it yet
};

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : _components)
        if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : _components)
        if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
    return found;
}

template <class T, class Visit>
bool GameObject::VisitDepthFirst(bool includeInactive, Visit&& visit) const {
    if (!includeInactive && !_activeInHierarchy) return false;
    for (const auto& component : _components)
        if (auto* typed = dynamic_cast<T*>(component.get()))
            if (visit(typed)) return true;
    for (const auto& child : _children)
        if (child->template VisitDepthFirst<T>(includeInactive, visit)) return true;
    return false;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitDepthFirst<T>(includeInactive, [&](T* component) { found = component; return true; });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    VisitDepthFirst<T>(includeInactive, [&](T* component) { found.push_back(component); return false; });
    return found;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* object = this; object; object = object->_parent) {
        if (!includeInactive && !object->_activeInHierarchy) continue;
        if (T* component = object->GetComponent<T>()) return component;
    }
    return nullptr;
}

}  // namespace engine
