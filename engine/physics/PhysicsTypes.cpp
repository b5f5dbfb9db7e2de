/*
 * Hooks physics into three engine services in one call: the type registry learns the physics
 * types, the template reader gets a lookup from layer name to number, and the content validator
 * gets a check.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/content/ContentValidator.h"
#include "engine/content/TemplateReader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
    TypeRegistry::Register<LayerMask>();
    TypeRegistry::Register<Collider>();
    TypeRegistry::Register<BoxCollider>();
    TypeRegistry::Register<SphereCollider>();
    TypeRegistry::Register<CapsuleCollider>();
    TypeRegistry::Register<Rigidbody>();
    TypeRegistry::Register<CharacterJoint>();
    // Templates may name their layer.
    TemplateReader::SetLayerResolver([](const std::string& name) { return LayerMask::NameToLayer(name); });
    // Keyed by the settings' own content path, so validation reports problems in that file as
    // content errors.
    ContentValidator::Register(PhysicsSettings::kPath, PhysicsSettings::CheckFile);
}

}  // namespace engine
