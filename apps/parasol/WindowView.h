#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "apps/parasol/HeadlessRunner.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/window/Window.h"

/// The run drawn in a window: events before each frame, the renderer after it, vsync pacing.
/// A person playing (no script, no frame count) follows the real clock and the window's focus;
/// scripted and fixed-length runs step 1/60 s a frame, as headless, so replays stay exact.
class WindowView final : public FrameView {
public:
    /// Opens the window and the renderer; null with `error` set when either cannot start.
    static std::unique_ptr<WindowView> Open(const LaunchOptions& options, std::string& error);

    /// Focus changes go to the runner as going to the background and back (real-time runs only).
    void Attach(HeadlessRunner& runner);

    void BeforeFrame() override;
    void AfterFrame(engine::World& world) override;
    std::string Screenshot(engine::World& world, const std::string& file) override;
    double NextFrameSeconds() override;
    bool untilClosed() const override { return _realTime; }

    /// Ctrl+C or a termination signal: the window closes as if its close button were pressed.
    static void InterruptOnSignals();

    engine::Window& window() { return *_window; }
    engine::gl::GlRenderer& renderer() { return *_renderer; }
    /// CPU seconds spent drawing and presenting, over the frames drawn so far.
    double drawSeconds() const { return _drawSeconds; }
    int framesDrawn() const { return _framesDrawn; }

private:
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<engine::gl::GlRenderer> _renderer;
    bool _realTime = false;
    bool _fixedStep = false;  // a recorded run: paced by the display, but 1/60 s a frame as its replay
    Clock::time_point _lastFrame;
    bool _started = false;
    int _drawEvery = 1;  // a scripted or timed run draws every Nth frame; the rest run at once
    int _frame = 0;
    double _drawSeconds = 0;
    int _framesDrawn = 0;
};
