/*
 * Turns injected pointer and key events into the state that game code polls. The Inject functions
 * append to one queue; BeginFrame clears what belonged to the last frame, then runs the queue
 * through Apply in the order of injection. Polling functions read the same shared state, so they
 * give stable answers between two BeginFrame calls unless CancelAll is called. The primary pointer
 * is kept twice, as a touch and as mouse flags, and Apply updates both together.
 */
#include "engine/ui/Input.h"

#include <algorithm>

#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

enum class PointerEventKind { Down, Move, Up, KeyDown, KeyUp };

struct PointerEvent {
    PointerEventKind kind;
    Vector2 position;
    int pointerId;  // the key, for key events
};

// Sized from the last enumerator: Home is 13, so there are 14 slots. A key added after Home must
// take its place here, or its index would run past the array.
constexpr int kKeyCount = static_cast<int>(KeyCode::Home) + 1;

struct KeyState {
    bool held = false, down = false, up = false;
};

struct InputState {
    std::vector<PointerEvent> queue;
    std::vector<Touch> touches;
    Vector2 mousePosition{0, 0};
    bool down = false;
    bool up = false;
    bool held = false;
    KeyState keys[kKeyCount];
};

Static<InputState> state;

void Enqueue(PointerEventKind kind, const Vector2& position, int pointerId) {
    state->queue.push_back({kind, position, pointerId});
    // The input phase belongs to the UI system, so make sure the World has one.
    if (World* world = World::Current()) world->GetSystem<UiSystem>();
}

// Finds the live touch of a finger. Ended and canceled touches stay listed until the next
// BeginFrame, so they are skipped: a finger that goes down, up and down again within one frame
// gets a second entry instead of reviving the finished one.
Touch* FindTouch(int fingerId) {
    for (Touch& touch : state->touches)
        if (touch.fingerId == fingerId && touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled)
            return &touch;
    return nullptr;
}

void ApplyKey(const PointerEvent& event) {
    KeyState& key = state->keys[event.pointerId];
    if (event.kind == PointerEventKind::KeyDown) {
        // Without this return a key that the platform repeats while held would raise its down flag
        // again in later frames.
        if (key.held) return;  // key repeat
        key.held = key.down = true;
    } else if (key.held) {
        key.held = false;
        key.up = true;
    }
}

void Apply(const PointerEvent& event) {
    if (event.kind == PointerEventKind::KeyDown || event.kind == PointerEventKind::KeyUp) return ApplyKey(event);
    InputState& s = state.get();
    const bool primary = event.pointerId == 0;
    Touch* touch = FindTouch(event.pointerId);
    switch (event.kind) {
        case PointerEventKind::Down:
            if (touch) return;  // already down: a repeated down is noise
            s.touches.push_back({event.pointerId, event.position, {0, 0}, TouchPhase::Began});
            // The mouse flags follow pointer 0 only. They are set after the repeated-down check,
            // so a duplicate down does not raise the down flag again.
            if (primary) {
                s.down = true;
                s.held = true;
                s.mousePosition = event.position;
            }
            break;
        case PointerEventKind::Move:
            if (primary) s.mousePosition = event.position;  // a mouse moves while up too
            if (!touch) return;
            // Summed, because several moves can arrive in one frame: going from x 10 to 15 to 25
            // leaves a delta of 15, not 10.
            touch->deltaPosition += event.position - touch->position;
            touch->position = event.position;
            // A touch that began this frame keeps Began even if it also moved, so that readers do
            // not miss its start.
            if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
            break;
        case PointerEventKind::KeyDown:
        case PointerEventKind::KeyUp: break;
        case PointerEventKind::Up:
            if (primary) s.mousePosition = event.position;
            if (!touch) return;
            touch->deltaPosition += event.position - touch->position;
            touch->position = event.position;
            // The touch is kept with its final position so that this frame can see it end; the
            // next BeginFrame removes it.
            touch->phase = TouchPhase::Ended;
            if (primary) {
                s.up = true;
                s.held = false;
            }
            break;
    }
}

}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && state->down; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && state->up; }
bool Input::GetMouseButton(int button) { return button == 0 && state->held; }
Vector2 Input::mousePosition() { return state->mousePosition; }

int Input::touchCount() { return static_cast<int>(state->touches.size()); }
Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) return Touch{};
    return state->touches[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return state->touches; }

void Input::InjectPointerDown(const Vector2& position, int pointerId) {
    Enqueue(PointerEventKind::Down, position, pointerId);
}
void Input::InjectPointerMove(const Vector2& position, int pointerId) {
    Enqueue(PointerEventKind::Move, position, pointerId);
}
void Input::InjectPointerUp(const Vector2& position, int pointerId) {
    Enqueue(PointerEventKind::Up, position, pointerId);
}

// Takes effect at once instead of waiting in the queue. Touches remain readable as Canceled until
// the next BeginFrame, and no up flag is raised for the pointer or keys. An up event that arrives
// later finds no live touch or held key and so does not raise one either.
void Input::CancelAll() {
    InputState& s = state.get();
    s.queue.clear();
    for (Touch& touch : s.touches) touch.phase = TouchPhase::Canceled;
    s.held = false;
    for (KeyState& key : s.keys) key.held = false;
}

bool Input::GetKey(KeyCode key) { return state->keys[static_cast<int>(key)].held; }
bool Input::GetKeyDown(KeyCode key) { return state->keys[static_cast<int>(key)].down; }
bool Input::GetKeyUp(KeyCode key) { return state->keys[static_cast<int>(key)].up; }
void Input::InjectKeyDown(KeyCode key) { Enqueue(PointerEventKind::KeyDown, {0, 0}, static_cast<int>(key)); }
void Input::InjectKeyUp(KeyCode key) { Enqueue(PointerEventKind::KeyUp, {0, 0}, static_cast<int>(key)); }

void Input::BeginFrame() {
    InputState& s = state.get();
    // Finished touches must go before the loop below, which sets the phase of every remaining
    // touch to Stationary and would otherwise bring them back to life.
    std::erase_if(s.touches, [](const Touch& touch) {
        return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : s.touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {0, 0};
    }
    // Down and up flags are cleared before the queue is applied, so they last one frame; held is
    // left alone because it spans frames.
    s.down = false;
    s.up = false;
    for (KeyState& key : s.keys) key.down = key.up = false;
    std::vector<PointerEvent> queue;
    queue.swap(s.queue);
    for (const PointerEvent& event : queue) Apply(event);
}

}  // namespace engine
