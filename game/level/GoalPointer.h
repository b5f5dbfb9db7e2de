#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"
#include "base/VNBehaviour.h"

namespace engine {
class Image;
class Picture;
class RectTransform;
using Sprite = Picture;
}  // namespace engine
class LevelEnd;
class Map;

/// The way to the goal while it is off the screen: during play, when the goal of the map in play
/// lies outside the screen (or behind the camera), `chip` shows at the screen's edge on the
/// line from the screen's centre towards the goal, `margin` canvas units in from the edge, its
/// `arrow` drawn with the one of eight pictures (`arrowSprites` + 0..7, counter-clockwise from
/// right) nearest the goal's direction. Hidden otherwise, and always outside play.
class GoalPointer : public VNBehaviour {
    ENGINE_REFLECT(GoalPointer, VNBehaviour)

    engine::Ref<engine::RectTransform> chip;
    engine::Ref<engine::Image> arrow;
    std::string arrowSprites = "Sprites/Icons/Arrow";
    float margin = 110;        ///< canvas units from the screen's side and top edges to the chip's centre
    float bottomMargin = 260;  ///< the same from the bottom edge, above the banner and the stick

    void Awake() override;
    void LateUpdate() override;

    /// Where the chip stands for a goal seen at `screenPoint` (pixels; its z negative behind the
    /// camera): on the edge of `safe`, the pixels the chip's centre keeps to, along the line from
    /// the centre of `safe` towards the goal. False when the goal is inside `safe`.
    static bool EdgePoint(const engine::Vector3& screenPoint, const engine::Rect& safe, engine::Vector2& edge);

private:
    /// The goal of the map in play, looked up once per map.
    LevelEnd* Goal();

    std::vector<std::shared_ptr<engine::Sprite>> _arrows;
    engine::Ref<Map> _map;
    engine::Ref<LevelEnd> _goal;
};
