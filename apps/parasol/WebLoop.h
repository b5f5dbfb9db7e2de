#pragma once

class HeadlessRunner;

/// The browser's side of a run: after each frame the run waits for the browser's next animation
/// frame, so the page stays responsive and the game is paced by the display; while the page is
/// hidden no frame runs, and hiding and showing it are going to the background and back.
/// Web build only.
class WebLoop {
public:
    /// Called once per frame, after the World's frame.
    static void AfterFrame(HeadlessRunner& runner);
    /// Whether the frame running now is drawn: every frame, unless a driver asked for fewer.
    static bool DrawsThisFrame();
};
