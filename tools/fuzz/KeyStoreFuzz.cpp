// Values the key store keeps as JSON text, as a damaged or hand-edited store may hold them: each
// JSON-valued key is given the input and read back through its getter.
#include <memory>

#include "engine/core/World.h"
#include "framework/core/VNDataManager.h"
#include "platform/services/Services.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

struct Store {
    std::unique_ptr<platform::Services> services = platform::Services::ForTests();
    engine::World world;
    Varnel::Pubkit::VNDataManager* data = world.CreateGameObject("Data")->AddComponent<Varnel::Pubkit::VNDataManager>();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpOnce();
    static Store store;
    using Varnel::Pubkit::VNDataManager;
    std::string text = fuzz::Text(data, size);
    store.data->SetString(VNDataManager::GARNET_REVENUE, text);
    (void)store.data->GetGarnetRevenue();
    return 0;
}
