#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorControllerData.h"
#include "engine/content/TypeInfo.h"
#include "engine/math/Math.h"

namespace engine {

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int parameter = 0;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int destination = 0;  // index into the controller's states
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false;
    std::vector<AnimatorCondition> conditions;
};

struct AnimationEvent {
    float time = 0;  // seconds into the clip, within 0..length
    std::string function;
    MethodArgument argument;
};

struct RotationKey {
    float time = 0;
    Quaternion rotation{1, 0, 0, 0};
};

struct RotationCurve {
    std::string path;
    std::vector<RotationKey> keys;  // by time
};

struct AnimatorState {
    std::string name;
    int hash = 0;
    float length = 1;  // seconds, above 0
    bool loop = false;
    float speed = 1;
    std::vector<AnimationEvent> events;  // by time
    std::vector<RotationCurve> rotations;
    std::vector<AnimatorTransition> transitions;
};

/// A state machine asset shared by every Animator that plays it: parameters, states with their
/// clips, and transitions, all names resolved. Loaded from content/Animations/*.json.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
    int defaultState = 0;

    /// Index of the state or parameter with this name hash, or -1.
    int FindState(int hash) const;
    int FindParameter(int hash) const;

    /// Builds the runnable form. Unknown names, a bad length and the like are content errors
    /// against `file`; what they touch is left out and the rest is kept.
    static std::shared_ptr<AnimatorController> Build(const AnimatorControllerData& data, const std::string& file);
    /// Reads authored JSON text (see AnimatorControllerData) and builds it; null when the text is
    /// not a JSON object or holds no state.
    static std::shared_ptr<AnimatorController> FromJson(const std::string& text, const std::string& file);
    /// Reads a controller file for Resources.
    static std::shared_ptr<AnimatorController> Load(const std::string& path, const std::string& file);
};

}  // namespace engine
