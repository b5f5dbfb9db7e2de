/*
 * Turns each frame's touches into down, drag, up and click calls on UI controls. ProcessPointers
 * compares the touches with _pointers, which remembers per finger id the pressed control and the
 * last position. A new id goes through Press, which raycasts and picks a control with ControlAt;
 * later movement goes to that same control wherever the pointer is, and Release raycasts again to
 * decide on a click. Raycasting walks each root screen-space canvas in draw order and reverses the
 * result, so the front of the list is the topmost hit.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void EventSystem::Reflect(TypeBuilder<EventSystem>&) {}
namespace {

// Appends the hit graphics of a canvas's tree in draw order (parents before children), placing
// each rectangle once from its parent's placement.
void CollectHits(GameObject& object, const RectTransform::Placement& parent, const Vector2& point, Canvas& canvas,
                 int& depth, std::vector<RaycastResult>& hits) {
    // An inactive object ends the walk here, so its whole subtree is skipped.
    if (!object.activeInHierarchy()) return;
    // isBehaviour() sorts the components before the (costlier) casts: a rectangle is never a
    // behaviour, a graphic always is.
    RectTransform* rect = nullptr;
    for (const auto& component : object.components())
        if (!component->isBehaviour())
            if ((rect = dynamic_cast<RectTransform*>(component.get()))) break;
    // Without a RectTransform, an object hands its children this default placement instead of its
    // parent's.
    RectTransform::Placement placed = RectTransform::ScreenPlacement();
    // The canvas's own object is placed by the screen and scaleFactor, even if it carries a
    // RectTransform; descendants inherit that scale through PlaceIn.
    if (&object == &canvas.gameObject()) placed = RectTransform::ScreenPlacement(canvas.scaleFactor);
    else if (rect) placed = rect->PlaceIn(parent);
    for (const auto& component : object.components()) {
        if (!component->isBehaviour()) continue;
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (!graphic || !graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
        // The order is counted before the hit test, so it is the graphic's place among the raycast
        // targets of the canvas and does not depend on the point.
        const int order = depth++;
        if (!rect || !placed.pixels.Contains(point)) continue;
        hits.push_back({&object, graphic, &canvas, point, canvas.sortingOrder, order});
    }
    for (const auto& child : object.children()) CollectHits(*child, placed, point, canvas, depth, hits);
}

}  // namespace

EventSystem* EventSystem::current() {
    World* world = World::Current();
    UiSystem* system = world ? world->FindSystem<UiSystem>() : nullptr;
    return system ? system->currentEventSystem() : nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPoint) const {
    std::vector<RaycastResult> hits;
    UiSystem* system = UiSystem::Of(&gameObject());
    if (!system) return hits;
    std::vector<Canvas*> canvases;
    const auto& enabled = system->canvases();
    // Walked backwards so that canvases enabled later come first; the stable sort below keeps that
    // sequence among equal sorting orders.
    for (auto it = enabled.rbegin(); it != enabled.rend(); ++it)
        if ((*it)->isActiveAndEnabled() && (*it)->isScreenSpace() && (*it)->isRootCanvas()) canvases.push_back(*it);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    std::vector<RaycastResult> canvasHits;
    for (Canvas* canvas : canvases) {
        canvasHits.clear();
        int depth = 0;
        CollectHits(canvas->gameObject(), RectTransform::ScreenPlacement(), screenPoint, *canvas, depth, canvasHits);
        // CollectHits appends back to front, so each canvas's hits are added in reverse. With a
        // panel at order 0 and its button at order 1, the button comes first.
        hits.insert(hits.end(), canvasHits.rbegin(), canvasHits.rend());
    }
    return hits;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    Vector2 position = Input::mousePosition();
    // Id 0 uses the mouse position without looking for a touch; another id must match a current
    // touch, or the answer is false.
    if (pointerId != 0) {
        bool found = false;
        for (const Touch& touch : Input::touches())
            if (touch.fingerId == pointerId) {
                position = touch.position;
                found = true;
            }
        if (!found) return false;
    }
    return !RaycastAll(position).empty();
}

// Climbs from the topmost hit to the nearest object with an enabled control, so pressing a label
// inside a button reaches the button. Returns null when no ancestor has one, even if a control
// lies beneath.
UIBehaviour* EventSystem::ControlAt(const std::vector<RaycastResult>& hits) {
    if (hits.empty()) return nullptr;
    // Only the topmost element counts: what lies below it is covered.
    for (GameObject* object = hits.front().gameObject; object; object = object->parent())
        for (const auto& component : object->components())
            if (auto* control = dynamic_cast<UIBehaviour*>(component.get()); control && control->isActiveAndEnabled())
                return control;
    return nullptr;
}

void EventSystem::Press(int pointerId, const Vector2& position) {
    // The entry is created even when no control is hit. It marks the finger as known, so sliding
    // onto a button later does not press it.
    PointerState& state = _pointers[pointerId];
    state.pressPosition = state.lastPosition = position;
    UIBehaviour* control = ControlAt(RaycastAll(position));
    state.pressed = control;
    if (control) control->OnPointerDown({pointerId, position, position, {0, 0}});
}

void EventSystem::Release(int pointerId, const Vector2& position, bool canceled) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return;
    // The state is copied and erased before any handler runs, so the pointer is already forgotten
    // when OnPointerUp and OnPointerClick are called.
    PointerState state = it->second;
    _pointers.erase(it);
    UIBehaviour* control = state.pressed.get();
    if (!control) return;
    const PointerEventData event{pointerId, position, state.pressPosition, position - state.lastPosition};
    control->OnPointerUp(event);
    // The raycast runs after OnPointerUp, so changes made by that handler count. The pressed
    // reference is also tested again, because two nulls would otherwise compare equal.
    if (!canceled && state.pressed && ControlAt(RaycastAll(position)) == state.pressed.get())
        state.pressed->OnPointerClick(event);
}

void EventSystem::ProcessPointers() {
    // Copied: a handler may inject input, which must wait for the next frame anyway.
    const std::vector<Touch> touches = Input::touches();
    for (const Touch& touch : touches) {
        const bool ending = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        auto it = _pointers.find(touch.fingerId);
        // An unknown id is pressed whatever its phase, unless canceled. This includes a finger
        // still held after OnDisable has cleared _pointers.
        if (it == _pointers.end() || (touch.phase == TouchPhase::Began)) {
            // A pointer new to this frame; one that went down and up inside the frame shows
            // only as ended, and still presses (and clicks) here.
            if (it != _pointers.end()) Release(touch.fingerId, it->second.lastPosition, true);
            if (touch.phase == TouchPhase::Canceled) continue;
            Press(touch.fingerId, touch.position);
            it = _pointers.find(touch.fingerId);
        }
        PointerState& state = it->second;
        // Movement is delivered before the release and updates lastPosition. A touch ending at
        // (15, 10) after (10, 10) sends a drag with delta (5, 0), then an up event with delta (0,
        // 0).
        if (touch.position != state.lastPosition) {
            const PointerEventData event{touch.fingerId, touch.position, state.pressPosition,
                                         touch.position - state.lastPosition};
            state.lastPosition = touch.position;
            if (UIBehaviour* control = state.pressed.get()) control->OnDrag(event);
        }
        if (ending) Release(touch.fingerId, touch.position, touch.phase == TouchPhase::Canceled);
    }
    // Pointers that vanished without an end (input cancelled between frames).
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        const int id = it->first;
        const bool present = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == id; });
        // Advanced first because Release erases the entry for this id, which would invalidate an
        // iterator still pointing at it.
        ++it;
        if (!present) Release(id, Input::mousePosition(), true);
    }
}

void EventSystem::OnEnable() {
    if (UiSystem* system = UiSystem::Of(&gameObject())) system->AddEventSystem(*this);
}

void EventSystem::OnDisable() {
    if (UiSystem* system = UiSystem::Of(&gameObject())) system->RemoveEventSystem(*this);
    // Held presses are dropped without an OnPointerUp call to their controls.
    _pointers.clear();
}

}  // namespace engine
