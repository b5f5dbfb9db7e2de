#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;

enum class AnimatorUpdateMode { Normal, UnscaledTime };
template <> struct EnumTraits<AnimatorUpdateMode> { static const EnumInfo& Info(); };

/// Plays an AnimatorController on its object: holds the parameter values, runs the current
/// state's clip, takes transitions, calls the clip's events and drives child rotations.
///
/// It advances once per frame after the routines (the World's Animate hook), by the frame's
/// game time (real time in UnscaledTime mode) times `speed`, so it stands still at a time scale
/// of 0; it runs only while enabled on an active object and starts again from the default state
/// when switched back on. A trigger stays set until a transition that tests it is taken. An event
/// calls its method once each time the clip passes its time, on every behaviour of this object
/// whose reflected type declares that method.
class Animator : public Behaviour {
    ENGINE_REFLECT(Animator, engine::Behaviour)

public:
    std::shared_ptr<AnimatorController> controller;  ///< the asset played; may change at any time
    float speed = 1;                                  ///< multiplies every clip's speed
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    /// The id of a parameter or state name: a 32-bit hash, the same in every run.
    static int StringToHash(std::string_view name);

    void SetFloat(int id, float value);
    void SetFloat(const std::string& name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int id);
    float GetFloat(const std::string& name) { return GetFloat(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(const std::string& name, bool value) { SetBool(StringToHash(name), value); }
    /// A bool's value, or whether a trigger is set.
    bool GetBool(int id);
    bool GetBool(const std::string& name) { return GetBool(StringToHash(name)); }
    void SetTrigger(int id);
    void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(const std::string& name) { ResetTrigger(StringToHash(name)); }
    bool HasParameter(int id);

    /// Jumps to a state at a normalized time (0 its start, 1 its end); triggers are kept.
    void Play(int stateHash, float normalizedTime = 0);
    void Play(const std::string& state, float normalizedTime = 0) { Play(StringToHash(state), normalizedTime); }

    /// The current state's name, or "" without a controller.
    const std::string& currentStateName();
    int currentStateHash();
    bool IsInState(const std::string& state);
    /// Time in the current state over its clip length; counts loops (1.5 is half-way through the
    /// second pass) and goes beyond 1 on a clip that holds its last pose.
    float normalizedTime();

    /// Runs `deltaTime` seconds (already in this animator's time) of the state machine: the
    /// transitions, the clip's events and its rotations. The World calls it once per frame.
    void Advance(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float number = 0;
        bool flag = false;
    };

    bool Sync();
    void Bind();
    int Parameter(int id, const char* action);
    void EnterState(int state, float time);
    bool TryConditionTransitions();
    bool ConditionsHold(const AnimatorTransition& transition) const;
    void Take(const AnimatorTransition& transition);
    const AnimatorTransition* NextExit(const AnimatorState& state, float from, float to, float& at) const;
    bool FireEvents(const AnimatorState& state, float from, float to);
    bool FireRange(const AnimatorState& state, float from, float to, bool includeEnd);
    bool SendEvent(const AnimatorState& state, const AnimationEvent& event);
    void ApplyRotations();
    void WarnOnce(int key, const std::string& message);

    const AnimatorController* _bound = nullptr;
    std::shared_ptr<AnimatorController> _keepAlive;
    std::vector<Value> _values;
    int _state = 0;
    float _time = 0;      // seconds in the current state, not wrapped
    uint32_t _entries = 0;  // counts state changes, to notice a Play from inside an event
    std::vector<std::vector<Ref<Transform>>> _rotationTargets;  // per state, per curve
    std::vector<int> _warned;
    bool _restart = false;
    int _systemSlot = -1;

    friend class AnimatorSystem;
};

}  // namespace engine
