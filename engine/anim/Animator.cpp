/*
 * Plays a controller as a state machine over clip time. Calls that need the controller first go
 * through Sync, which rebinds when the asset was swapped and resets values and state. Advance
 * takes at most one condition transition, then cuts the frame's time at each exit transition,
 * fires the events of each stretch and finally poses the children. Event handlers may play another
 * state, disable this animator or destroy it, so the event methods return false when the run must
 * stop, and the _entries counter reveals a state change.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/AnimationEventCheck.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Remainders for every byte value, computed at compile time, so that StringToHash handles a whole
// byte per step instead of eight single bits.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Bounds the work of one frame: an exit-time chain through very short states, or a frame much
// longer than a looping clip.
constexpr int kMaxStateChangesPerFrame = 8;
constexpr int kMaxPassesPerFrame = 64;

// currentStateName returns a reference, so its "no controller" answer needs a string that outlives
// the call.
const std::string kNoState;

}  // namespace

const EnumInfo& EnumTraits<AnimatorUpdateMode>::Info() {
    static const EnumInfo info{"AnimatorUpdateMode", {{"Normal", 0}, {"UnscaledTime", 1}}};
    return info;
}

// Parameter values, state and time stay out of the reflected fields: Bind rebuilds them from the
// controller.
void Animator::Reflect(TypeBuilder<Animator>& type) {
    type.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Check(&CheckAnimationEventReceivers);
}

// A table-driven CRC-32 of the name's bytes, so case counts. The top bit becomes the sign, so
// valid ids may be negative and a sign test can't tell whether an id is good.
int Animator::StringToHash(std::string_view name) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : name) crc = kCrcTable[(crc ^ static_cast<uint8_t>(c)) & 0xFF] ^ (crc >> 8);
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

// Parameters and state.

bool Animator::Sync() {
    // The controller field is public and has no setter, so a swap is noticed here, at the next
    // call that needs it.
    if (controller.get() != _bound) Bind();
    return _bound != nullptr;
}

void Animator::Bind() {
    // Shared ownership keeps _bound valid after the public field is reassigned. It also keeps the
    // old address from being reused by a new controller, which Sync would then take for the same
    // one.
    _keepAlive = controller;
    _bound = controller.get();
    _values.clear();
    _rotationTargets.clear();
    _warned.clear();
    if (!_bound) return;
    // One slot per parameter in the controller's order: conditions and FindParameter's result
    // index straight into _values. Values set under the previous controller are lost.
    for (const AnimatorParameter& p : _bound->parameters) _values.push_back({p.defaultFloat, p.defaultBool});
    for (const AnimatorState& state : _bound->states) {
        std::vector<Ref<Transform>> targets;
        for (const RotationCurve& curve : state.rotations) {
            GameObject* child = gameObject().FindChild(curve.path);
            if (!child) WarnOnce(StringToHash(curve.path), "Animator: no child \"" + curve.path + "\" to rotate");
            // A missing child still gets a null entry, so that targets[i] stays paired with curve
            // i; ApplyRotations skips it.
            targets.emplace_back(child ? &child->transform() : nullptr);
        }
        _rotationTargets.push_back(std::move(targets));
    }
    EnterState(_bound->defaultState, 0);
}

// Turns an id into an index into _values, or -1. Having no controller is silent, while an unknown
// id warns once; in both cases setters do nothing and getters return 0 or false.
int Animator::Parameter(int id, const char* action) {
    if (!Sync()) return -1;
    int index = _bound->FindParameter(id);
    if (index < 0)
        WarnOnce(id, std::string("Animator: ") + action + " of a parameter that controller \"" + _bound->name +
                         "\" does not have (id " + std::to_string(id) + ")");
    return index;
}

void Animator::SetFloat(int id, float value) {
    int index = Parameter(id, "SetFloat");
    if (index >= 0) _values[index].number = value;
}

float Animator::GetFloat(int id) {
    int index = Parameter(id, "GetFloat");
    return index >= 0 ? _values[index].number : 0.0f;
}

void Animator::SetBool(int id, bool value) {
    int index = Parameter(id, "SetBool");
    if (index >= 0) _values[index].flag = value;
}

bool Animator::GetBool(int id) {
    int index = Parameter(id, "GetBool");
    return index >= 0 && _values[index].flag;
}

void Animator::SetTrigger(int id) {
    int index = Parameter(id, "SetTrigger");
    if (index >= 0) _values[index].flag = true;
}

void Animator::ResetTrigger(int id) {
    int index = Parameter(id, "ResetTrigger");
    if (index >= 0) _values[index].flag = false;
}

bool Animator::HasParameter(int id) { return Sync() && _bound->FindParameter(id) >= 0; }

void Animator::Play(int stateHash, float normalizedTime) {
    if (!Sync()) return;
    int index = _bound->FindState(stateHash);
    if (index < 0) {
        WarnOnce(stateHash, "Animator: controller \"" + _bound->name + "\" has no such state to play");
        return;
    }
    // Normalized time becomes seconds without wrapping: 1.5 on a 2 s clip gives 3 s, half-way
    // through the second pass of a loop. Negative values start at 0.
    EnterState(index, std::max(0.0f, normalizedTime) * _bound->states[index].length);
}

const std::string& Animator::currentStateName() { return Sync() ? _bound->states[_state].name : kNoState; }
int Animator::currentStateHash() { return Sync() ? _bound->states[_state].hash : 0; }
bool Animator::IsInState(const std::string& state) { return Sync() && _bound->states[_state].hash == StringToHash(state); }
float Animator::normalizedTime() { return Sync() ? _time / _bound->states[_state].length : 0.0f; }

// Counts every entry, including one into the same state, which a comparison of _state alone would
// miss. Bind comes through here too.
void Animator::EnterState(int state, float time) {
    _state = state;
    _time = time;
    ++_entries;
}

// Lifecycle.

void Animator::Awake() { Sync(); }

void Animator::OnEnable() {
    // Only OnDisable sets _restart, so the first enable keeps a state chosen earlier with Play.
    // Parameter values survive the restart.
    if (_restart && _bound) EnterState(_bound->defaultState, 0);
    _restart = false;
    if (World* world = gameObject().world()) world->GetSystem<AnimatorSystem>().Add(*this);
}

void Animator::OnDisable() {
    _restart = true;
    if (World* world = gameObject().world()) world->GetSystem<AnimatorSystem>().Remove(*this);
}

// The state machine.

bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    // An empty list holds, so a transition without conditions depends on its exit time alone, or
    // is taken at once if it has none.
    for (const AnimatorCondition& c : transition.conditions) {
        const Value& v = _values[c.parameter];
        switch (c.mode) {
            case AnimatorConditionMode::If: if (!v.flag) return false; break;
            case AnimatorConditionMode::IfNot: if (v.flag) return false; break;
            // A value equal to the threshold passes neither Greater nor Less.
            case AnimatorConditionMode::Greater: if (!(v.number > c.threshold)) return false; break;
            case AnimatorConditionMode::Less: if (!(v.number < c.threshold)) return false; break;
        }
    }
    return true;
}

void Animator::Take(const AnimatorTransition& transition) {
    // Taking a transition uses up the triggers it tested, and only those.
    for (const AnimatorCondition& c : transition.conditions)
        if (_bound->parameters[c.parameter].type == AnimatorParameterType::Trigger) _values[c.parameter].flag = false;
    EnterState(transition.destination, 0);
}

// Any-state transitions come before the state's own, and within each list the first that holds
// wins.
bool Animator::TryConditionTransitions() {
    for (const AnimatorTransition& t : _bound->anyStateTransitions) {
        // Without this test, an any-state transition on a bool that stays true would restart its
        // destination every frame.
        if (t.destination == _state && !t.canTransitionToSelf) continue;
        if (t.hasExitTime) continue;  // an any-state transition has no clip of its own to wait for
        if (ConditionsHold(t)) {
            Take(t);
            return true;
        }
    }
    for (const AnimatorTransition& t : _bound->states[_state].transitions) {
        if (!t.hasExitTime && ConditionsHold(t)) {
            Take(t);
            return true;
        }
    }
    return false;
}

// Finds the earliest exit in [from, to], both ends included; on a tie the one listed first wins.
// `at` is written only when an exit is found, so the caller's value stands otherwise.
const AnimatorTransition* Animator::NextExit(const AnimatorState& state, float from, float to, float& at) const {
    const AnimatorTransition* best = nullptr;
    for (const AnimatorTransition& t : state.transitions) {
        if (!t.hasExitTime || !ConditionsHold(t)) continue;
        float exit = t.exitTime * state.length;
        float when;
        if (state.loop && t.exitTime < 1) {
            // On a looping clip the exit comes round once per pass.
            float passes = std::max(0.0f, std::ceil((from - exit) / state.length));
            // With a 2 s clip and exit time 0.25, the exit is at 0.5 s; from 2.6 s, ceil(2.1 / 2)
            // = 2 passes put the next one at 4.5 s.
            when = exit + passes * state.length;
            if (when > to) continue;
        } else {
            // Once past its exit time the transition waits only for its conditions.
            if (to < exit) continue;
            when = std::max(exit, from);
        }
        if (!best || when < at) {
            best = &t;
            at = when;
        }
    }
    return best;
}

void Animator::Advance(float deltaTime) {
    // A step of zero takes no transitions either, so a trigger set while time stands still waits
    // for the next positive step.
    if (!Sync() || !(deltaTime > 0)) return;
    Ref<Animator> self(this);
    TryConditionTransitions();
    float remaining = deltaTime;
    // An exit already past its time uses up none of `remaining`, so states could chain without
    // end; the cap stops that and drops the time left over.
    for (int change = 0; change < kMaxStateChangesPerFrame && remaining > 0; ++change) {
        const AnimatorState& state = _bound->states[_state];
        // A stopped state holds its pose, and the division by speed below never sees zero.
        if (!(state.speed > 0)) break;
        float from = _time;
        float to = from + remaining * state.speed;
        float exitAt = to;
        const AnimatorTransition* exit = NextExit(state, from, to, exitAt);
        uint32_t entries = _entries;
        if (!FireEvents(state, from, exit ? exitAt : to)) return;  // destroyed or switched off by an event
        if (!self) return;
        if (_entries != entries) break;  // an event chose the next state itself
        // Written only after the events, so a handler that reads normalizedTime sees the start of
        // this stretch, and a state entered by a handler keeps its own start time.
        _time = exit ? exitAt : to;
        if (!exit) break;
        // Converts clip time back to animator time: going from 1.0 s to an exit at 1.5 s at speed
        // 2 uses 0.25 s, and the next state gets the rest.
        remaining -= (exitAt - from) / state.speed;
        Take(*exit);
    }
    ApplyRotations();
}

bool Animator::FireEvents(const AnimatorState& state, float from, float to) {
    if (state.events.empty() || to <= from) return true;
    float length = state.length;
    // The last argument is true only in the step that reaches the end, so an event at exactly the
    // clip's length, which the half-open range leaves out, fires then and not again while the pose
    // is held.
    if (!state.loop) return FireRange(state, from, to, from < length && to >= length);
    // A looping clip: every pass crossed in this step, each in order.
    float first = std::floor(from / length);
    float last = std::floor(to / length);
    uint32_t entries = _entries;
    // For a 2 s clip going from 1.5 s to 4.5 s, the passes cover [1.5, 2), [0, 2) and [0, 0.5) in
    // clip time. Passes beyond the cap fire nothing.
    for (int n = 0; first + n <= last && n < kMaxPassesPerFrame; ++n) {
        float start = (first + n) * length;
        float lo = std::max(from, start) - start;
        float hi = std::min(to, start + length) - start;
        if (hi > lo && !FireRange(state, lo, hi, false)) return false;
        if (_entries != entries) break;
    }
    return true;
}

bool Animator::FireRange(const AnimatorState& state, float from, float to, bool includeEnd) {
    // Events at [from, to); with includeEnd also those at the clip's very end.
    uint32_t entries = _entries;
    for (const AnimationEvent& event : state.events) {
        bool inside = event.time >= from && event.time < to;
        bool atEnd = includeEnd && event.time >= state.length;
        if (!inside && !atEnd) continue;
        if (!SendEvent(state, event)) return false;
        // The remaining events belong to a state that was left. True still means the animator is
        // alive and enabled; Advance finds the change by its own count.
        if (_entries != entries) return true;
    }
    return true;
}

// Returns false once a handler has destroyed or switched off this animator; callers must then
// leave without touching its members.
bool Animator::SendEvent(const AnimatorState& state, const AnimationEvent& event) {
    Ref<Animator> self(this);
    struct Receiver {
        Ref<Component> component;
        const TypeInfo* type;
    };
    // Receivers are gathered before any is called, because a handler may add or remove components
    // and upset a loop over the live list. The Ref lets one destroyed by an earlier handler be
    // skipped.
    std::vector<Receiver> receivers;
    for (const auto& component : gameObject().components()) {
        if (!component->isBehaviour()) continue;
        const TypeInfo* type = TypeRegistry::Of(*component);
        if (type && type->FindMethod(event.function)) receivers.push_back({component.get(), type});
    }
    if (receivers.empty())
        WarnOnce(StringToHash(event.function),
                 "Animator: event \"" + event.function + "\" of state \"" + state.name + "\" has no receiver");
    for (const Receiver& receiver : receivers) {
        Component* component = receiver.component.get();
        if (!component) continue;
        // Methods were reflected on the component's own class: hand over its full object.
        receiver.type->Invoke(dynamic_cast<void*>(component), event.function, event.argument);
        // `self` is tested first, since isActiveAndEnabled may not be called on a destroyed
        // animator.
        if (!self || !isActiveAndEnabled()) return false;
    }
    return true;
}

void Animator::ApplyRotations() {
    const AnimatorState& state = _bound->states[_state];
    if (state.rotations.empty()) return;
    // _time is not wrapped, so a 2 s loop at 4.5 s is sampled at 0.5 s, while a clip that doesn't
    // loop stays at its last pose.
    float t = state.loop ? std::fmod(_time, state.length) : std::min(_time, state.length);
    const auto& targets = _rotationTargets[_state];
    for (size_t i = 0; i < state.rotations.size(); ++i) {
        Transform* target = targets[i].get();
        if (!target) continue;
        const auto& keys = state.rotations[i].keys;
        // Finds the first key later than t, which needs keys sorted by time. Before the first key
        // or after the last, that key's rotation is held.
        auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                     [](float time, const RotationKey& key) { return time < key.time; });
        if (next == keys.begin()) target->setLocalRotation(keys.front().rotation);
        else if (next == keys.end()) target->setLocalRotation(keys.back().rotation);
        else {
            const RotationKey& a = *(next - 1);
            float span = next->time - a.time;
            // With keys at 1 s and 3 s, t = 1.5 gives a weight of 0.25 towards the later key.
            target->setLocalRotation(glm::slerp(a.rotation, next->rotation, span > 0 ? (t - a.time) / span : 1.0f));
        }
    }
}

// Parameter ids, state hashes, event functions and child paths share this one list of keys. Bind
// clears it, so a new controller gets its own warnings.
void Animator::WarnOnce(int key, const std::string& message) {
    if (std::find(_warned.begin(), _warned.end(), key) != _warned.end()) return;
    _warned.push_back(key);
    Log::Warning(message, this);
}

}  // namespace engine
