#pragma once

#include <string>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/math/Math.h"

namespace engine {

// The authored form of an animator controller (content/Animations/*.json), read by reflection.
// AnimatorController::Build turns it into the form the Animator runs, names resolved to indices.

enum class AnimatorParameterType { Float, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less };

template <> struct EnumTraits<AnimatorParameterType> { static const EnumInfo& Info(); };
template <> struct EnumTraits<AnimatorConditionMode> { static const EnumInfo& Info(); };

/// A named value the game sets and transitions test.
struct AnimatorParameterData {
    ENGINE_REFLECT(AnimatorParameterData, engine::NoBase)
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    bool defaultBool = false;
};

/// One test of a transition: If / IfNot for bools and triggers, Greater / Less against
/// `threshold` for floats.
struct AnimatorConditionData {
    ENGINE_REFLECT(AnimatorConditionData, engine::NoBase)
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

/// A way out of a state (or out of any state) to the state named `to`, taken when all its
/// conditions hold; with `hasExitTime` only once the clip has reached `exitTime` (normalized).
struct AnimatorTransitionData {
    ENGINE_REFLECT(AnimatorTransitionData, engine::NoBase)
    std::string to;
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false;  ///< any-state transitions only
    std::vector<AnimatorConditionData> conditions;
};

/// A call, at `time` seconds into the clip, of the method `function` on the behaviours of the
/// animator's object; with `text` it gets that text, otherwise `number`.
struct AnimationEventData {
    ENGINE_REFLECT(AnimationEventData, engine::NoBase)
    float time = 0;
    std::string function;
    float number = 0;
    std::string text;
};

/// The local rotation of a child at `time` seconds into the clip.
struct RotationKeyData {
    ENGINE_REFLECT(RotationKeyData, engine::NoBase)
    float time = 0;
    Quaternion rotation{1, 0, 0, 0};
};

/// Keyframes of the local rotation of the child at `path` (names separated by '/').
struct RotationCurveData {
    ENGINE_REFLECT(RotationCurveData, engine::NoBase)
    std::string path;
    std::vector<RotationKeyData> keys;
};

/// A state and its clip: `length` seconds, looping or holding its last pose, played at `speed`.
struct AnimatorStateData {
    ENGINE_REFLECT(AnimatorStateData, engine::NoBase)
    std::string name;
    float length = 1;
    bool loop = false;
    float speed = 1;
    std::vector<AnimationEventData> events;
    std::vector<RotationCurveData> rotations;
    std::vector<AnimatorTransitionData> transitions;
};

/// A whole controller; the animator starts in `defaultState` (the first state when empty).
struct AnimatorControllerData {
    ENGINE_REFLECT(AnimatorControllerData, engine::NoBase)
    std::vector<AnimatorParameterData> parameters;
    std::string defaultState;
    std::vector<AnimatorStateData> states;
    std::vector<AnimatorTransitionData> anyStateTransitions;
};

/// Registers the records above with reflection (RegisterAnimTypes does it too).
void RegisterAnimatorControllerRecords();

}  // namespace engine
