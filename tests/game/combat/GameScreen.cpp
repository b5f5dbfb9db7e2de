/*
 * Assembles a canvas, a stretched screen under it, a joystick and three mode buttons in the test
 * world, then returns pointers to the screen and the joystick. The caller's hook runs after the
 * screen gets its rect and before any control exists, so whatever it adds is there when the
 * controls are made.
 */
#include "tests/game/combat/GameScreen.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/Umbrella.h"
#include "game/combat/UmbrellaSwapButton.h"

GameScreen GameScreen::Build(testing_support::TestWorld& test,
                             const std::function<void(engine::GameObject& screen)>& first) {
    engine::GameObject* canvas = test.Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    GameScreen built;
    built.screen = test.Create("GameMenu", canvas);
    built.screen->AddComponent<engine::RectTransform>()->Stretch();
    if (first) first(*built.screen);
    engine::GameObject* stick = test.Create("Joystick", built.screen);
    auto* rect = stick->AddComponent<engine::RectTransform>();
    rect->SetAnchoredRect({0, 0}, {330, 330}, {500, 500});
    stick->AddComponent<engine::Image>();
    built.joystick = stick->AddComponent<engine::Joystick>();
    built.joystick->deadZone = 0.05f;
    struct Mode {
        const char* name;
        UmbrellaMode mode;
        float height;
    };
    // The heights step by 210 while the buttons are 190 tall, which leaves a gap of 20 between
    // neighbours in the column.
    for (Mode mode : {Mode{"bSword", UmbrellaMode::Sword, 250}, Mode{"bShield", UmbrellaMode::Shield, 460},
                      Mode{"bGlider", UmbrellaMode::Glider, 670}}) {
        engine::GameObject* object = test.Create(mode.name, built.screen);
        // Held inactive while it is put together, so that the swap component wakes with its button
        // and mode already set.
        object->SetActive(false);
        object->AddComponent<engine::RectTransform>()->SetAnchoredRect({1, 0}, {-150, mode.height}, {190, 190});
        object->AddComponent<engine::Image>();
        auto* swap = object->AddComponent<UmbrellaSwapButton>();
        swap->button = object->AddComponent<engine::Button>();
        swap->umbrellaMode = mode.mode;
        object->SetActive(true);
    }
    return built;
}
