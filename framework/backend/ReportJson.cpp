/*
 * Walks the report's records in a fixed order and writes them through one JsonWriter that is
 * handed from helper to helper. Each helper writes exactly one complete value, be it an object, an
 * array or null, so its caller writes the key first and then calls it. The full report puts the
 * device and build members first and nests the session last. The session-only form uses the same
 * WriteSession, so a given session reads the same in both.
 */
#include "framework/backend/ReportJson.h"

#include "framework/backend/JsonWriter.h"

namespace Varnel::Pubkit {
namespace {

// Without a partner record the value is an explicit null, because the caller has already written
// the key and a value must follow it.
void WriteTenjin(JsonWriter& json, const TenjinData* tenjin) {
    if (!tenjin) {
        json.Null();
        return;
    }
    json.BeginObject()
        .Key("is_init").Bool(tenjin->is_init)
        .Key("advertising_id").String(tenjin->advertising_id)
        .Key("ad_network").String(tenjin->ad_network)
        .Key("campaign_id").String(tenjin->campaign_id)
        .Key("campaign_name").String(tenjin->campaign_name)
        .Key("site_id").String(tenjin->site_id)
        .Key("referrer").String(tenjin->referrer)
        .Key("deferred_deeplink_url").String(tenjin->deferred_deeplink_url)
        .Key("clicked_tenjin_link").Bool(tenjin->clicked_tenjin_link)
        .Key("is_first_session").Bool(tenjin->is_first_session)
        .EndObject();
}

void WriteGame(JsonWriter& json, const GameData& game) {
    json.BeginObject()
        .Key("level").Int(game.level)
        .Key("score").Float(game.score)
        .Key("status").String(game.status)
        .Key("playtime").Int(game.playtime)
        .EndObject();
}

// An empty list still gives [], so the three ad members of a session are arrays whether or not ads
// were shown.
void WriteAds(JsonWriter& json, const std::vector<AdData>& ads) {
    json.BeginArray();
    for (const AdData& ad : ads) {
        json.BeginObject()
            .Key("revenue").Float(ad.revenue)
            .Key("country_code").String(ad.country_code)
            .Key("network_name").String(ad.network_name)
            .Key("ad_unit_id").String(ad.ad_unit_id)
            .Key("network_placement").String(ad.network_placement)
            .Key("placement").String(ad.placement)
            .Key("creative_id").String(ad.creative_id)
            .EndObject();
    }
    json.EndArray();
}

void WriteSession(JsonWriter& json, const SessionData* session) {
    if (!session) {
        json.Null();
        return;
    }
    const SessionData& s = *session;
    json.BeginObject()
        .Key("key").String(s.key)
        .Key("is_first").Bool(s.is_first)
        .Key("is_consent_flow_shown").Bool(s.is_consent_flow_shown)
        .Key("consent_flow_status").Int(s.consent_flow_status)
        .Key("nb_start").Int(s.nb_start)
        .Key("nb_win").Int(s.nb_win)
        .Key("nb_lose").Int(s.nb_lose)
        .Key("playtime").Int(s.playtime)
        .Key("time_load").Int(s.time_load)
        .Key("time_no_ads").Int(s.time_no_ads)
        .Key("time_ads").Int(s.time_ads)
        .Key("fps").Int(s.fps)
        .Key("fps_no_ads").Int(s.fps_no_ads)
        .Key("fps_ads").Int(s.fps_ads)
        .Key("app_tracking_status").String(s.app_tracking_status)
        .Key("push_notif_status").String(s.push_notif_status)
        .Key("tenjin");
    // The chain above stops right after a key, and this call supplies its value. Nothing may be
    // written in between, or the value would land under the wrong name; the same holds for the ad
    // lists below.
    WriteTenjin(json, s.tenjin.get());
    json.Key("bundleID").String(s.bundleID)
        .Key("mmp").String(s.mmp)
        .Key("mediation").String(s.mediation)
        .Key("installerName").String(s.installerName)
        .Key("events").BeginObject();
    // These names come from the session's data, not from literals, so they take the Key overload
    // that escapes its text.
    for (const auto& [name, count] : s.events) json.Key(name).Int(count);
    json.EndObject().Key("games").BeginArray();
    for (const GameData& game : s.games) WriteGame(json, game);
    json.EndArray().Key("ads_interstitial");
    WriteAds(json, s.ads_interstitial);
    json.Key("ads_rewarded");
    WriteAds(json, s.ads_rewarded);
    json.Key("ads_banner");
    WriteAds(json, s.ads_banner);
    json.EndObject();
}

// Enough room for the usual texts, so the document is written without growing its buffer.
size_t EstimatedSize(const SessionData* session) {
    if (!session) return 1024;
    size_t ads = session->ads_interstitial.size() + session->ads_rewarded.size() + session->ads_banner.size();
    // With 10 games, 20 ad records and 5 events this gives 2048 + 960 + 5120 + 200 = 8328 bytes.
    // It is only a guess: the writer grows the string when it falls short, and Finish cuts off the
    // excess.
    return 2048 + 96 * session->games.size() + 256 * ads + 40 * session->events.size();
}

}  // namespace

std::string ReportJson::Write(const AppData& app) {
    std::string out;
    JsonWriter json(out, EstimatedSize(app.session.get()));
    json.BeginObject()
        .Key("device_key").String(app.device_key)
        .Key("device_platform").Int(app.device_platform)
        .Key("device_advertising_id").String(app.device_advertising_id)
        .Key("device_model").String(app.device_model)
        .Key("device_os_version").String(app.device_os_version)
        .Key("device_memory_size").Int(app.device_memory_size)
        .Key("device_processor_count").Int(app.device_processor_count)
        .Key("device_processor_frequency").Int(app.device_processor_frequency)
        .Key("device_processor_type").String(app.device_processor_type)
        .Key("game_key").String(app.game_key)
        .Key("game_version").String(app.game_version)
        .Key("game_ab_testing").String(app.game_ab_testing)
        .Key("sdk_version").String(app.sdk_version)
        .Key("session");
    WriteSession(json, app.session.get());
    // Finish has to run before the return: the string still holds its spare room, and the writer's
    // own destructor trims it only after the return value has been formed.
    json.EndObject().Finish();
    return out;
}

std::string ReportJson::Write(const SessionData& session) {
    std::string out;
    JsonWriter json(out, EstimatedSize(&session));
    // The pointer comes from a reference, so the null branch is not taken and the result is an
    // object.
    WriteSession(json, &session);
    json.Finish();
    return out;
}

}  // namespace Varnel::Pubkit
