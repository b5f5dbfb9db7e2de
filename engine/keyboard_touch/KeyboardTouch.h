#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Input.h"

namespace engine {

/// Keys as a convenience on top of touch, the way a player at a desk expects: WASD and the arrows
/// hold the on-screen stick with a finger of their own, Space taps the middle of the screen,
/// 1 / 2 / 3 and Escape reach the game as keys (umbrella modes, Back), Home quits.
class KeyboardTouch {
public:
    /// The finger the keys hold the stick with; the mouse is finger 0.
    static constexpr int kStickFinger = 7;

    /// A key went down (true) or up; answers true when it asks to quit (Home).
    bool OnKey(KeyCode key, bool down);
    /// Once a frame, before the World's: moves the stick's finger to where the held keys point.
    /// `primaryHeld` says whether the mouse is down (Space then does not tap over it).
    void Update(bool primaryHeld);
    /// Lifts the stick's finger and forgets the held keys (focus lost).
    void Release();

    /// The stick's deflection the held keys ask for: x sideways, y forward, length at most 1.
    Vector2 direction() const;

private:
    bool _held[4] = {false, false, false, false};  // left, right, down, up
    bool _tapPending = false, _tapDown = false;
    bool _fingerDown = false;
    Vector2 _fingerAt{0, 0};
};

}  // namespace engine
