/*
 * Turns the shipped player's JSON into a template whose player-only components are dropped or
 * replaced, and starts up the component that takes the player's place. Template() parses the file,
 * StandIn() rewrites the component lists down the object tree, and the result goes back to text
 * for the template reader. A field of a replaced component survives only if the type registry
 * knows it on the new type.
 */
#include "tests/game/combat/PlayerStandIn.h"

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReader.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using Json = nlohmann::ordered_json;

void PlayerStandIn::Reflect(engine::TypeBuilder<PlayerStandIn>& type) {
    type.Field("gliderFallMaxSpeed", &PlayerStandIn::gliderFallMaxSpeed);
}

void PlayerStandIn::Awake() {
    Character::Awake();
    gameObject().world()->Provide<PlayerCharacter>(*this);
    umbrella = GetComponentInChildren<Umbrella>(true);
}

namespace {

// The player library's components in the shipped template: each becomes a stand-in, or goes. A
// new one is an unknown type here, which CombatWorld reports.
const std::map<std::string, std::string> kStandIns{{"Player", "PlayerStandIn"},
                                                   {"PlayerAnimatorListener", "SwingEventsStandIn"}};
const std::set<std::string> kLeftOut{"PlayerMovement", "PlayerAttack", "PlayerBorders"};

// Rewrites one object, then its children. An object without components gets an empty list, and a
// component without a type matches neither table and is kept as it is.
void StandIn(Json& object) {
    Json kept = Json::array();
    for (Json& component : object.value("components", Json::array())) {
        std::string type = component.value("type", "");
        if (kLeftOut.count(type)) continue;
        auto standIn = kStandIns.find(type);
        if (standIn != kStandIns.end()) {
            // The stand-in keeps the fields it has (a character's, the glide limit) and drops
            // the player's tuning.
            const engine::TypeInfo* info = engine::TypeRegistry::Find(standIn->second);
            Json replaced = Json::object({{"type", standIn->second}});
            // Without a registered type only "type" is left; otherwise gliderFallMaxSpeed, for
            // one, is carried over from the shipped file.
            for (auto& [key, value] : component.items())
                if (info && info->FindField(key)) replaced[key] = value;
            component = replaced;
        }
        kept.push_back(component);
    }
    object["components"] = kept;
    if (object.contains("children"))
        for (Json& child : object["children"]) StandIn(child);
}

}  // namespace

std::shared_ptr<engine::Template> PlayerStandIn::Template() {
    const std::string file = "Prefabs/Player.json";
    std::ifstream in(engine::Resources::Root() / file);
    // With exceptions turned off, bad JSON yields a discarded value, and so does a file that did
    // not open, since it reads as empty input. The one check below covers both.
    Json player = Json::parse(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), nullptr, false);
    if (player.is_discarded()) {
        engine::Log::Error("The stand-in player cannot read " + file);
        return nullptr;
    }
    StandIn(player);
    return engine::TemplateReader::ReadTemplate("Prefabs/PlayerStandIn", file, player.dump());
}
