/*
 * Loads the framework template, instantiates it and marks the instance to survive scene loads.
 */
#include "game/flow/VNBootstrapper.h"

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

void VNBootstrapper::ExecuteVNManager() {
    std::shared_ptr<engine::Template> framework = engine::Resources::Load<engine::Template>(kTemplate);
    // A missing template is logged and the function returns, so the launch carries on without the
    // framework object.
    if (!framework) {
        engine::Log::Error("[Pubkit] The VNManager template is missing");
        return;
    }
    if (engine::GameObject* created = engine::Instantiate(*framework)) engine::DontDestroyOnLoad(created);
}
