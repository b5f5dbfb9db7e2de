#include "engine/keyboard_touch/KeyboardTouch.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The stick on screen: the first active joystick's rectangle.
const RectTransform* ActiveStick() {
    World* world = World::Current();
    if (!world) return nullptr;
    for (Joystick* joystick : world->FindObjectsOfType<Joystick>())
        if (joystick->isActiveAndEnabled())
            if (auto* rect = joystick->GetComponent<RectTransform>()) return rect;
    return nullptr;
}

}  // namespace

bool KeyboardTouch::OnKey(KeyCode key, bool down) {
    switch (key) {
        case KeyCode::A: case KeyCode::LeftArrow: _held[0] = down; return false;
        case KeyCode::D: case KeyCode::RightArrow: _held[1] = down; return false;
        case KeyCode::S: case KeyCode::DownArrow: _held[2] = down; return false;
        case KeyCode::W: case KeyCode::UpArrow: _held[3] = down; return false;
        case KeyCode::Space:
            if (down) _tapPending = true;
            return false;
        case KeyCode::Home: return down;
        default:
            if (down) Input::InjectKeyDown(key);
            else Input::InjectKeyUp(key);
            return false;
    }
}

Vector2 KeyboardTouch::direction() const {
    Vector2 d(static_cast<float>(_held[1]) - static_cast<float>(_held[0]),
              static_cast<float>(_held[3]) - static_cast<float>(_held[2]));
    return math::Normalize(d);
}

void KeyboardTouch::Update(bool primaryHeld) {
    // A tap is a down in one frame and an up in the next, like a quick finger.
    if (_tapDown) {
        Input::InjectPointerUp(Vector2(Screen::width(), Screen::height()) * 0.5f);
        _tapDown = false;
    } else if (_tapPending && !primaryHeld) {
        Input::InjectPointerDown(Vector2(Screen::width(), Screen::height()) * 0.5f);
        _tapDown = true;
    }
    _tapPending = false;

    const Vector2 wanted = direction();
    const RectTransform* stick = wanted == Vector2(0) && !_fingerDown ? nullptr : ActiveStick();
    if (wanted == Vector2(0) || !stick) {
        if (_fingerDown) Input::InjectPointerUp(_fingerAt, kStickFinger);
        _fingerDown = false;
        return;
    }
    const Rect area = stick->screenRect();
    if (!_fingerDown) {
        // Down on the stick's centre this frame, off to the side from the next, as a thumb does.
        _fingerAt = area.center();
        Input::InjectPointerDown(_fingerAt, kStickFinger);
        _fingerDown = true;
        return;
    }
    _fingerAt = area.center() + wanted * (area.width * 0.5f);
    Input::InjectPointerMove(_fingerAt, kStickFinger);
}

void KeyboardTouch::Release() {
    for (bool& held : _held) held = false;
    _tapPending = _tapDown = false;
    _fingerDown = false;  // Input::CancelAll lifts the finger itself
}

}  // namespace engine
