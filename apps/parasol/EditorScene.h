#pragma once

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

/// The level editor's map drawn by the game's renderer from above: the document read as the game
/// reads a map (its templates, their overrides), its shapes in a World of their own, and an
/// orthographic camera looking down, on the page's canvas #scene. No behaviour of the map runs.
/// Web build only.
class EditorScene {
public:
    /// Creates the WebGL 2 context on #scene and the renderer; null with `error` set when either
    /// cannot start.
    static std::unique_ptr<EditorScene> Open(std::string& error);
    ~EditorScene();

    /// Builds the shapes of map `index` as `documentText` has it (a document that cannot be read
    /// leaves the view empty: its errors are the checks' to show).
    void Show(int index, const std::string& documentText);
    /// Draws the view centred on x, z at `scale` pixels a unit into `width` × `height` pixels.
    void Draw(float x, float z, float scale, int width, int height);

private:
    EditorScene() = default;
    void Mirror(const engine::GameObject& from, engine::GameObject* parent);

    int _context = 0;
    std::unique_ptr<engine::World> _world;
    std::unique_ptr<engine::gl::GlRenderer> _renderer;
    engine::Camera* _camera = nullptr;
    engine::GameObject* _map = nullptr;
};
