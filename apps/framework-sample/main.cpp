// The publisher framework in a program of its own, on the engine and the platform alone: what a
// game does to put the framework in (framework/README.md walks through it).
#include <cstdio>
#include <string>

#include "apps/framework-sample/SampleOptions.h"
#include "apps/framework-sample/SampleRun.h"
#include "apps/framework-sample/SampleScreen.h"
#include "engine/assembly/EngineTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeInfo.h"
#include "framework/assembly/FrameworkTypes.h"
#include "framework/backend/RequestManager.h"
#ifdef PARASOL_HAS_WINDOW
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenAlBackend.h"
#endif

namespace {

// The types the framework's template and the sample's scene name: the engine's, the framework's
// and the sample's own screen.
void RegisterSampleTypes() {
    engine::RegisterEngineTypes();
    Varnel::Pubkit::RegisterFrameworkTypes();
    engine::TypeRegistry::Register<SampleScreen>();
}

}  // namespace

int main(int argc, char** argv) {
    SampleOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "framework_sample: %s\n%s", error.c_str(), SampleOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::printf("%s", SampleOptions::Usage());
        return 0;
    }
    RegisterSampleTypes();
    // The request queue's address is set before the first frame, as the framework reads it at start.
    if (options.devBackend) {
        Varnel::Pubkit::RequestManager::DEV_MODE = true;
        if (!options.devBackendUrl.empty()) Varnel::Pubkit::RequestManager::URL_DEV = options.devBackendUrl;
    }
    engine::Resources::SetRoot(engine::Resources::FindRoot(argv[0], options.contentDir));
    if (options.sceneFile.empty()) options.sceneFile = FRAMEWORK_SAMPLE_SCENE;
#ifdef PARASOL_HAS_WINDOW
    if (!options.headless) engine::AudioSystem::SetBackendFactory(engine::OpenAlBackend::DeviceBackendFactory());
#endif
    SampleRun run(options);
    return run.Run();
}
