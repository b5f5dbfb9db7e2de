#include "game/player/PlayerBorders.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitive.h"

void PlayerBorders::Reflect(engine::TypeBuilder<PlayerBorders>& type) {
    type.Field("showBorder", &PlayerBorders::showBorder)
        .Field("_minDistance", &PlayerBorders::_minDistance, engine::NotNegative())
        .Field("_distance", &PlayerBorders::_distance, engine::NotNegative())
        .Field("_count", &PlayerBorders::_count, engine::NotNegative())
        .Field("_maxHeight", &PlayerBorders::_maxHeight, engine::NotNegative())
        .Field("_testsCount", &PlayerBorders::_testsCount, engine::NotNegative())
        .Field("_bordersLayer", &PlayerBorders::_bordersLayer, engine::Between(0, 31))  // a layer's number
        .Field("_ignoreLayers", &PlayerBorders::_ignoreLayers);
}

void PlayerBorders::Awake() {
    VNBehaviour::Awake();
    engine::GameObject* parent = gameObject().world()->CreateGameObject(PARENT_NAME);
    _bordersParent = parent;
    // During creation OnEnable has not run yet, so "active and enabled" is read from the flags.
    bool active = enabled() && gameObject().activeInHierarchy();
    _borders.clear();
    for (int i = 0; i < _count; ++i) {
        engine::GameObject* wall = engine::CreatePrimitive(engine::PrimitiveType::Cube, parent);
        wall->transform().setLocalScale(engine::Vector3(1, 0.5f, 0.1f));
        wall->SetActive(active);
        wall->GetComponent<engine::MeshRenderer>()->setEnabled(showBorder);
        wall->setLayer(_bordersLayer);
        _borders.emplace_back(&wall->transform());
    }
    _ignoreLayers = ~_ignoreLayers.value;
}

void PlayerBorders::OnEnable() {
    if (_bordersParent) _bordersParent->SetActive(true);
}

void PlayerBorders::OnDisable() {
    if (_bordersParent) _bordersParent->SetActive(false);
}

void PlayerBorders::OnDestroy() {
    if (_bordersParent) engine::Destroy(_bordersParent.get());
    VNBehaviour::OnDestroy();
}

float PlayerBorders::ProbeDistance(int index) const {
    return _minDistance + (_distance - _minDistance) / static_cast<float>(_testsCount) * static_cast<float>(index);
}

// Walks outwards and stops at the first probe that finds no ground: the wall stands at the last
// probe that found some, and at the first probe's distance when none did. Each probe is a line
// straight down `_maxHeight` against the tested layers; one region query per direction gathers
// what the probes may meet, so each probe only tests those.
float PlayerBorders::WallDistance(const engine::Vector3& centre, const engine::Vector3& direction) {
    float distance = _minDistance;
    if (_testsCount < 1) return distance;
    engine::Bounds strip{centre + direction * _minDistance, engine::Vector3(0, 0, 0)};
    engine::Vector3 farthest = centre + direction * ProbeDistance(_testsCount - 1);
    strip.Encapsulate(farthest);
    strip.Encapsulate(farthest - engine::Vector3(0, _maxHeight, 0));
    strip.Encapsulate(centre + direction * _minDistance - engine::Vector3(0, _maxHeight, 0));
    engine::Physics::CollidersInBounds(strip, _candidates, _ignoreLayers);
    for (int j = 0; j < _testsCount; ++j) {
        float probe = ProbeDistance(j);
        if (!GroundUnder(centre + direction * probe)) break;
        distance = probe;
    }
    return distance;
}

bool PlayerBorders::GroundUnder(const engine::Vector3& top) const {
    engine::RaycastHit hit;
    for (const engine::Collider* candidate : _candidates)
        if (candidate->Raycast(top, engine::Vector3(0, -1, 0), hit, _maxHeight)) return true;
    return false;
}

void PlayerBorders::LateUpdate() {
    if (_count <= 0) return;
    const engine::Vector3 centre = transform().position();
    const int step = 360 / _count;
    for (int i = 0; i < static_cast<int>(_borders.size()); ++i) {
        engine::Transform* wall = _borders[i].get();
        if (!wall) continue;
        float radians = static_cast<float>(step * i) * engine::math::kDeg2Rad;
        engine::Vector3 direction(std::sin(radians), 0, std::cos(radians));
        wall->SetPositionAndRotation(centre + direction * WallDistance(centre, direction),
                                     engine::math::LookRotation(-direction));
    }
}
