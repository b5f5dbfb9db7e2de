#pragma once

#include <memory>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/assembly/ModuleTypes.h"
#include "platform/services/Services.h"

/// The shipped game scene booted in this process on the simulated phone services, stepped by a
/// manual clock at 60 frames a second. The benchmark target defines PARASOL_CONTENT_DIR.
struct ShippedGame {
    std::unique_ptr<platform::Services> services = platform::Services::ForTests();
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    std::unique_ptr<engine::World> world;

    /// Quiet logs, the module types and the shipped content, once a process (cheap after that, so
    /// a timed boot may include it).
    static void Prepare() {
        static bool prepared = false;
        if (prepared) return;
        prepared = true;
        engine::Log::SetConsoleEnabled(false);
        RegisterModuleTypes();
        engine::Resources::SetRoot(PARASOL_CONTENT_DIR);
    }

    ShippedGame() {
        Prepare();
        world = std::make_unique<engine::World>(clock);
        engine::Application::Boot(*world, "Scenes/Game");
    }
    ~ShippedGame() {
        engine::Application::Quit(*world);
        world.reset();
    }
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock->Advance(1.0 / 60.0);
            world->Frame();
        }
    }
    /// Presses every button of that name in the scene, as a tap on it would.
    void Press(const std::string& buttonName) {
        for (engine::Button* button : world->FindObjectsOfType<engine::Button>())
            if (button->gameObject().name() == buttonName) button->Press();
    }
};
