#include "apps/parasol/ScriptRunner.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/parasol/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/Game.h"
#include "platform/core/Services.h"

using Json = nlohmann::json;

namespace {

constexpr const char* kSteps[] = {"wait",       "press",   "waitState", "joystick", "tap",
                                  "background", "network", "exists",    "absent",   "quit"};

// The step's kind: its first member that names a step.
std::string KindOf(const Json& step) {
    if (!step.is_object()) return "";
    for (const char* kind : kSteps)
        if (step.contains(kind)) return kind;
    return "";
}

// Up to a day: longer would overflow the frame count, and no script needs it.
constexpr double kLongestStep = 86400;

bool ReadSeconds(const Json& value, double& seconds) {
    if (!value.is_number() || !(value.get<double>() >= 0) || value.get<double>() > kLongestStep) return false;
    seconds = value.get<double>();
    return true;
}

bool ReadPoint(const Json& value, engine::Vector2& point) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
    point = {value[0].get<float>(), value[1].get<float>()};
    return true;
}

bool ParseState(const std::string& name, States& state) {
    for (States candidate : {States::None, States::Home, States::Playing, States::Lose, States::Win}) {
        if (name == StateName(candidate)) {
            state = candidate;
            return true;
        }
    }
    return false;
}

template <class T>
T* FindActive(engine::World& world, const std::string& name = "") {
    for (T* component : world.FindObjectsOfType<T>()) {
        if (!name.empty() && component->gameObject().name() != name) continue;
        auto* behaviour = static_cast<engine::Behaviour*>(component);
        if (behaviour->isActiveAndEnabled()) return component;
    }
    return nullptr;
}

class StepRunner {
public:
    StepRunner(HeadlessRunner& runner, const Json& step, size_t index)
        : _runner(runner), _step(step), _label("step " + std::to_string(index + 1) + " " + step.dump()) {}

    std::string Run(const std::string& kind) {
        if (kind == "wait") return Wait();
        if (kind == "press") return Press();
        if (kind == "waitState") return WaitState();
        if (kind == "joystick") return HoldJoystick();
        if (kind == "tap") return Tap();
        if (kind == "background") return Background();
        if (kind == "network") return Network();
        if (kind == "exists") return Exists(true);
        if (kind == "absent") return Exists(false);
        return "";
    }

private:
    std::string Fail(const std::string& why) const { return _label + ": " + why; }

    void RunSeconds(double seconds) {
        int frames = static_cast<int>(std::llround(seconds / HeadlessRunner::kFrameSeconds));
        for (int i = 0; i < frames; ++i) _runner.StepFrame();
    }

    std::string Wait() {
        double seconds;
        if (!ReadSeconds(_step["wait"], seconds)) return Fail("\"wait\" needs a number of seconds from 0 to 86400");
        RunSeconds(seconds);
        return "";
    }

    std::string Press() {
        if (!_step["press"].is_string()) return Fail("\"press\" needs a button name");
        std::string name = _step["press"].get<std::string>();
        engine::Button* button = FindActive<engine::Button>(_runner.world(), name);
        if (!button || !button->IsInteractable()) return Fail("no active, interactable button named \"" + name + "\"");
        button->Press();
        return "";
    }

    std::string WaitState() {
        States wanted;
        if (!_step["waitState"].is_string() || !ParseState(_step["waitState"].get<std::string>(), wanted))
            return Fail("\"waitState\" needs one of None, Home, Playing, Lose, Win");
        double timeout = 10;
        if (_step.contains("timeout") && !ReadSeconds(_step["timeout"], timeout))
            return Fail("\"timeout\" needs a number of seconds from 0 to 86400");
        int frames = static_cast<int>(std::llround(timeout / HeadlessRunner::kFrameSeconds));
        for (int i = 0; i <= frames; ++i) {
            Game* game = VNBehaviour::GAME->get();
            if (game && game->state() == wanted) return "";
            if (i < frames) _runner.StepFrame();
        }
        Game* game = VNBehaviour::GAME->get();
        return Fail(std::string("the game did not reach ") + StateName(wanted) + " within the time-out (it is " +
                    (game ? StateName(game->state()) : "without a Game") + ")");
    }

    std::string HoldJoystick() {
        engine::Vector2 direction;
        double seconds = 0;
        if (!ReadPoint(_step["joystick"], direction)) return Fail("\"joystick\" needs [x, y]");
        if (!_step.contains("for") || !ReadSeconds(_step["for"], seconds)) return Fail("\"for\" needs a number of seconds from 0 to 86400");
        engine::Joystick* joystick = FindActive<engine::Joystick>(_runner.world());
        engine::RectTransform* rect = joystick ? joystick->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) return Fail("no active joystick on screen");
        engine::Rect area = rect->screenRect();
        engine::Vector2 centre = area.center();
        engine::Vector2 target = centre + direction * (area.width * 0.5f);
        engine::Input::InjectPointerDown(centre);
        _runner.StepFrame();
        engine::Input::InjectPointerMove(target);
        RunSeconds(seconds);
        engine::Input::InjectPointerUp(target);
        _runner.StepFrame();
        return "";
    }

    std::string Tap() {
        engine::Vector2 point;
        if (!ReadPoint(_step["tap"], point)) return Fail("\"tap\" needs [x, y] in screen pixels");
        engine::Input::InjectPointerDown(point);
        _runner.StepFrame();
        engine::Input::InjectPointerUp(point);
        _runner.StepFrame();
        return "";
    }

    // Whether an active object stands at a path of names from a root ("Game/Map0/PlayerRagdoll").
    std::string Exists(bool wanted) {
        const char* kind = wanted ? "exists" : "absent";
        if (!_step[kind].is_string()) return Fail(std::string("\"") + kind + "\" needs an object path");
        std::string path = _step[kind].get<std::string>();
        engine::GameObject* object = _runner.world().Find(path);
        bool found = object != nullptr;
        // An object on its way out (itself or with an ancestor, at the end of this frame) is gone.
        for (engine::GameObject* node = object; node; node = node->parent()) found = found && !node->isDestroyPending();
        if (found == wanted) return "";
        return Fail(wanted ? "no active object at \"" + path + "\"" : "an active object stands at \"" + path + "\"");
    }

    std::string Background() {
        double seconds;
        if (!ReadSeconds(_step["background"], seconds)) return Fail("\"background\" needs a number of seconds from 0 to 86400");
        _runner.Background(seconds);
        return "";
    }

    std::string Network() {
        const Json& value = _step["network"];
        std::string name = value.is_string() ? value.get<std::string>() : "";
        platform::Reachability reachability;
        if (name == "none") reachability = platform::Reachability::NotReachable;
        else if (name == "mobile") reachability = platform::Reachability::ReachableViaCarrierDataNetwork;
        else if (name == "local") reachability = platform::Reachability::ReachableViaLocalAreaNetwork;
        else return Fail("\"network\" needs \"none\", \"mobile\" or \"local\"");
        _runner.services().network().SetOverride(reachability);
        return "";
    }

    HeadlessRunner& _runner;
    const Json& _step;
    std::string _label;
};

}  // namespace

struct ScriptRunner::Steps {
    Json script;
};

ScriptRunner::ScriptRunner() : _steps(std::make_unique<Steps>()) {}
ScriptRunner::~ScriptRunner() = default;

std::string ScriptRunner::Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot read the script " + file;
    std::stringstream text;
    text << in.rdbuf();
    Json& script = _steps->script;
    try {
        script = Json::parse(text.str());
    } catch (const Json::parse_error& error) {
        return "the script " + file + " is not JSON: " + error.what();
    }
    if (!script.is_array()) return "the script " + file + " must be one JSON array of steps";
    // Check every step before running any, so that a typo at the end does not waste the run.
    for (size_t i = 0; i < script.size(); ++i)
        if (KindOf(script[i]).empty())
            return "step " + std::to_string(i + 1) + " " + script[i].dump() + ": unknown step";
    return "";
}

std::string ScriptRunner::Run(HeadlessRunner& runner) {
    const Json& script = _steps->script;
    for (size_t i = 0; i < script.size(); ++i) {
        std::string kind = KindOf(script[i]);
        if (kind == "quit" || engine::Application::quitRequested()) return "";
        std::string failure = StepRunner(runner, script[i], i).Run(kind);
        if (!failure.empty()) return failure;
    }
    return "";
}
