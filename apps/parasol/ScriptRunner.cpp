/*
 * Reads a JSON array of steps, refuses the whole script if one step is malformed, then plays the
 * steps in order against a HeadlessRunner. Load keeps the parsed array and ScriptRunner::Run walks
 * it, both building a short-lived StepRunner for each step: Load uses it to check the values, Run
 * to act on them. Steps that take time advance the runner frame by frame, while the others act
 * between two frames. An empty string means success throughout, and any other text is the message
 * that ends the script.
 */
#include "apps/parasol/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/parasol/HeadlessRunner.h"
#include "engine/content/ContentJson.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/flow/Game.h"
#include "platform/services/Services.h"

using Json = nlohmann::json;

namespace {

// Only members that name a step belong here. "for" and "timeout" are options, so {"tap": [5, 5],
// "for": 1} still counts as one step. A new kind also needs its branches in Check and
// StepRunner::Run, since a kind without them passes both and does nothing.
constexpr const char* kSteps[] = {"wait",    "press",  "waitState",  "joystick", "stick",   "tap",
                                  "tapDown", "tapUp",  "background", "network", "exists", "absent",
                                  "screenshot", "closeAd", "waitAd",  "quit"};

// The step's kind: its member that names a step. A step object naming two is not a step.
std::string KindOf(const Json& step) {
    if (!step.is_object()) return "";
    std::string found;
    for (const char* kind : kSteps) {
        if (!step.contains(kind)) continue;
        if (!found.empty()) return "";
        found = kind;
    }
    return found;
}

// KindOf answers "" both for no known member and for two of them; this count lets Load give each
// case its own message.
int StepsNamedIn(const Json& step) {
    int count = 0;
    if (step.is_object())
        for (const char* kind : kSteps) count += step.contains(kind) ? 1 : 0;
    return count;
}

constexpr float kScriptWidth = 1080, kScriptHeight = 1920;

// Up to a day: longer would overflow the frame count, and no script needs it.
constexpr double kLongestStep = 86400;

bool ReadSeconds(const Json& value, double& seconds) {
    // Written as a negated >= so that a value that compares false with everything, such as NaN, is
    // refused as well. Zero is allowed. On failure `seconds` keeps what it held, which is how the
    // callers' defaults survive.
    if (!value.is_number() || !(value.get<double>() >= 0) || value.get<double>() > kLongestStep) return false;
    seconds = value.get<double>();
    return true;
}

bool ReadPoint(const Json& value, engine::Vector2& point) {
    // When the second number is bad the first may already be stored, so the point is meaningful
    // only after true.
    return value.is_array() && value.size() == 2 && engine::JsonToFloat(value[0], point.x) &&
           engine::JsonToFloat(value[1], point.y);
}

// The stick's deflection on each axis, -1..1.
bool ReadDeflection(const Json& value, engine::Vector2& direction) {
    // Each axis is limited on its own, so [1, 1] passes although its length is above 1.
    return ReadPoint(value, direction) && std::fabs(direction.x) <= 1 && std::fabs(direction.y) <= 1;
}

// A pixel on the reference screen: 0 ≤ x < 1080, 0 ≤ y < 1920.
bool ReadScreenPoint(const Json& value, engine::Vector2& point) {
    return ReadPoint(value, point) && point.x >= 0 && point.y >= 0 && point.x < kScriptWidth &&
           point.y < kScriptHeight;
}

bool ReadNetwork(const Json& value, platform::Reachability& reachability) {
    std::string name = value.is_string() ? value.get<std::string>() : "";
    if (name == "none") reachability = platform::Reachability::NotReachable;
    else if (name == "mobile") reachability = platform::Reachability::ReachableViaCarrierDataNetwork;
    else if (name == "local") reachability = platform::Reachability::ReachableViaLocalAreaNetwork;
    else return false;
    return true;
}

bool ParseState(const std::string& name, States& state) {
    // Names are compared with StateName's own output, so scripts use the same spelling that the
    // time-out message prints. A new state must be added to this list and to kStateRule.
    for (States candidate : {States::None, States::Home, States::Playing, States::Lose, States::Win}) {
        if (name == StateName(candidate)) {
            state = candidate;
            return true;
        }
    }
    return false;
}

// Answers the first active and enabled component in the order the world lists them, or null. An
// empty name accepts any object. T must derive from engine::Behaviour for the cast to compile.
template <class T>
T* FindActive(engine::World& world, const std::string& name = "") {
    for (T* component : world.FindObjectsOfType<T>()) {
        if (!name.empty() && component->gameObject().name() != name) continue;
        auto* behaviour = static_cast<engine::Behaviour*>(component);
        if (behaviour->isActiveAndEnabled()) return component;
    }
    return nullptr;
}

// The limit is spelled out in the text, so it has to be changed together with kLongestStep.
std::string SecondsRule(const std::string& member) {
    return "\"" + member + "\" needs a number of seconds from 0 to 86400";
}
constexpr const char* kPressRule = "\"press\" needs a button name";
constexpr const char* kStateRule = "\"waitState\" needs one of None, Home, Playing, Lose, Win";
constexpr const char* kJoystickRule = "\"joystick\" needs [x, y], each from -1 to 1";
constexpr const char* kStickRule = "\"stick\" needs [x, y], each from -1 to 1";
constexpr const char* kNetworkRule = "\"network\" needs \"none\", \"mobile\" or \"local\"";
constexpr const char* kCloseAdRule = "\"closeAd\" needs true";
constexpr const char* kWaitAdRule = "\"waitAd\" needs \"interstitial\" or \"rewarded\"";

// Shared by the three tap kinds. The numbers repeat kScriptWidth and kScriptHeight and have to
// change with them.
std::string TapRule(const std::string& kind) {
    return "\"" + kind + "\" needs [x, y] on the screen (0 to 1080 by 0 to 1920 pixels)";
}
constexpr const char* kScreenshotRule = "\"screenshot\" needs a file name";

// Checks or runs a single step. It lives for one call, and the label built in the constructor
// counts from 1, so index 0 is reported as "step 1" followed by the step's own JSON.
class StepRunner {
public:
    /// Without a runner the step can only be checked.
    StepRunner(const Json& step, size_t index, HeadlessRunner* runner = nullptr)
        : _runner(runner), _step(step), _label("step " + std::to_string(index + 1) + " " + step.dump()) {}

    /// Checks the step's values without running it: "" when they are fine.
    std::string Check(const std::string& kind) const {
        // These four only receive values that are then dropped; Check keeps nothing. `kind` must
        // be a member the step really has, as KindOf gives it, because operator[] on a const JSON
        // object may not be used with a missing key.
        double seconds;
        engine::Vector2 point;
        States state;
        platform::Reachability reachability;
        if (kind == "wait" && !ReadSeconds(_step["wait"], seconds)) return Fail(SecondsRule("wait"));
        if (kind == "press" && !_step["press"].is_string()) return Fail(kPressRule);
        if (kind == "waitState") {
            // The type test comes first because get<std::string>() throws on a value that is not a
            // string.
            if (!_step["waitState"].is_string() || !ParseState(_step["waitState"].get<std::string>(), state))
                return Fail(kStateRule);
            if (_step.contains("timeout") && !ReadSeconds(_step["timeout"], seconds)) return Fail(SecondsRule("timeout"));
        }
        if (kind == "joystick") {
            if (!ReadDeflection(_step["joystick"], point)) return Fail(kJoystickRule);
            // A joystick hold must say how long it lasts, so a missing "for" is an error here,
            // while for a tap it is optional.
            if (!_step.contains("for") || !ReadSeconds(_step["for"], seconds)) return Fail(SecondsRule("for"));
        }
        if (kind == "stick" && !ReadDeflection(_step["stick"], point)) return Fail(kStickRule);
        if ((kind == "tapDown" || kind == "tapUp") && !ReadScreenPoint(_step[kind], point)) return Fail(TapRule(kind));
        if (kind == "tap") {
            if (!ReadScreenPoint(_step["tap"], point)) return Fail(TapRule(kind));
            if (_step.contains("for") && !ReadSeconds(_step["for"], seconds)) return Fail(SecondsRule("for"));
        }
        if (kind == "background" && !ReadSeconds(_step["background"], seconds)) return Fail(SecondsRule("background"));
        if (kind == "network" && !ReadNetwork(_step["network"], reachability)) return Fail(kNetworkRule);
        // The comparison is with the JSON value true, so 1 or "true" is refused.
        if (kind == "closeAd" && _step["closeAd"] != true) return Fail(kCloseAdRule);
        if (kind == "waitAd") {
            if (_step["waitAd"] != "interstitial" && _step["waitAd"] != "rewarded") return Fail(kWaitAdRule);
            if (_step.contains("timeout") && !ReadSeconds(_step["timeout"], seconds)) return Fail(SecondsRule("timeout"));
        }
        if (kind == "screenshot" && (!_step["screenshot"].is_string() || _step["screenshot"].get<std::string>().empty()))
            return Fail(kScreenshotRule);
        if ((kind == "exists" || kind == "absent") && !_step[kind].is_string())
            return Fail("\"" + kind + "\" needs an object path");
        return "";
    }

    std::string Run(const std::string& kind) {
        // The check is repeated here, which is why the methods below use the Read functions
        // without looking at their answers.
        if (std::string problem = Check(kind); !problem.empty()) return problem;
        if (kind == "wait") return Wait();
        if (kind == "press") return Press();
        if (kind == "waitState") return WaitState();
        if (kind == "joystick") return HoldJoystick();
        if (kind == "stick") return SetStick();
        if (kind == "tap") return Tap();
        if (kind == "tapDown") return TapHalf(true);
        if (kind == "tapUp") return TapHalf(false);
        if (kind == "background") return Background();
        if (kind == "network") return Network();
        if (kind == "closeAd") return CloseAd();
        if (kind == "waitAd") return WaitAd();
        if (kind == "screenshot") return Screenshot();
        if (kind == "exists") return Exists(true);
        if (kind == "absent") return Exists(false);
        // "quit" has no branch above: ScriptRunner::Run ends the script before it gets here.
        return "";
    }

private:
    std::string Fail(const std::string& why) const { return _label + ": " + why; }

    // Rounds to the nearest whole frame: a time worth 2.4 frames runs 2, one worth 2.5 runs 3, and
    // anything under half a frame runs none.
    static int Frames(double seconds) { return static_cast<int>(std::llround(seconds / HeadlessRunner::kFrameSeconds)); }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) _runner->StepFrame();
    }
    void RunSeconds(double seconds) { RunFrames(Frames(seconds)); }

    std::string Wait() {
        double seconds = 0;
        ReadSeconds(_step["wait"], seconds);
        RunSeconds(seconds);
        return "";
    }

    std::string Press() {
        std::string name = _step["press"].get<std::string>();
        // Buttons are tried before toggles. Only the first active one of that name is looked at,
        // so if it is not interactable the search moves on to the toggles and not to a second
        // button.
        engine::Button* button = FindActive<engine::Button>(_runner->world(), name);
        if (button && button->IsInteractable()) {
            button->Press();
            return "";
        }
        // A switch (the consent screen's, say) is pressed the same way: it flips.
        engine::Toggle* toggle = FindActive<engine::Toggle>(_runner->world(), name);
        if (toggle && toggle->IsInteractable()) {
            toggle->Press();
            return "";
        }
        return Fail("no active, interactable button or toggle named \"" + name + "\"");
    }

    std::string WaitState() {
        States wanted = States::None;
        ParseState(_step["waitState"].get<std::string>(), wanted);
        // Ten seconds when the step gives no "timeout".
        double timeout = 10;
        if (_step.contains("timeout")) ReadSeconds(_step["timeout"], timeout);
        int frames = static_cast<int>(std::llround(timeout / HeadlessRunner::kFrameSeconds));
        // Looks once more than it steps, so the state left by the last frame still counts. With 3
        // frames it looks four times and steps three; a time-out of 0 looks once and runs no
        // frame.
        for (int i = 0; i <= frames; ++i) {
            // The game is fetched afresh on each pass, since the pointer may be null or change
            // while frames run.
            Game* game = VNBehaviour::GAME->get();
            if (game && game->state() == wanted) return "";
            if (i < frames) _runner->StepFrame();
        }
        Game* game = VNBehaviour::GAME->get();
        return Fail(std::string("the game did not reach ") + StateName(wanted) + " within the time-out (it is " +
                    (game ? StateName(game->state()) : "without a Game") + ")");
    }

    std::string HoldJoystick() {
        engine::Vector2 direction;
        double seconds = 0;
        ReadDeflection(_step["joystick"], direction);
        ReadSeconds(_step["for"], seconds);
        engine::Joystick* joystick = FindActive<engine::Joystick>(_runner->world());
        engine::RectTransform* rect = joystick ? joystick->GetComponent<engine::RectTransform>() : nullptr;
        // Covers both cases, no active joystick and a joystick without a RectTransform.
        if (!rect) return Fail("no active joystick on screen");
        engine::Rect area = rect->screenRect();
        engine::Vector2 centre = area.center();
        // Full deflection is half the area's width on both axes. For a width of 200 centred on
        // (300, 400), [0.5, -1] puts the finger at (350, 300).
        engine::Vector2 target = centre + direction * (area.width * 0.5f);
        // The finger lands on the centre and gets a frame of its own before it moves, so the hold
        // begins on the joystick with no deflection. The lift gets a frame too, which makes the
        // step two frames longer than "for".
        engine::Input::InjectPointerDown(centre);
        _runner->StepFrame();
        engine::Input::InjectPointerMove(target);
        RunSeconds(seconds);
        engine::Input::InjectPointerUp(target);
        _runner->StepFrame();
        return "";
    }

    // The stick's reading, exactly, until the next "stick" step: what a recording writes.
    std::string SetStick() {
        engine::Vector2 direction;
        ReadDeflection(_step["stick"], direction);
        engine::Joystick* joystick = FindActive<engine::Joystick>(_runner->world());
        // Sets the reading directly, without a pointer and without running a frame; the steps that
        // follow supply the frames.
        if (joystick) joystick->SetDirection(direction);
        else if (direction != engine::Vector2(0, 0)) return Fail("no active joystick on screen");
        return "";
    }

    // Scripts are written for the 1080 × 1920 reference screen; a window of another size gets
    // the same place on its own pixels.
    engine::Vector2 ScreenPoint(const std::string& kind) const {
        engine::Vector2 point;
        ReadScreenPoint(_step[kind], point);
        // In a 540 by 960 window both factors are 0.5, so [540, 960] lands on (270, 480). The axes
        // scale separately, so a window of another shape still gets the same relative place.
        return point * engine::Vector2(static_cast<float>(engine::Screen::width()) / kScriptWidth,
                                       static_cast<float>(engine::Screen::height()) / kScriptHeight);
    }

    // Down in the first frame, up in the frame S later: the game sees it held exactly S.
    std::string Tap() {
        engine::Vector2 point = ScreenPoint("tap");
        double held = 0;
        if (_step.contains("for")) ReadSeconds(_step["for"], held);
        engine::Input::InjectPointerDown(point);
        // At least one frame runs between down and up, even for a hold of 0 or one that rounds to
        // 0; otherwise both would reach the game in the same frame.
        RunFrames(std::max(1, Frames(held)));
        engine::Input::InjectPointerUp(point);
        _runner->StepFrame();
        return "";
    }

    // Between frames, as the other steps: the next frame sees the finger go down or up.
    std::string TapHalf(bool down) {
        // No frame runs here, so the finger stays down through whatever steps stand between the
        // two halves. Each half uses its own point, and the lift may be elsewhere.
        engine::Vector2 point = ScreenPoint(down ? "tapDown" : "tapUp");
        if (down) engine::Input::InjectPointerDown(point);
        else engine::Input::InjectPointerUp(point);
        return "";
    }

    // Whether an active object stands at a path of names from a root ("Game/Map0/PlayerRagdoll").
    std::string Exists(bool wanted) {
        std::string path = _step[wanted ? "exists" : "absent"].get<std::string>();
        engine::GameObject* object = _runner->world().Find(path);
        // "absent" is the same search with the opposite answer wanted, so it also passes for an
        // object that is still found but about to be destroyed.
        bool found = object != nullptr;
        // An object on its way out (itself or with an ancestor, at the end of this frame) is gone.
        for (engine::GameObject* node = object; node; node = node->parent()) found = found && !node->isDestroyPending();
        if (found == wanted) return "";
        return Fail(wanted ? "no active object at \"" + path + "\"" : "an active object stands at \"" + path + "\"");
    }

    std::string Background() {
        double seconds = 0;
        ReadSeconds(_step["background"], seconds);
        // The runner does the whole trip to the background; no frames are stepped from here.
        _runner->Background(seconds);
        return "";
    }

    std::string Network() {
        platform::Reachability reachability = platform::Reachability::NotReachable;
        ReadNetwork(_step["network"], reachability);
        _runner->services().network().SetOverride(reachability);
        return "";
    }

    // As the player does: the test ad's close button once it is drawn, else the service's close.
    std::string CloseAd() {
        platform::AdMediation& ads = _runner->services().ads();
        // Tested first because the close button alone does not prove that an ad is up, and closing
        // nothing should fail the step.
        if (!ads.screenAd()) return Fail("no full-screen ad is showing");
        engine::Button* close = FindActive<engine::Button>(_runner->world(), "bCloseAd");
        // A button that is missing or not yet interactable leads to the service's close instead,
        // so the step does not depend on how far the ad has been drawn. No frame runs here; a
        // following step lets the game react.
        if (close && close->IsInteractable()) close->Press();
        else ads.CloseAd();
        return "";
    }

    std::string WaitAd() {
        bool rewarded = _step["waitAd"] == "rewarded";
        double timeout = 10;
        if (_step.contains("timeout")) ReadSeconds(_step["timeout"], timeout);
        const platform::AdMediation& ads = _runner->services().ads();
        // Evaluated anew on each pass. The ad must be displayed and not merely present, and an ad
        // of the other kind does not count.
        auto shown = [&] {
            const auto& ad = ads.screenAd();
            return ad && ad->displayed && ad->rewarded == rewarded;
        };
        int frames = static_cast<int>(std::llround(timeout / HeadlessRunner::kFrameSeconds));
        // Counts as WaitState does: an ad already showing passes without a frame, and the last
        // frame's result is still looked at.
        for (int i = 0; i <= frames; ++i) {
            if (shown()) return "";
            if (i < frames) _runner->StepFrame();
        }
        return Fail(std::string("no ") + (rewarded ? "rewarded ad" : "interstitial") + " showed within the time-out");
    }

    std::string Screenshot() {
        // The runner answers with a problem text or ""; Fail puts the step's label in front so
        // that the message names the step.
        std::string problem = _runner->Screenshot(_step["screenshot"].get<std::string>());
        return problem.empty() ? "" : Fail(problem);
    }

    // Null when the object was made for Check alone. StepRunner::Run needs it set, as the steps
    // use it without testing.
    HeadlessRunner* _runner;
    // A reference into the loaded script and not a copy, so the script must stay in place and
    // unchanged while the StepRunner exists.
    const Json& _step;
    std::string _label;
};

}  // namespace

// Defined here so that the header needs no JSON include.
struct ScriptRunner::Steps {
    Json script;
};

ScriptRunner::ScriptRunner() : _steps(std::make_unique<Steps>()) {}
// Must stand after the definition of Steps: std::unique_ptr can only delete a complete type, so a
// destructor defaulted in the header would not compile for its users.
ScriptRunner::~ScriptRunner() = default;

std::string ScriptRunner::Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot read the script " + file;
    std::stringstream text;
    text << in.rdbuf();
    // Parsing writes straight into the stored script, so after a failed Load it may hold steps
    // that were not checked. Run is meant to follow a Load that answered "".
    Json& script = _steps->script;
    // Steps are printed whole in messages, which walks them recursively: the depth is bounded.
    if (engine::JsonProblem problem; !engine::ParseBoundedJson(text.str(), script, problem))
        return "the script " + file + " is not JSON" + (problem.path.empty() ? "" : " at " + problem.path) + ": " +
               problem.problem;
    // An empty array is accepted, and running it completes at once.
    if (!script.is_array()) return "the script " + file + " must be one JSON array of steps";
    // Check every step before running any, so that a typo at the end does not waste the run.
    for (size_t i = 0; i < script.size(); ++i) {
        std::string label = "step " + std::to_string(i + 1) + " " + script[i].dump();
        // Has to come before the test for an unknown step, because KindOf is empty for two named
        // steps as well and the message would mislead.
        if (StepsNamedIn(script[i]) > 1) return label + ": one step per object";
        std::string kind = KindOf(script[i]);
        if (kind.empty()) return label + ": unknown step";
        if (std::string problem = StepRunner(script[i], i).Check(kind); !problem.empty()) return problem;
    }
    return "";
}

std::string ScriptRunner::Run(HeadlessRunner& runner) {
    const Json& script = _steps->script;
    for (size_t i = 0; i < script.size(); ++i) {
        std::string kind = KindOf(script[i]);
        // Both count as a completed script, and the steps left over are skipped. A quit request is
        // looked at between steps, so a long wait runs all its frames first.
        if (kind == "quit" || engine::Application::quitRequested()) return "";
        std::string failure = StepRunner(script[i], i, &runner).Run(kind);
        // The first failure ends the script, since later steps rely on the state that the earlier
        // ones produced.
        if (!failure.empty()) return failure;
    }
    return "";
}
