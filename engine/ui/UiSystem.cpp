#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"

namespace engine {

void UiSystem::ProcessInput() {
    // Scale first: this frame's pointer events are placed on the interface as the screen is now.
    for (Canvas* canvas : _canvases)
        if (auto* scaler = canvas->GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled()) scaler->Apply();
    Input::BeginFrame();
    if (EventSystem* eventSystem = currentEventSystem()) eventSystem->ProcessPointers();
}

void UiSystem::AddCanvas(Canvas& canvas) {
    if (std::find(_canvases.begin(), _canvases.end(), &canvas) == _canvases.end()) _canvases.push_back(&canvas);
}
void UiSystem::RemoveCanvas(Canvas& canvas) { std::erase(_canvases, &canvas); }

void UiSystem::AddEventSystem(EventSystem& eventSystem) {
    if (std::find(_eventSystems.begin(), _eventSystems.end(), &eventSystem) == _eventSystems.end())
        _eventSystems.push_back(&eventSystem);
}
void UiSystem::RemoveEventSystem(EventSystem& eventSystem) { std::erase(_eventSystems, &eventSystem); }

UiSystem* UiSystem::Of(const GameObject* object) {
    // An object of a template has no World and no UI system of its own.
    World* world = object ? object->world() : World::Current();
    return world ? &world->GetSystem<UiSystem>() : nullptr;
}

}  // namespace engine
