/*
 * Defines the base of everything attached to a game object, and lets a component query its
 * object's other components directly. The component holds a plain back pointer, while the game
 * object owns it through a unique_ptr. The query templates are declared in the class and defined
 * below it, once GameObject.h has made GameObject a complete type.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class TypeInfo;

/// A part of a game object. Owned by its game object; destroyed with it.
class Component : public Object {
public:
    ~Component() override;

    // Valid only once attached: a component's own constructor runs before the pointer is set.
    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    const std::string& name() const override;
    void setName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// The reflected type of this component, once the content layer has registered it.
    const TypeInfo* typeInfo() const { return _typeInfo; }

    /// True for Behaviours, which the World schedules.
    virtual bool isBehaviour() const { return false; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class TypeInfo;
    // Set by GameObject's constructor for the Transform and by AddComponent for the rest; not
    // owned.
    GameObject* _gameObject = nullptr;
    const TypeInfo* _typeInfo = nullptr;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

// Returns the first match in component order, which may be this component itself.
template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return _gameObject->GetComponents<T>(); }
// Without includeInactive, an inactive object ends the search of its whole branch, so starting on
// one finds nothing.
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
// Here an inactive object is only skipped, and the climb goes on to its ancestors.
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject->GetComponentInParent<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
