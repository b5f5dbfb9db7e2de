/*
 * Turns authored controller data into the form that runs, with names replaced by hashes and
 * indices. Load reads the file's text, FromJson parses it and fills the data records by
 * reflection, and Build hands those to a Builder. The Builder works in a fixed order, parameters,
 * then states, then transitions, because transitions look up the other two in the output. A
 * problem goes to ContentError; the faulty entry is then dropped or its value replaced. The result
 * is null only when the text cannot be used or no state could be built.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/content/ContentError.h"
#include "engine/content/ReadContext.h"

namespace engine {

namespace {

/// Resolves names of one controller and reports what it cannot resolve.
class Builder {
public:
    // Holds references only, so all three arguments must outlive Run. Run appends to `out` and to
    // _stateIndex, so a Builder is good for one run on an empty controller.
    Builder(const AnimatorControllerData& data, const std::string& file, AnimatorController& out)
        : _data(data), _file(file), _out(out) {}

    bool Run() {
        BuildParameters();
        // Appends one _stateIndex entry per authored state, in order; BuildTransitions relies on
        // that.
        for (size_t i = 0; i < _data.states.size(); ++i) BuildState(i);
        // Looks at the built states, not the authored ones: a file whose states all lack a name
        // fails here too.
        if (_out.states.empty()) {
            ContentError(_file, "/states", "an animator controller needs at least one state");
            return false;
        }
        // A second pass, so a transition may lead to a state authored further down.
        for (size_t i = 0; i < _data.states.size(); ++i) BuildTransitions(i);
        for (size_t i = 0; i < _data.anyStateTransitions.size(); ++i) {
            std::string at = "/anyStateTransitions/" + std::to_string(i);
            AnimatorTransition transition;
            if (BuildTransition(_data.anyStateTransitions[i], at, transition))
                _out.anyStateTransitions.push_back(std::move(transition));
        }
        // Without a name defaultState keeps its initial 0, the first built state.
        if (!_data.defaultState.empty()) {
            int index = _out.FindState(Animator::StringToHash(_data.defaultState));
            if (index < 0) ContentError(_file, "/defaultState", "no state named \"" + _data.defaultState + "\"");
            // An unknown name gives -1, which becomes 0, so the index is valid even after the
            // error.
            _out.defaultState = std::max(index, 0);
        }
        return true;
    }

private:
    // Keeps the first of several equal names. Equality is judged by hash, as everywhere in the
    // lookup, so two names that share a hash count as declared twice.
    void BuildParameters() {
        for (size_t i = 0; i < _data.parameters.size(); ++i) {
            const AnimatorParameterData& p = _data.parameters[i];
            int hash = Animator::StringToHash(p.name);
            if (p.name.empty() || _out.FindParameter(hash) >= 0) {
                ContentError(_file, "/parameters/" + std::to_string(i) + "/name",
                             p.name.empty() ? "a parameter needs a name" : "parameter \"" + p.name + "\" is declared twice");
                continue;
            }
            // Conditions store the position in this list, not the authored one: if entry 1 of 0,
            // 1, 2 is skipped, entry 2 ends up at index 1.
            _out.parameters.push_back({p.name, hash, p.type, p.defaultFloat, p.defaultBool});
        }
    }

    void BuildState(size_t index) {
        const AnimatorStateData& s = _data.states[index];
        std::string at = "/states/" + std::to_string(index);
        int hash = Animator::StringToHash(s.name);
        if (s.name.empty() || _out.FindState(hash) >= 0) {
            ContentError(_file, at + "/name", s.name.empty() ? "a state needs a name" : "state \"" + s.name + "\" is declared twice");
            // Keeps _stateIndex in step with the authored list: a good, a nameless and another
            // good state give 0, -1, 1.
            _stateIndex.push_back(-1);
            return;
        }
        AnimatorState state;
        state.name = s.name;
        state.hash = hash;
        state.length = s.length;
        // Written as a negation so that NaN is caught along with zero and negative lengths.
        if (!(s.length > 0)) {
            ContentError(_file, at + "/length", "a clip length must be above 0 seconds");
            // The events below are clamped to 0..length, which needs an upper bound that is not
            // below 0.
            state.length = 1;
        }
        state.loop = s.loop;
        state.speed = s.speed;
        for (size_t e = 0; e < s.events.size(); ++e) {
            const AnimationEventData& data = s.events[e];
            if (data.function.empty()) {
                ContentError(_file, at + "/events/" + std::to_string(e) + "/function", "an event needs a method name");
                continue;
            }
            // An event outside the clip is reported but kept, moved to the nearest end. In a 2
            // second clip a time of 2.5 becomes 2, and then 0 if the clip loops.
            if (data.time < 0 || data.time > state.length)
                ContentError(_file, at + "/events/" + std::to_string(e) + "/time", "the time lies outside the clip");
            AnimationEvent event;
            event.time = std::clamp(data.time, 0.0f, state.length);
            // At the very end of a looping clip is the start of its next pass.
            if (state.loop && event.time >= state.length) event.time = 0;
            event.function = data.function;
            // Text wins when both are given. An empty text cannot be told from an absent one, so
            // the number is passed then.
            if (!data.text.empty()) event.argument = data.text;
            else event.argument = data.number;
            state.events.push_back(std::move(event));
        }
        // Sorted only after the times are final, since an event wrapped to 0 moves to the front:
        // 0.5 and 1 in a looping 1 second clip become 0 and 0.5. The stable sort keeps the
        // authored order of events at the same time.
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        for (const RotationCurveData& curve : s.rotations) {
            RotationCurve built{curve.path, {}};
            for (const RotationKeyData& key : curve.keys) built.keys.push_back({key.time, key.rotation});
            std::stable_sort(built.keys.begin(), built.keys.end(),
                             [](const RotationKey& a, const RotationKey& b) { return a.time < b.time; });
            // A curve without keys is dropped, so every stored curve has at least one.
            if (!built.keys.empty()) state.rotations.push_back(std::move(built));
        }
        // Taken before the push, so the size is the index this state is about to get.
        _stateIndex.push_back(static_cast<int>(_out.states.size()));
        _out.states.push_back(std::move(state));
    }

    // `index` counts authored states; _stateIndex leads from it to the built one.
    void BuildTransitions(size_t index) {
        // The transitions of a state that was left out go with it, without being checked.
        if (_stateIndex[index] < 0) return;
        // This reference stays valid because no state is added once the transition pass has begun.
        AnimatorState& state = _out.states[_stateIndex[index]];
        const auto& transitions = _data.states[index].transitions;
        for (size_t i = 0; i < transitions.size(); ++i) {
            std::string at = "/states/" + std::to_string(index) + "/transitions/" + std::to_string(i);
            AnimatorTransition transition;
            if (BuildTransition(transitions[i], at, transition)) state.transitions.push_back(std::move(transition));
        }
    }

    // Shared by state and any-state transitions. On false `out` may be half filled, so callers
    // store it only on true.
    bool BuildTransition(const AnimatorTransitionData& data, const std::string& at, AnimatorTransition& out) {
        // Searches the built states, so a destination that was itself left out counts as unknown.
        out.destination = _out.FindState(Animator::StringToHash(data.to));
        if (out.destination < 0) {
            ContentError(_file, at + "/to", "no state named \"" + data.to + "\"");
            return false;
        }
        out.hasExitTime = data.hasExitTime;
        // Negative times become 0; there is no upper limit, so values above 1 pass through.
        out.exitTime = std::max(0.0f, data.exitTime);
        out.canTransitionToSelf = data.canTransitionToSelf;
        for (size_t c = 0; c < data.conditions.size(); ++c) {
            const AnimatorConditionData& condition = data.conditions[c];
            int parameter = _out.FindParameter(Animator::StringToHash(condition.parameter));
            if (parameter < 0) {
                ContentError(_file, at + "/conditions/" + std::to_string(c) + "/parameter",
                             "no parameter named \"" + condition.parameter + "\"");
                // One bad condition drops the whole transition. Without just that condition it
                // would have fewer tests to pass and be taken more readily than authored.
                return false;
            }
            bool numeric = _out.parameters[parameter].type == AnimatorParameterType::Float;
            bool numericMode = condition.mode == AnimatorConditionMode::Greater || condition.mode == AnimatorConditionMode::Less;
            // Both must be true or both false: a Bool tested with Greater gives false and true and
            // is rejected, a Float with Less gives true and true and passes.
            if (numeric != numericMode) {
                ContentError(_file, at + "/conditions/" + std::to_string(c) + "/mode",
                             numeric ? "a float parameter is tested with Greater or Less"
                                     : "a bool or trigger parameter is tested with If or IfNot");
                return false;
            }
            out.conditions.push_back({parameter, condition.mode, condition.threshold});
        }
        // With neither a time nor a test, nothing would hold the transition back.
        if (!out.hasExitTime && out.conditions.empty()) {
            ContentError(_file, at, "a transition without exit time needs a condition");
            return false;
        }
        return true;
    }

    const AnimatorControllerData& _data;
    const std::string& _file;
    AnimatorController& _out;
    std::vector<int> _stateIndex;  // authored state → built state, -1 when left out
};

}  // namespace

// A linear search for the first match. The Builder refuses a second state with the same hash, so a
// built controller has at most one.
int AnimatorController::FindState(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash) return static_cast<int>(i);
    return -1;
}

// Also used while the list is still being filled, which is how BuildParameters notices a repeated
// name.
int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::Build(const AnimatorControllerData& data,
                                                              const std::string& file) {
    auto controller = std::make_shared<AnimatorController>();
    // The file name without folder and extension: "Animations/Door.json" gives "Door".
    controller->name = std::filesystem::path(file).stem().string();
    // On failure the partly filled controller is released here and never reaches the caller.
    if (!Builder(data, file, *controller).Run()) return nullptr;
    return controller;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& text, const std::string& file) {
    nlohmann::json json;
    if (!ParseContentJson(text, file, json)) return nullptr;
    // An array or a bare number is valid JSON too, but has no fields to read.
    if (!json.is_object()) {
        ContentError(file, "", "expected an object, got " + DescribeJson(json));
        return nullptr;
    }
    // Has to come before Find, whose result is dereferenced without a check.
    RegisterAnimatorControllerRecords();
    const TypeInfo& type = *TypeRegistry::Find<AnimatorControllerData>();
    AnimatorControllerData data;
    ReadContext context(file);
    ReadFields(type, &data, json, context);
    return Build(data, file);
}

// `file` is where the text is read from, while `path`, given without extension, names the asset in
// errors and in the result.
std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened leaves the text empty, which is not valid JSON and is left to
    // FromJson to handle.
    text << in.rdbuf();
    auto controller = FromJson(text.str(), path + ".json");
    if (controller) controller->name = std::filesystem::path(path).filename().string();
    return controller;
}

}  // namespace engine
