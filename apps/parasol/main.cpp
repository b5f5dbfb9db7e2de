/*
 * Turns the command line into one of several jobs and an exit status. Options are parsed first,
 * then the content root is fixed, because validation, the kit export and the run all read from it.
 * Jobs that need no scene return early; the rest pass the folder check before a view is opened. A
 * run is a HeadlessRunner, given a window or canvas view when the build has one and headless was
 * not asked for. Status 2 means a request that cannot be run as given, and 1 a failed validation
 * or a view that would not open.
 */
#include <cstdio>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "apps/parasol/EditorService.h"
#include "apps/parasol/WebView.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenAlBackend.h"
#endif
#include <filesystem>
#include <string>

#include "apps/parasol/HeadlessRunner.h"
#include "apps/parasol/LaunchOptions.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/KitExport.h"
#include "engine/content/Resources.h"
#include "framework/backend/RequestManager.h"
#include "game/assembly/ModuleTypes.h"
#include "game/flow/VNBootstrapper.h"
#ifdef PARASOL_HAS_WINDOW
#include "apps/parasol/WindowView.h"
#include "engine/audio/openal/OpenAlBackend.h"
#endif

namespace {

// A run needs a content folder holding the scene it starts with; anything less is one usage error
// naming the folder, before the loaders report every file they miss.
std::string ContentFolderProblem(const std::filesystem::path& root, const std::string& scenePath) {
    // The error_code overloads report a failed lookup as false rather than throwing, so an
    // unreadable path ends in one of the messages below. The checks go from general to specific,
    // and the first that fails names the problem.
    std::error_code error;
    std::string folder = std::filesystem::absolute(root, error).lexically_normal().string();
    if (!std::filesystem::exists(root, error)) return "the content folder " + folder + " does not exist";
    if (!std::filesystem::is_directory(root, error)) return "the content folder " + folder + " is not a folder";
    // With the root "content" and the scene path "levels/one", this looks for
    // content/levels/one.json.
    if (!std::filesystem::is_regular_file(root / (scenePath + ".json"), error))
        return "the content folder " + folder + " holds no scene " + scenePath + " (" + scenePath + ".json)";
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    LaunchOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "parasol: %s\n%s", error.c_str(), LaunchOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::printf("%s%s", LaunchOptions::Usage(), LaunchOptions::Help());
        return 0;
    }
    // Done before any branch that reads content, so validation and export run with the same
    // registered types as a game run.
    RegisterModuleTypes();
    if (options.devBackend) {  // before the first frame, whichever way the game runs
        Varnel::Pubkit::RequestManager::DEV_MODE = true;
        if (!options.devBackendUrl.empty()) Varnel::Pubkit::RequestManager::URL_DEV = options.devBackendUrl;
    }
    // The validation folder counts only while validating and only when given; otherwise the
    // content folder option applies. With validateDir "b" and contentDir "a", a validating launch
    // uses "b" and a normal one "a".
    std::string contentOverride = options.validateContent && !options.validateDir.empty() ? options.validateDir
                                                                                           : options.contentDir;
    engine::Resources::SetRoot(engine::Resources::FindRoot(argv[0], contentOverride));

    if (options.validateContent) {
        int errors = engine::ContentValidator::Validate(engine::Resources::Root());
        std::printf("content %s: %d error%s\n", engine::Resources::Root().string().c_str(), errors, errors == 1 ? "" : "s");
        // The count is reduced to 0 or 1 because many systems keep only the low byte of an exit
        // status: 256 errors returned directly would read as success.
        return errors == 0 ? 0 : 1;
    }
    if (options.exportKit) {
        // Indent -1 puts the whole JSON on one line, and the replace handler substitutes invalid
        // UTF-8 bytes where the default handler would throw.
        std::printf("%s\n", engine::KitExport::Build({VNBootstrapper::kTemplate}).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        return 0;
    }
#ifndef __EMSCRIPTEN__
    if (options.editorService) {
        std::fprintf(stderr, "parasol: --editor-service runs in the browser build only (the level editor's page)\n");
        return 2;
    }
#endif
    // Placed after validation and export, which therefore work on a folder without the start
    // scene.
    if (std::string problem = ContentFolderProblem(engine::Resources::Root(), options.scenePath); !problem.empty()) {
        std::fprintf(stderr, "parasol: %s\n", problem.c_str());
        return 2;
    }
#ifdef PARASOL_HAS_WINDOW
    if (!options.headless) {
        std::string problem;
        std::unique_ptr<WindowView> view = WindowView::Open(options, problem);
        if (!view) {
            std::fprintf(stderr, "parasol: cannot open the window: %s\n", problem.c_str());
            return 1;
        }
        engine::AudioSystem::SetBackendFactory(engine::OpenAlBackend::DeviceBackendFactory());
        WindowView::InterruptOnSignals();
        // Declared after the view, so it is destroyed first and the pointer it was given outlives
        // it. Keep this order.
        HeadlessRunner runner(options, view.get());
        view->Attach(runner);
        return runner.Run();
    }
#elif defined(__EMSCRIPTEN__)
    if (options.editorService) {
        EditorService::Serve();
        return 0;
    }
    if (!options.headless) {
        std::string problem;
        std::unique_ptr<WebView> view = WebView::Open(options, problem);
        if (!view) {
            std::fprintf(stderr, "parasol: cannot draw on the page: %s\n", problem.c_str());
            // Does not return, so the null view is never used below.
            emscripten_force_exit(1);
        }
        engine::AudioSystem::SetBackendFactory(engine::OpenAlBackend::DeviceBackendFactory());
        HeadlessRunner runner(options, view.get());
        int status = runner.Run();
        emscripten_force_exit(status);
        return status;
    }
#else
    if (!options.headless) std::fprintf(stderr, "parasol: this build has no window; running headless\n");
#endif
    // Reached when headless was asked for, or when the build has neither a window nor a page. No
    // view is passed, and no audio backend factory is set on this path.
    HeadlessRunner runner(options);
    int status = runner.Run();
#ifdef __EMSCRIPTEN__
    // The run returns through the browser's event loop; only an explicit exit reports its status.
    emscripten_force_exit(status);
#endif
    return status;
}
