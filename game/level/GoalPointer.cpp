/*
 * Places an arrow chip at the screen's edge when the goal is out of view during play. Each
 * LateUpdate projects the goal to pixels, has EdgePoint decide whether and where the chip stands,
 * then converts that point to canvas units and picks the nearest of eight pictures. The goal is
 * cached per map, so the search through the map's children isn't repeated each frame.
 */
#include "game/level/GoalPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/level/LevelEnd.h"

void GoalPointer::Reflect(engine::TypeBuilder<GoalPointer>& type) {
    type.Field("chip", &GoalPointer::chip)
        .Field("arrow", &GoalPointer::arrow)
        .Field("arrowSprites", &GoalPointer::arrowSprites)
        .Field("margin", &GoalPointer::margin, engine::NotNegative())
        .Field("bottomMargin", &GoalPointer::bottomMargin, engine::NotNegative());
}

void GoalPointer::Awake() {
    VNBehaviour::Awake();
    // Pictures are stored by direction number, which LateUpdate uses as the index; the list must
    // hold all eight, even if one failed to load.
    for (int direction = 0; direction < 8; ++direction)
        _arrows.push_back(engine::Resources::Load<engine::Sprite>(arrowSprites + std::to_string(direction)));
}

bool GoalPointer::EdgePoint(const engine::Vector3& screenPoint, const engine::Rect& safe, engine::Vector2& edge) {
    const engine::Vector2 centre = safe.center();
    engine::Vector2 toward = engine::Vector2(screenPoint.x, screenPoint.y) - centre;
    const engine::Vector2 half(safe.width * 0.5f, safe.height * 0.5f);
    // On a screen too small for the margins no area is left, and the chip stays hidden.
    if (half.x <= 0 || half.y <= 0) return false;
    if (screenPoint.z > 0 && std::abs(toward.x) <= half.x && std::abs(toward.y) <= half.y) return false;
    // Behind the camera the projection is mirrored through the centre.
    if (screenPoint.z <= 0) toward = -toward;
    // A goal almost exactly on the centre line has no usable direction, so the chip goes to the
    // bottom edge.
    if (std::abs(toward.x) < 1e-4f && std::abs(toward.y) < 1e-4f) toward = engine::Vector2(0, -1);
    // The smaller ratio is the edge met first. With half sizes 400 and 600 and a goal at (800,
    // 300) from the centre, the ratios are 0.5 and 2, so the chip stands at (400, 150). The 1e-4
    // floor avoids dividing by zero.
    const float stretch = std::min(half.x / std::max(std::abs(toward.x), 1e-4f), half.y / std::max(std::abs(toward.y), 1e-4f));
    edge = centre + toward * stretch;
    return true;
}

LevelEnd* GoalPointer::Goal() {
    Game* game = gameObject().world()->Find<Game>();
    Map* map = game ? game->map() : nullptr;
    // A changed map triggers a new search; a map without a LevelEnd stores null and isn't searched
    // again.
    if (map != _map.get()) {
        _map = map;
        _goal = map ? map->GetComponentInChildren<LevelEnd>() : nullptr;
    }
    return _goal.get();
}

void GoalPointer::LateUpdate() {
    if (!chip) return;
    Game* game = gameObject().world()->Find<Game>();
    LevelEnd* goal = Goal();
    engine::Camera* camera = engine::Camera::main();
    engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    const float scale = canvas && canvas->scaleFactor > 0 ? canvas->scaleFactor : 1;
    const float width = static_cast<float>(engine::Screen::width()), height = static_cast<float>(engine::Screen::height());
    // Margins are in canvas units and the screen in pixels. At scale 1, a 1080 x 1920 screen with
    // the default margins leaves 860 x 1550 pixels, starting at (110, 260).
    const engine::Rect safe{margin * scale, bottomMargin * scale, width - 2 * margin * scale,
                            height - (margin + bottomMargin) * scale};
    engine::Vector2 edge;
    // The tests run left to right, so the camera and goal are used only when present, and edge is
    // filled whenever shown is true.
    const bool shown = game && game->state() == States::Playing && goal && camera &&
                       EdgePoint(camera->WorldToScreenPoint(goal->transform().position() + engine::Vector3(0, 1, 0)), safe, edge);
    if (chip->gameObject().activeSelf() != shown) chip->gameObject().SetActive(shown);
    if (!shown) return;
    // Anchored to the lower left corner, the chip's position can be given as the pixel point
    // divided by the canvas scale.
    chip->anchorMin = chip->anchorMax = engine::Vector2(0, 0);
    chip->anchoredPosition = edge / scale;
    const engine::Vector2 away = edge - safe.center();
    const float turns = std::atan2(away.y, away.x) / 6.2831853f;
    // Eighths of a turn are rounded and wrapped into 0..7. Straight down is -0.25 turns, which
    // gives -2 and then 6; left is 0.5 turns, which gives 4.
    const int direction = (static_cast<int>(std::lround(turns * 8)) % 8 + 8) % 8;
    if (arrow && _arrows[direction]) arrow->sprite = _arrows[direction];
}
