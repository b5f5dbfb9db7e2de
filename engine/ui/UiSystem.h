#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

class Canvas;
class EventSystem;

/// The UI's part of the World's frame: in the input phase it applies the injected input and lets
/// the current event system deliver pointer events, before any Update runs. It also keeps the
/// enabled canvases and event systems, so that queries never walk the whole scene.
class UiSystem final : public WorldSystem {
public:
    void ProcessInput() override;

    /// Enabled canvases, in the order they were enabled.
    const std::vector<Canvas*>& canvases() const { return _canvases; }
    /// The first enabled event system, or null.
    EventSystem* currentEventSystem() const { return _eventSystems.empty() ? nullptr : _eventSystems.front(); }

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddEventSystem(EventSystem& eventSystem);
    void RemoveEventSystem(EventSystem& eventSystem);

    /// The system of an object's World (null for an object of a template), or with no object the
    /// current World's; null when there is none.
    static UiSystem* Of(const GameObject* object);

private:
    std::vector<Canvas*> _canvases;
    std::vector<EventSystem*> _eventSystems;
};

}  // namespace engine
