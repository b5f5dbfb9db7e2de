/*
 * Builds a ready-made object in the current World: named after its shape, with a collider added
 * first and then a MeshRenderer showing that shape.
 */
#include "engine/render/Primitive.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

const char* ShapeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube: return "Cube";
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Plane: return "Plane";
    }
    // Reached only by a value outside the enum, such as a cast number.
    return "Primitive";
}

}  // namespace

GameObject* CreatePrimitive(PrimitiveType type, GameObject* parent) {
    World* world = World::Current();
    // Without a current World nothing is created, so callers must expect null.
    if (!world) return nullptr;
    GameObject* object = world->CreateGameObject(ShapeName(type), parent);
    switch (type) {
        case PrimitiveType::Cube: object->AddComponent<BoxCollider>(); break;
        // The plane mesh is 10 by 10 and flat, so its box has no height.
        case PrimitiveType::Plane: object->AddComponent<BoxCollider>()->setSize(Vector3(10, 0, 10)); break;
        case PrimitiveType::Sphere: object->AddComponent<SphereCollider>(); break;
        case PrimitiveType::Capsule:
        // A cylinder shares the capsule's collider, so what it collides with differs from what is
        // drawn.
        case PrimitiveType::Cylinder: object->AddComponent<CapsuleCollider>(); break;
    }
    object->AddComponent<MeshRenderer>()->mesh = type;
    return object;
}

}  // namespace engine
