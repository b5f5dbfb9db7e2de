/*
 * Looks up the LineRenderer once in Awake, then rewrites both points of the line at each SetLine
 * call.
 */
#include "game/combat/GunLine.h"

#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

void GunLine::Reflect(engine::TypeBuilder<GunLine>& type) {
    type.Field("length", &GunLine::length, engine::NotNegative()).Check([](const GunLine& line, std::vector<engine::ContentProblem>& problems) {
        if (!line.gameObject().GetComponent<engine::LineRenderer>())
            problems.push_back({"", "a gun line needs a LineRenderer on its object"});
    });
}

void GunLine::Awake() {
    VNBehaviour::Awake();
    _lineRenderer = GetComponent<engine::LineRenderer>();
}

void GunLine::SetLine(const engine::Vector3& direction) {
    engine::LineRenderer* line = _lineRenderer.get();
    if (!line) return;
    engine::Vector3 start = transform().position();
    line->setPositionCount(2);
    line->SetPosition(0, start);
    // The direction must have unit length, as a transform's forward has: with length 5 the end
    // lies 5 units away, while a direction twice as long would put it at 10.
    line->SetPosition(1, start + direction * length);
}
