#pragma once

#include <memory>
#include <string>

#include "apps/parasol/HeadlessRunner.h"
#include "engine/render/gl/GlRenderer.h"

/// The run drawn on the page's canvas with WebGL 2 and the same renderer as the window. A person
/// playing (no script, no frame count) follows the real clock and plays until the page closes;
/// scripted and fixed-length runs step 1/60 s a frame, so replays stay exact. Web build only.
class WebView final : public FrameView {
public:
    /// Creates the WebGL 2 context on the page's canvas and the renderer; null with `error` set
    /// when either cannot start.
    static std::unique_ptr<WebView> Open(const LaunchOptions& options, std::string& error);
    /// A WebGL 2 context on the page's canvas `selector` ("#canvas"), made current, for the
    /// renderer; 0 where the browser offers none.
    static int CreateContext(const char* selector);
    ~WebView() override;

    void BeforeFrame() override;
    void AfterFrame(engine::World& world) override;
    std::string Screenshot(engine::World& world, const std::string& file) override;
    double NextFrameSeconds() override;
    bool untilClosed() const override { return _realTime; }

private:
    WebView() = default;
    void ReadCanvasSize();

    int _context = 0;
    std::unique_ptr<engine::gl::GlRenderer> _renderer;
    bool _realTime = false;
    bool _fixedStep = false;  ///< a recorded run: 1/60 s of game time a frame
    double _lastFrameMs = -1;
    int _width = 0;
    int _height = 0;
};
