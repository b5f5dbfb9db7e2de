// The headless script reader: every step is checked before a run.
#include "apps/parasol/ScriptRunner.h"
#include "tools/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpOnce();
    ScriptRunner script;
    (void)script.Load(fuzz::WriteScratch("script.json", fuzz::Text(data, size)).string());
    return 0;
}
