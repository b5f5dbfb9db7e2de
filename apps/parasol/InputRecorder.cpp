#include "apps/parasol/InputRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Selectable.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kRecordedWidth = 1080, kRecordedHeight = 1920;

// The shortest text that reads back as the same float: the stick's reading stays exact.
std::string Number(float value) {
    char text[32];
    if (value == std::floor(value) && std::fabs(value) < 1e7f) {  // a tap's pixel, or the stick at a rim
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
        return text;
    }
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

// Seconds of a whole number of frames, to 4 decimals: a replay rounds back to the same count.
std::string Seconds(int frames) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", frames * kFrameSeconds);
    const std::string seconds = text;
    const size_t last = seconds.find_last_not_of('0');  // "%.4f" always writes the point
    return seconds.substr(0, seconds[last] == '.' ? last : last + 1);
}

std::string Pair(float x, float y) {
    std::string pair = "[";
    pair.append(Number(x)).append(", ").append(Number(y)).append("]");
    return pair;
}

engine::Joystick* ActiveJoystick(const engine::World* world) {
    if (!world) return nullptr;
    for (engine::Joystick* joystick : world->FindObjectsOfType<engine::Joystick>())
        if (joystick->isActiveAndEnabled()) return joystick;
    return nullptr;
}

// Whether a pointer going down here lands on a button or a toggle: those are written as presses,
// not as taps. A finger on the stick is a tap too (the game tells a quick one from a drag), with
// the stick's reading written beside it.
bool OnAControl(const engine::Vector2& point) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return false;
    std::vector<engine::RaycastResult> hits = events->RaycastAll(point);
    if (hits.empty()) return false;
    for (engine::GameObject* object = hits.front().gameObject; object; object = object->parent())
        for (const auto& component : object->components())
            if (auto* control = dynamic_cast<engine::Selectable*>(component.get()); control && control->isActiveAndEnabled())
                return true;
    return false;
}

}  // namespace

InputRecorder::InputRecorder() = default;
InputRecorder::~InputRecorder() { engine::Selectable::OnAnyPress.Remove(this, &InputRecorder::OnPress); }

void InputRecorder::Start(const engine::World& world) {
    _world = &world;
    engine::Selectable::OnAnyPress.Add(this, &InputRecorder::OnPress);
}

void InputRecorder::Add(int boundary, int frames, std::string json, std::string down, std::string up) {
    _steps.push_back({boundary, frames, std::move(json), std::move(down), std::move(up)});
}

void InputRecorder::OnPress(engine::Selectable& control) {
    Add(_frames + (_inFrame ? 1 : 0), 0, "{\"press\": " + nlohmann::json(control.gameObject().name()).dump() + "}");
}

void InputRecorder::BeforeFrame(int frames) {
    engine::Joystick* joystick = ActiveJoystick(_world);
    engine::Vector2 stick = joystick ? joystick->Direction() : engine::Vector2(0, 0);
    if (stick == _stick) return;
    _stick = stick;
    Add(frames, 0, "{\"stick\": " + Pair(stick.x, stick.y) + "}");
}

void InputRecorder::AfterFrame(int frames) {
    _frames = frames;
    // A tap: the primary pointer down away from the controls, written once it is lifted.
    const engine::Vector2 at = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0) && !OnAControl(at)) {
        _tapDown = true;
        _tapDownFrame = frames;
        _tapAt = at * engine::Vector2(kRecordedWidth / static_cast<float>(std::max(1, engine::Screen::width())),
                                      kRecordedHeight / static_cast<float>(std::max(1, engine::Screen::height())));
        _tapAt = glm::clamp(_tapAt, engine::Vector2(0), engine::Vector2(kRecordedWidth - 1, kRecordedHeight - 1));
    }
    if (_tapDown && engine::Input::GetMouseButtonUp(0)) {
        _tapDown = false;
        // Down in frame a, up in frame b: the step puts it down before a and lifts it before b.
        const int held = std::max(frames - _tapDownFrame, 1);
        const std::string at = Pair(std::round(_tapAt.x), std::round(_tapAt.y));
        std::string step = "{\"tap\": " + at;
        if (held > 1) step += ", \"for\": " + Seconds(held);
        Add(_tapDownFrame - 1, held + 1, step + "}", "{\"tapDown\": " + at + "}", "{\"tapUp\": " + at + "}");
    }
}

void InputRecorder::Background(int frames, double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", seconds);
    Add(frames, 0, std::string("{\"background\": ") + text + "}");
}

std::vector<InputRecorder::Step> InputRecorder::Ordered() const {
    auto byBoundary = [](const Step& a, const Step& b) { return a.boundary < b.boundary; };
    std::vector<Step> steps = _steps;
    std::stable_sort(steps.begin(), steps.end(), byBoundary);
    std::vector<Step> split;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const int lifted = step.boundary + step.frames - 1;  // the up goes in before the tap's last frame
        // A step after it that applies before it is lifted would run late behind it (the list is
        // in order of boundaries, so the next step tells).
        const bool inside = i + 1 < steps.size() && steps[i + 1].boundary <= lifted;
        if (step.down.empty() || !inside) {
            split.push_back(step);
            continue;
        }
        split.push_back({step.boundary, 0, step.down});
        split.push_back({lifted, 0, step.up});
    }
    std::stable_sort(split.begin(), split.end(), byBoundary);
    return split;
}

std::string InputRecorder::Script() const {
    std::vector<Step> steps = Ordered();
    std::string text = "[\n";
    int at = 0;  // frames the script has run so far
    bool first = true;
    auto line = [&](const std::string& json) {
        text += (first ? "  " : ",\n  ") + json;
        first = false;
    };
    for (const Step& step : steps) {
        // A step that falls inside one that runs frames (a tap held while the stick moved) follows it.
        if (step.boundary > at) {
            line("{\"wait\": " + Seconds(step.boundary - at) + "}");
            at = step.boundary;
        }
        line(step.json);
        at += step.frames;
    }
    if (_frames > at) line("{\"wait\": " + Seconds(_frames - at) + "}");
    return text + "\n]\n";
}

std::string InputRecorder::Write(const std::string& file) const {
    std::ofstream out(file, std::ios::trunc);
    if (!out) return "cannot write the recording " + file;
    out << Script();
    return out ? "" : "cannot write the recording " + file;
}
