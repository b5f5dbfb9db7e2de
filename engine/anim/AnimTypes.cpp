/*
 * Connects animation to the content system: controller records and the Animator component join the
 * reflected types, and .json assets requested as an AnimatorController go through
 * AnimatorController::Load.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeInfo.h"

namespace engine {

void RegisterAnimTypes() {
    RegisterAnimatorControllerRecords();
    TypeRegistry::Register<Animator>();
    Resources::RegisterLoader<AnimatorController>({".json"}, [](const AssetSource& source) {
        return AnimatorController::Load(source.path, source.file.string());
    });
}

}  // namespace engine
