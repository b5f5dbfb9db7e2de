/*
 * Describes the authored controller records to reflection, so that AnimatorController::FromJson
 * can fill them from JSON. Each Reflect ties field names to members, and the enum tables tie value
 * names to numbers. These strings are the format of the content files: changing one here changes
 * what authors must write, whatever the C++ member is called. The descriptions are reached through
 * the registry, so RegisterAnimatorControllerRecords must run before a lookup.
 */
#include "engine/anim/AnimatorControllerData.h"

namespace engine {

// The numbers must match the order of the enumerators, which have no explicit values. The table is
// built on the first call and shared after that.
const EnumInfo& EnumTraits<AnimatorParameterType>::Info() {
    static const EnumInfo info{"AnimatorParameterType", {{"Float", 0}, {"Bool", 1}, {"Trigger", 2}}};
    return info;
}

// A mode inserted in the middle of the enum shifts those after it, so the numbers here must move
// along.
const EnumInfo& EnumTraits<AnimatorConditionMode>::Info() {
    static const EnumInfo info{"AnimatorConditionMode", {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}}};
    return info;
}

// Both defaults can be authored whatever the type is, and Build copies both.
void AnimatorParameterData::Reflect(TypeBuilder<AnimatorParameterData>& type) {
    type.Field("name", &AnimatorParameterData::name)
        .Field("type", &AnimatorParameterData::type)
        .Field("defaultFloat", &AnimatorParameterData::defaultFloat)
        .Field("defaultBool", &AnimatorParameterData::defaultBool);
}

// `parameter` is a name here; the Builder replaces it with an index.
void AnimatorConditionData::Reflect(TypeBuilder<AnimatorConditionData>& type) {
    type.Field("parameter", &AnimatorConditionData::parameter)
        .Field("mode", &AnimatorConditionData::mode)
        .Field("threshold", &AnimatorConditionData::threshold);
}

// Serves the transitions of a state and the any-state ones alike.
void AnimatorTransitionData::Reflect(TypeBuilder<AnimatorTransitionData>& type) {
    type.Field("to", &AnimatorTransitionData::to)
        .Field("hasExitTime", &AnimatorTransitionData::hasExitTime)
        .Field("exitTime", &AnimatorTransitionData::exitTime)
        .Field("canTransitionToSelf", &AnimatorTransitionData::canTransitionToSelf)
        .Field("conditions", &AnimatorTransitionData::conditions);
}

// `number` and `text` are separate fields, and Build picks the text unless it is empty.
void AnimationEventData::Reflect(TypeBuilder<AnimationEventData>& type) {
    type.Field("time", &AnimationEventData::time)
        .Field("function", &AnimationEventData::function)
        .Field("number", &AnimationEventData::number)
        .Field("text", &AnimationEventData::text);
}

void RotationKeyData::Reflect(TypeBuilder<RotationKeyData>& type) {
    type.Field("time", &RotationKeyData::time).Field("rotation", &RotationKeyData::rotation);
}

// Keys may be authored in any order, since Build sorts them by time.
void RotationCurveData::Reflect(TypeBuilder<RotationCurveData>& type) {
    type.Field("path", &RotationCurveData::path).Field("keys", &RotationCurveData::keys);
}

void AnimatorStateData::Reflect(TypeBuilder<AnimatorStateData>& type) {
    type.Field("name", &AnimatorStateData::name)
        .Field("length", &AnimatorStateData::length)
        .Field("loop", &AnimatorStateData::loop)
        .Field("speed", &AnimatorStateData::speed)
        .Field("events", &AnimatorStateData::events)
        .Field("rotations", &AnimatorStateData::rotations)
        .Field("transitions", &AnimatorStateData::transitions);
}

// The root record, the one FromJson looks up and reads the whole file into.
void AnimatorControllerData::Reflect(TypeBuilder<AnimatorControllerData>& type) {
    type.Field("parameters", &AnimatorControllerData::parameters)
        .Field("defaultState", &AnimatorControllerData::defaultState)
        .Field("states", &AnimatorControllerData::states)
        .Field("anyStateTransitions", &AnimatorControllerData::anyStateTransitions);
}

// Runs on every FromJson call, so registering a type again must stay harmless. The list goes from
// inner records to those that hold them, and a new record type needs a line here.
void RegisterAnimatorControllerRecords() {
    TypeRegistry::Register<AnimatorParameterData>();
    TypeRegistry::Register<AnimatorConditionData>();
    TypeRegistry::Register<AnimatorTransitionData>();
    TypeRegistry::Register<AnimationEventData>();
    TypeRegistry::Register<RotationKeyData>();
    TypeRegistry::Register<RotationCurveData>();
    TypeRegistry::Register<AnimatorStateData>();
    TypeRegistry::Register<AnimatorControllerData>();
}

}  // namespace engine
