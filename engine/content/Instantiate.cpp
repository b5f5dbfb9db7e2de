/*
 * Copies a tree of objects and places the copy in the current World. CloneObject first copies the
 * whole tree and notes which original became which copy; RemapRefs then points references inside
 * the tree at the copies. Place sets the pose and only then gives the tree to the World, so no
 * copied component wakes with references into the original tree that have a copy to point at.
 */
#include "engine/content/Instantiate.h"

#include <unordered_map>
#include <vector>

#include "engine/content/Template.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using CloneMap = std::unordered_map<const Object*, Object*>;

// A copied component, owned by its new object, with its type kept so that RemapRefs need not look
// it up again.
struct ClonedComponent {
    Component* component;
    const TypeInfo* type;
};

// Calls `visit` on every object reference inside a value, through arrays and records.
template <class Visit>
void VisitRefs(const ValueType& type, void* address, Visit& visit) {
    // Kinds other than these three hold no references to follow, and an array type without element
    // access is skipped.
    switch (type.kind) {
        case ValueKind::ObjectRef: visit(type, address); break;
        case ValueKind::Array:
            if (type.at)
                for (size_t i = 0, n = type.size(address); i < n; ++i) VisitRefs(*type.element, type.at(address, i), visit);
            break;
        case ValueKind::Record:
            if (const TypeInfo* record = type.record())
                for (const FieldInfo* field : record->AllFields()) VisitRefs(*field->type, field->address(address), visit);
            break;
        default: break;
    }
}

// Copies one object and, recursively, its children. `map` and `cloned` are shared by the whole
// recursion, so a reference can later be resolved between any two branches.
std::unique_ptr<GameObject> CloneObject(const GameObject& original, CloneMap& map, std::vector<ClonedComponent>& cloned) {
    auto copy = std::make_unique<GameObject>(original.name());
    copy->setTag(original.tag());
    copy->setLayer(original.layer());
    copy->SetActive(original.activeSelf());
    const Transform& from = original.transform();
    Transform& to = copy->transform();
    to.setLocalPosition(from.localPosition());
    to.setLocalRotation(from.localRotation());
    to.setLocalScale(from.localScale());
    map[&original] = copy.get();
    // The transform has its own entry because references may point at it and the component loop
    // below does not visit it.
    map[&from] = &to;

    const auto& components = original.components();
    // Starts at 1: the new object already has its transform, which was filled above.
    for (size_t i = 1; i < components.size(); ++i) {
        Component& source = *components[i];
        const TypeInfo* type = TypeRegistry::Of(source);
        std::unique_ptr<Component> component = type ? type->CreateComponent() : nullptr;
        if (!component) {
            Log::Error("Cannot copy a component of a type unknown to content (object \"" + original.name() + "\")");
            // Only this component is left out; the rest of the tree is still copied. References to
            // it find no entry in `map` and keep pointing at the original.
            continue;
        }
        // Copied references still point into the original tree until RemapRefs runs.
        type->CopyFields(type->AsInstance(*component), type->AsInstance(source));
        map[&source] = component.get();
        cloned.push_back({component.get(), type});
        Component* added = copy->AddComponent(std::move(component));
        // Only once it sits on its object: switching a behaviour asks the object for its World.
        if (source.isBehaviour())
            static_cast<Behaviour&>(*added).setEnabled(static_cast<Behaviour&>(source).enabled());
    }
    for (const auto& child : original.children()) copy->AddChild(CloneObject(*child, map, cloned));
    return copy;
}

// Needs the finished map, since a component may refer to a child that is cloned after it. A door's
// reference to its own handle moves to the copied handle; one to an object outside the tree is
// kept.
void RemapRefs(const std::vector<ClonedComponent>& cloned, const CloneMap& map) {
    auto remap = [&](const ValueType& type, void* address) {
        Object* target = type.getRef(address);
        if (!target) return;
        auto it = map.find(target);
        if (it != map.end()) type.setRef(address, it->second);
    };
    for (const ClonedComponent& entry : cloned) {
        void* instance = entry.type->AsInstance(*entry.component);
        for (const FieldInfo* field : entry.type->AllFields()) VisitRefs(*field->type, field->address(instance), remap);
    }
}

GameObject* Place(std::unique_ptr<GameObject> copy, const Vector3* position, const Quaternion* rotation,
                  Transform* parent) {
    World* world = World::Current();
    if (!world) {
        Log::Error("Instantiate needs a World");
        // The copy is still owned here, so it is destroyed on return.
        return nullptr;
    }
    // Place before adopting, so that Awake already sees the final pose.
    if (position || rotation) {
        Transform& transform = copy->transform();
        // The given pose is in world space, but a transform stores it relative to its parent.
        // Since world = parent * local, the local rotation is inverse(parent) * wanted: a parent
        // turned 90 degrees and a wanted 90 about the same axis give no local turn.
        if (parent) {
            if (position) transform.setLocalPosition(parent->InverseTransformPoint(*position));
            if (rotation) transform.setLocalRotation(glm::inverse(parent->rotation()) * *rotation);
        } else {
            if (position) transform.setLocalPosition(*position);
            if (rotation) transform.setLocalRotation(*rotation);
        }
    }
    // An Awake may remove its own copy at once (a second singleton): then there is nothing to give.
    Ref<GameObject> placed = copy.get();
    // Ownership passes to the World here, so `copy` is empty afterwards and the result must come
    // from `placed`.
    world->Adopt(std::move(copy), parent ? &parent->gameObject() : nullptr);
    return placed.get();
}

}  // namespace

// Needs no World and leaves the copy with the caller.
std::unique_ptr<GameObject> CloneTree(const GameObject& original) {
    CloneMap map;
    std::vector<ClonedComponent> cloned;
    std::unique_ptr<GameObject> copy = CloneObject(original, map, cloned);
    RemapRefs(cloned, map);
    return copy;
}

// Null position and rotation keep the root's own local pose, which then counts relative to
// `parent` if there is one.
GameObject* Instantiate(const Template& original, Transform* parent) {
    return Place(CloneTree(original.root()), nullptr, nullptr, parent);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return Place(CloneTree(original), nullptr, nullptr, parent);
}

// Position and rotation are in world space even with a parent; the root's scale stays as copied.
GameObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return Place(CloneTree(original.root()), &position, &rotation, parent);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return Place(CloneTree(original), &position, &rotation, parent);
}

}  // namespace engine
