#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/keyboard_touch/KeyboardTouch.h"

struct GLFWwindow;

namespace engine {

/// The desktop window standing in for the phone's screen: an OpenGL 3.3 core context paced to
/// the display, the left mouse button as the primary finger, keys as conveniences on top of touch
/// (KeyboardTouch), focus and iconification as going to the background and back, and the close
/// button as quitting. Input is handed to the engine's Input in the Screen's pixels (origin bottom
/// left), whatever the ratio of framebuffer to window coordinates.
class Window {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Parasol";
        bool visible = true;
        bool vsync = true;
    };

    /// Opens the window, or answers null with `error` saying why (no display, no OpenGL 3.3 —
    /// naming the version that was found).
    static std::unique_ptr<Window> Open(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Delivers the window's events (input, focus, resizes) and brings the Screen to the
    /// framebuffer's size.
    void PollEvents();
    void SwapBuffers();
    /// The close button was pressed (or Home asked to quit).
    bool shouldClose() const;
    void RequestClose();
    int framebufferWidth() const { return _framebufferWidth; }
    int framebufferHeight() const { return _framebufferHeight; }
    void SetSize(int width, int height);
    /// A cursor position (window coordinates, origin top left) in the Screen's pixels.
    Vector2 WindowToScreen(double x, double y) const;
    /// "OpenGL 3.3 (Core Profile) Mesa …, llvmpipe …": what the context is.
    const std::string& glDescription() const { return _glDescription; }

    /// Going to the background (true) and back (false): focus lost or the window iconified. Only
    /// while it is set does going to the background lift the pointers and keys.
    std::function<void(bool)> onBackground;

private:
    explicit Window(GLFWwindow* handle);
    static Window* From(GLFWwindow* handle);
    void UpdateBackground();
    void UpdateFramebuffer();

    GLFWwindow* _handle;
    KeyboardTouch _keys;
    int _framebufferWidth = 1, _framebufferHeight = 1;
    bool _focused = true, _iconified = false, _inBackground = false;
    bool _pointerDown = false;
    std::string _glDescription;
};

}  // namespace engine
