#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

namespace engine {

/// How a canvas is placed.
enum class RenderMode { ScreenOverlay = 0, ScreenCamera = 1, WorldSpace = 2 };
template <> struct EnumTraits<RenderMode> { static const EnumInfo& Info(); };

/// The root of a piece of user interface. A screen-space canvas covers the whole screen and is
/// drawn over the scene, higher `sortingOrder` on top; a world-space canvas is a rectangle in the
/// scene seen through `worldCamera`. Only screen-space canvases receive pointer events: a
/// world-space canvas needs the camera's projection to be hit, which comes with the renderer.
/// A canvas inside another canvas is part of the outer one and has no order of its own.
class Canvas : public Behaviour {
    ENGINE_REFLECT(Canvas, engine::Behaviour)
public:
    RenderMode renderMode = RenderMode::ScreenOverlay;
    int sortingOrder = 0;
    /// Screen pixels per canvas unit (sizes and positions of the elements are in canvas units).
    float scaleFactor = 1;
    /// The object carrying the camera of a world-space (or camera-space) canvas. An object rather
    /// than the camera component because the UI does not depend on the renderer; the renderer's
    /// Camera on that object is the one meant.
    Ref<GameObject> worldCamera;
    float planeDistance = 100;

    bool isScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
    /// True unless an active canvas encloses this one.
    bool isRootCanvas() const;
    /// The root canvas's area in screen pixels (the whole screen for screen-space canvases).
    Rect pixelRect() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
