#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Touch.h"

namespace engine {

/// The keys a window build forwards: the conveniences on top of touch (stick, tap, umbrella modes)
/// and the phone's Back and Home.
enum class KeyCode { W, A, S, D, UpArrow, DownArrow, LeftArrow, RightArrow, Space, Alpha1, Alpha2, Alpha3, Escape, Home };

/// Pointer input as the frame sees it: the primary pointer (mouse button 0, which is also the
/// first finger) and every touch.
///
/// Input is injected: the platform layer (window, device) or a headless script calls the Inject
/// functions, and the events wait in a queue. The frame's input phase applies everything queued
/// so far, so the state read during a frame is what was injected before that frame's input phase;
/// the down and up flags last exactly that one frame. Events injected during a frame take effect
/// in the next one. A down and an up in the same frame both show (down and up true, held false).
class Input {
public:
    /// True during the frame in which the pointer went down / came up. Only button 0 exists.
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    /// True while the pointer is down (from its down frame to the frame before its up frame).
    static bool GetMouseButton(int button = 0);
    /// Position of the primary pointer in screen pixels; it stays where it was last seen.
    static Vector2 mousePosition();

    static int touchCount();
    /// A touch of this frame by index, 0..touchCount()-1; a default Touch when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    /// Injection. Pointer 0 is the primary pointer; other ids are further fingers.
    static void InjectPointerDown(const Vector2& position, int pointerId = 0);
    static void InjectPointerMove(const Vector2& position, int pointerId = 0);
    static void InjectPointerUp(const Vector2& position, int pointerId = 0);
    /// Drops every queued event and lifts every pointer and key, as when the application loses focus.
    static void CancelAll();

    /// True while a key is held, and during the frame it went down / came up (like the pointer).
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);

    /// The input phase of a frame: applies the queued events. Called by the UI's World system.
    static void BeginFrame();
};

}  // namespace engine
