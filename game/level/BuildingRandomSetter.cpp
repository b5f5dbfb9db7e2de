/*
 * Randomizes a building's world height and local scale in one reflected method, so tools and
 * events can call it by name. Each call takes four draws, the height first.
 */
#include "game/level/BuildingRandomSetter.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

void BuildingRandomSetter::Reflect(engine::TypeBuilder<BuildingRandomSetter>& type) {
    type.Field("minHeight", &BuildingRandomSetter::minHeight)
        .Field("maxHeight", &BuildingRandomSetter::maxHeight)
        .Field("minScale", &BuildingRandomSetter::minScale)
        .Field("maxScale", &BuildingRandomSetter::maxScale)
        .Method("SetScale", &BuildingRandomSetter::SetScale);
}

void BuildingRandomSetter::SetScale() {
    engine::Vector3 position = transform().position();
    position.y = engine::Random::Range(minHeight, maxHeight);
    transform().setPosition(position);
    // Separate statements: the draws must happen x, y, z in that order.
    float x = engine::Random::Range(minScale.x, maxScale.x);
    // As arguments of a single constructor call, the draws would have no order guaranteed by C++.
    float y = engine::Random::Range(minScale.y, maxScale.y);
    float z = engine::Random::Range(minScale.z, maxScale.z);
    // Replaces the old scale instead of multiplying it, so repeated calls do not compound.
    transform().setLocalScale(engine::Vector3(x, y, z));
}
