#pragma once

#include <map>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

/// Finds what lies under a screen point and delivers the pointers' events to the controls.
///
/// Order of hits, topmost first: canvases by sorting order (higher first; of equal orders the one
/// enabled later first), then inside a canvas by draw order (children over their parent, later
/// siblings over earlier ones). Only enabled graphics with raycastTarget on active objects of
/// enabled screen-space canvases are hit.
///
/// Every frame, in the input phase, each pointer that went down is given to the control at or
/// above the topmost hit only, so an element lying over a button blocks it; that control then
/// gets the pointer's drags and its release, and a click when the release is over it again.
class EventSystem : public Behaviour {
    ENGINE_REFLECT(EventSystem, engine::Behaviour)
public:
    /// The first enabled event system of the current World, or null.
    static EventSystem* current();

    /// Everything under `screenPoint` (pixels, origin bottom-left), topmost first.
    std::vector<RaycastResult> RaycastAll(const Vector2& screenPoint) const;
    /// Whether the primary pointer (or the touch with this finger id) is over any UI element.
    bool IsPointerOverGameObject(int pointerId = 0) const;

    /// Delivers this frame's pointer events; the UI system calls it in the input phase.
    void ProcessPointers();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct PointerState {
        Ref<UIBehaviour> pressed;
        Vector2 pressPosition;
        Vector2 lastPosition;
    };
    static UIBehaviour* ControlAt(const std::vector<RaycastResult>& hits);
    void Press(int pointerId, const Vector2& position);
    void Release(int pointerId, const Vector2& position, bool canceled);

    std::map<int, PointerState> _pointers;
};

}  // namespace engine
