/*
 * Draws an arc from a closed door to each input that is still off. Start creates one line renderer
 * per input slot, and LateUpdate then refills or empties each line from the current positions and
 * states. The renderers and the door's input list are matched by index, so they must keep the same
 * order.
 */
#include "game/level/DoorInputLines.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "game/level/Door.h"
#include "game/level/InputMechanism.h"

void DoorInputLines::Reflect(engine::TypeBuilder<DoorInputLines>& type) {
    type.Field("color", &DoorInputLines::color)
        .Field("width", &DoorInputLines::width, engine::NotNegative())
        .Field("doorHeight", &DoorInputLines::doorHeight, engine::NotNegative())
        .Field("inputHeight", &DoorInputLines::inputHeight, engine::NotNegative())
        .Field("rise", &DoorInputLines::rise, engine::NotNegative());
}

void DoorInputLines::Start() {
    _door = GetComponent<Door>();
    if (!_door) return;
    for (size_t index = 0; index < _door->inputsMechanismArray.size(); ++index) {
        // A holder is made for an empty slot too; skipping it would shift the later lines onto the
        // wrong inputs.
        engine::GameObject* holder = gameObject().world()->CreateGameObject("InputLine", &gameObject());
        auto* line = holder->AddComponent<engine::LineRenderer>();
        // Width and colour are copied once here, so later changes to the fields don't reach the
        // lines.
        line->startWidth = line->endWidth = width;
        line->startColor = line->endColor = color;
        _lines.push_back(line);
    }
}

void DoorInputLines::LateUpdate() {
    if (!_door) return;
    constexpr int kPoints = 12;
    const bool open = _door->_currentState;
    const engine::Vector3 from = transform().position() + engine::Vector3(0, doorHeight, 0);
    for (size_t index = 0; index < _lines.size(); ++index) {
        engine::LineRenderer* line = _lines[index].get();
        if (!line) continue;
        InputMechanism* input = _door->inputsMechanismArray[index].get();
        if (open || !input || input->state()) {
            // Emptying the line hides it but keeps the renderer, so the arc can come back when the
            // door closes or the input goes off.
            line->setPositionCount(0);
            continue;
        }
        const engine::Vector3 to = input->transform().position() + engine::Vector3(0, inputHeight, 0);
        line->setPositionCount(kPoints);
        for (int point = 0; point < kPoints; ++point) {
            // Dividing by 11 rather than 12 makes the last point land exactly on the input: t runs
            // from 0 to 1 inclusive.
            const float t = static_cast<float>(point) / (kPoints - 1);
            // The term 4t(1 - t) is 0 at both ends and 1 at the middle. With rise 1.5, t = 0.25
            // lifts the point by 1.125 and t = 0.5 would lift it by the full 1.5.
            line->SetPosition(point, from + (to - from) * t + engine::Vector3(0, rise * 4 * t * (1 - t), 0));
        }
    }
}
