#pragma once

#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace testing_support {

/// Every non-empty text shown in `world`, by the object path of its label ("Canvas/Menu/Label/").
inline std::map<std::string, std::string> VisibleTexts(engine::World& world) {
    std::map<std::string, std::string> texts;
    for (engine::Text* text : world.FindObjectsOfType<engine::Text>()) {
        if (!text->isActiveAndEnabled() || text->text.empty()) continue;
        std::string path;
        for (const engine::GameObject* at = &text->gameObject(); at; at = at->parent()) path = at->name() + "/" + path;
        texts[path] = text->text;
    }
    return texts;
}

}  // namespace testing_support
