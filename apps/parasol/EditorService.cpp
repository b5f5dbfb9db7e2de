#include "apps/parasol/EditorService.h"

#include <emscripten.h>

#include <string>

#include "apps/parasol/EditorScene.h"
#include "apps/parasol/MapDocumentCheck.h"
#include "engine/content/Resources.h"

// clang-format off
EM_JS(void, parasol_editor_ready, (), { if (Module.parasolPage.onEditorReady) Module.parasolPage.onEditorReady(); });
// clang-format on

void EditorService::Serve() {
    parasol_editor_ready();
    emscripten_exit_with_live_runtime();
}

namespace {

// The view from above, opened at the page's first call; null where the page's canvas has no WebGL 2.
EditorScene* Scene() {
    static std::unique_ptr<EditorScene> scene;
    static bool opened = false;
    if (!opened) {
        opened = true;
        std::string problem;
        scene = EditorScene::Open(problem);
        if (!scene) emscripten_log(EM_LOG_WARN, "parasol: the editor draws its map in 2D: %s", problem.c_str());
    }
    return scene.get();
}

}  // namespace

extern "C" {

/// Whether the map can be drawn by the game's renderer on the page's canvas #scene.
EMSCRIPTEN_KEEPALIVE int parasol_editor_view() { return Scene() ? 1 : 0; }

/// Builds the view of map `index` as `document` (JSON text) has it.
EMSCRIPTEN_KEEPALIVE void parasol_editor_show(int index, const char* document) {
    if (EditorScene* scene = Scene()) scene->Show(index, document);
}

/// Draws the view centred on x, z at `scale` pixels a unit, `width` × `height` pixels.
EMSCRIPTEN_KEEPALIVE void parasol_editor_draw(float x, float z, float scale, int width, int height) {
    if (EditorScene* scene = Scene()) scene->Draw(x, z, scale, width, height);
}

/// The content checks on map `index` as `document` (JSON text) has it: {"errors": [{"path", "message"}]}.
/// The text answered lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* parasol_editor_check(int index, const char* document) {
    static std::string answer;
    static MapDocumentCheck check(engine::Resources::Root());
    nlohmann::json errors = check.Errors(index, document);
    answer = nlohmann::json{{"errors", errors}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}

}
