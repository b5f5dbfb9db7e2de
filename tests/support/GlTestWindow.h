#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/window/Window.h"

namespace testing_support {

/// One window with a renderer for a whole test program, opened on first use. Without a display
/// or without OpenGL 3.3 the tests that need it are skipped (scripts/test runs them under Xvfb).
class GlTestWindow {
public:
    static constexpr int kWidth = 270, kHeight = 480;

    /// The shared window, or null with the reason to skip in `reason`.
    static GlTestWindow* Get(std::string& reason) {
        static std::string failure;
        static std::unique_ptr<GlTestWindow> shared = [] {
            std::unique_ptr<GlTestWindow> made(new GlTestWindow());
            engine::Window::Options options;
            options.width = kWidth;
            options.height = kHeight;
            options.vsync = false;
            options.title = "Parasol tests";
            made->window = engine::Window::Open(options, failure);
            if (!made->window) return std::unique_ptr<GlTestWindow>();
            made->renderer = std::make_unique<engine::gl::GlRenderer>();
            failure = made->renderer->Initialize();
            if (!failure.empty()) return std::unique_ptr<GlTestWindow>();
            return made;
        }();
        reason = failure;
        return shared.get();
    }

    /// Draws the current World at the window's size (the Screen set to it) and reads it back.
    void Draw(engine::World& world) {
        window->PollEvents();
        renderer->Render(world, window->framebufferWidth(), window->framebufferHeight());
        pixels = engine::gl::GlRenderer::ReadPixels(window->framebufferWidth(), window->framebufferHeight());
    }

    struct Rgb {
        int r, g, b;
    };
    /// The pixel at x, y of the Screen (origin bottom left), from the last Draw.
    Rgb At(int x, int y) const {
        const int width = window->framebufferWidth(), height = window->framebufferHeight();
        const size_t at = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::gl::GlRenderer> renderer;
    std::vector<unsigned char> pixels;

private:
    GlTestWindow() = default;
};

}  // namespace testing_support
