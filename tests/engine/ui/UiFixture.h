#pragma once

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Screen.h"
#include "tests/support/TestWorld.h"

namespace testing_support {

/// A World with a 1000 × 2000 screen, an event system and one overlay canvas.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        engine::Screen::SetResolution(1000, 2000);
        world.Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = MakeCanvas("Canvas", 0);
    }

    engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
        engine::GameObject* object = world.Create(name);
        object->AddComponent<engine::RectTransform>();
        auto* made = object->AddComponent<engine::Canvas>();
        made->sortingOrder = sortingOrder;
        return made;
    }

    /// An element pinned at its centre `center` (pixels from the parent's lower-left corner) with
    /// the given size, and an Image so that it is hit.
    engine::GameObject* MakeElement(const std::string& name, engine::GameObject* parent, engine::Vector2 center,
                                    engine::Vector2 size, const std::string& tag = "Untagged") {
        engine::GameObject* object = world.Create(name, parent);
        object->setTag(tag);
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->SetAnchoredRect({0, 0}, center, size);
        object->AddComponent<engine::Image>();
        return object;
    }

    /// Down at `at` in one frame, up in the next.
    void Tap(engine::Vector2 at) {
        engine::Input::InjectPointerDown(at);
        world.StepFrame();
        engine::Input::InjectPointerUp(at);
        world.StepFrame();
    }

    TestWorld world;
    engine::Canvas* canvas = nullptr;
};

}  // namespace testing_support
