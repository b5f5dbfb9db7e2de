/*
 * Casts the mouse position through the current event system and looks for one hit whose tag
 * differs from the ignored one.
 */
#include "game/player/CustomPointerCheck.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"

bool CustomPointerCheck::IsPointerOverNonIgnoredGameObject(const std::string& ignoreTag) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return false;
    for (const engine::RaycastResult& hit : events->RaycastAll(engine::Input::mousePosition()))
        if (hit.gameObject && !hit.gameObject->CompareTag(ignoreTag)) return true;
    return false;
}
