/*
 * Turns a campaign file into ready-made JSON answers and deals them out in rotation. Load checks
 * each campaign and stores its serialised answer, so Next only picks a string by a running
 * counter. The counter is atomic but the list is not guarded, so Load must not run alongside Next.
 */
#include "apps/devserver/campaigns/Campaigns.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace devserver {

std::string Campaigns::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read the campaign file " + path;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json file;
    try {
        file = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& error) {
        return "the campaign file " + path + " is not JSON: " + error.what();
    }
    if (!file.is_object() || !file.contains("campaigns") || !file["campaigns"].is_array())
        return path + ": needs {\"campaigns\": [...]}";
    // A file that cannot be read or parsed, or has no campaigns array, has returned by now and
    // leaves the earlier list in place.
    _answers.clear();
    const auto& list = file["campaigns"];
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& campaign = list[i];
        std::string where = path + " at /campaigns/" + std::to_string(i);
        if (!campaign.is_object()) return where + ": must be an object";
        nlohmann::ordered_json data;
        for (const char* name : {"game_key", "game_id", "video_id", "device_id", "link", "video", "name"}) {
            auto found = campaign.find(name);
            // The name decides the type: game_id must be an integer, while game_key must be a
            // string.
            bool number = std::string(name).find("_id") != std::string::npos;
            if (found == campaign.end()) return where + "/" + name + ": is missing";
            if (number ? !found->is_number_integer() : !found->is_string())
                return where + "/" + name + ": must be " + (number ? "an integer" : "a string");
            data[name] = *found;
        }
        _answers.push_back(nlohmann::ordered_json{{"data", data}}.dump());
    }
    return "";
}

std::string Campaigns::Next() {
    if (_answers.empty()) return "";
    // With three campaigns the calls pick 0, 1, 2, then 0 again.
    return _answers[_next++ % _answers.size()];
}

}  // namespace devserver
