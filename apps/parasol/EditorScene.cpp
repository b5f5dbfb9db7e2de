/*
 * Draws a map document from above into the page's canvas. Open sets up the context, the renderer,
 * and a World holding only a camera. Show reads the document into a template and has Mirror copy
 * its visible shapes into that World, replacing the previous map. Draw then places the camera and
 * renders, and can be called repeatedly without another Show.
 */
#include "apps/parasol/EditorScene.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "apps/parasol/WebView.h"
#include "engine/content/ContentError.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace {
constexpr const char* kCanvas = "#scene";
constexpr float kCameraHeight = 40;  // above the ground, so that the sun's shadows centre on it
}  // namespace

std::unique_ptr<EditorScene> EditorScene::Open(std::string& error) {
    int context = WebView::CreateContext(kCanvas);
    if (context <= 0) {
        error = "this browser offers no WebGL 2 on the editor's canvas";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it. Once the context is stored in
    // the object, an early return below also destroys the context through the destructor.
    auto scene = std::unique_ptr<EditorScene>(new EditorScene());
    scene->_context = context;
    scene->_renderer = std::make_unique<engine::gl::GlRenderer>();
    if (std::string problem = scene->_renderer->Initialize(); !problem.empty()) {
        error = problem;
        return nullptr;
    }
    scene->_world = std::make_unique<engine::World>();
    engine::GameObject* eye = scene->_world->CreateGameObject("Editor camera");
    eye->transform().setLocalRotation(engine::math::Euler(90, 0, 0));  // looking down, +z up the screen
    scene->_camera = eye->AddComponent<engine::Camera>();
    scene->_camera->orthographic = true;
    scene->_camera->nearClipPlane = 0.1f;
    // 2 * 40 + 20 = 100, so from a height of 40 the view reaches down to y = -60.
    scene->_camera->farClipPlane = 2 * kCameraHeight + 20;
    scene->_camera->backgroundColor = engine::Color{0.60f, 0.55f, 0.60f, 1};
    return scene;
}

EditorScene::~EditorScene() {
    // Members are destroyed only after this body, so the renderer is released by hand while its
    // context still exists.
    _renderer.reset();
    if (_context > 0) emscripten_webgl_destroy_context(_context);
}

void EditorScene::Show(int index, const std::string& documentText) {
    // The old map goes before the new text is read, so a document that cannot be read leaves
    // nothing of the previous one on screen.
    if (_map) _world->DestroyImmediate(_map);
    _map = nullptr;
    const std::string path = "Maps/Map" + std::to_string(index);
    std::shared_ptr<engine::Template> map;
    {
        // The checks report what is wrong with the document; the view only leaves it out.
        engine::ContentErrorCapture quiet([](const std::string&, const std::string&, const std::string&) {});
        map = engine::TemplateReader::ReadTemplate(path, path + ".json", documentText);
    }
    if (!map) return;
    Mirror(map->root(), nullptr);
}

// The object's pose and its shapes, then its children's: what the game would draw of it.
void EditorScene::Mirror(const engine::GameObject& from, engine::GameObject* parent) {
    // An inactive object is left out together with everything below it. If that object is the
    // root, _map stays null and the view is empty.
    if (!from.activeSelf()) return;
    engine::GameObject* to = _world->CreateGameObject(from.name(), parent);
    // Only the top object has no parent; it is remembered so that the next Show can remove the
    // map.
    if (!parent) _map = to;
    to->transform().setLocalPosition(from.transform().localPosition());
    to->transform().setLocalRotation(from.transform().localRotation());
    to->transform().setLocalScale(from.transform().localScale());
    // Mesh renderers are the only components copied, which is why no behaviour of the map comes
    // along.
    for (const engine::MeshRenderer* shape : from.GetComponents<engine::MeshRenderer>()) {
        if (!shape->enabled()) continue;
        auto* copy = to->AddComponent<engine::MeshRenderer>();
        copy->mesh = shape->mesh;
        copy->material = shape->material;
    }
    for (const auto& child : from.children()) Mirror(*child, to);
}

void EditorScene::Draw(float x, float z, float scale, int width, int height) {
    // A page may call with a canvas that has no size yet; scale is also the divisor below.
    if (width <= 0 || height <= 0 || scale <= 0) return;
    emscripten_webgl_make_context_current(_context);
    emscripten_set_canvas_element_size(kCanvas, width, height);
    _camera->transform().setLocalPosition({x, kCameraHeight, z});
    // orthographicSize is half the visible height in world units: 600 pixels at 10 pixels a unit
    // give 30, a view 60 units tall.
    _camera->orthographicSize = static_cast<float>(height) / 2 / scale;
    _renderer->Render(*_world, width, height);
}
