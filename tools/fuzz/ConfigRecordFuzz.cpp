// The framework's configuration record, loaded from the resources as the framework does.
#include "engine/content/ContentTypes.h"
#include "engine/content/Resources.h"
#include "framework/core/VNConfig.h"
#include "tools/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpOnce(&engine::RegisterContentTypes);
    fuzz::WriteScratch("content/VNConfigData.json", fuzz::Text(data, size));
    engine::Resources::SetRoot(fuzz::ScratchDir() / "content");
    engine::Resources::Clear();
    (void)Varnel::Pubkit::VNConfig::Create();
    return 0;
}
