// The physics settings: layer names, the pairs that never meet, gravity.
#include "engine/physics/PhysicsSettings.h"
#include "tools/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpOnce();
    engine::PhysicsSettings settings = engine::PhysicsSettings::Parse(fuzz::Text(data, size), "Settings/Physics.json");
    (void)settings.FindLayer("Player");
    return 0;
}
