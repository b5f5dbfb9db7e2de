/*
 * Makes up players and their sessions from a seeded generator and stores them as reports through
 * ReportStore::AddReports. Fill works in two passes: it first plans when each player comes and how
 * many games they play, then sorts the sessions by time and writes a full JSON report for each.
 * Games, ads and networks are drawn in the second pass, while country, version and installer
 * follow from the player's number.
 */
#include "apps/devserver/synthetic/SyntheticPlayers.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "apps/devserver/report/ReportFacts.h"
#include "apps/devserver/store/ReportStore.h"

namespace devserver {
namespace {

using nlohmann::ordered_json;

// One planned visit; `player` is also the index into sampleOf.
struct Session {
    int64_t atMs;
    uint32_t player;
    int firstLevel, games;
};

const char* kSamples[] = {"1-control", "1-fast", "1-slow"};

// What the filters choose among: players of ten countries, three versions and two installers,
// paid by three ad networks.
const char* const kCountries[] = {"US", "FR", "DE", "BR", "IN", "JP", "GB", "MX", "ES", "IT"};
const char* const kVersions[] = {"0.1.0", "0.1.1", "0.2.0"};
const char* const kInstallers[] = {"com.android.vending", ""};
const char* const kNetworks[] = {"SimNetworkA", "SimNetworkB", "SimNetworkC"};

ordered_json Ad(double revenue, const char* country, const char* network) {
    return {{"revenue", revenue}, {"country_code", country}, {"network_name", network}, {"ad_unit_id", "u"},
            {"network_placement", nullptr}, {"placement", nullptr}, {"creative_id", nullptr}};
}

}  // namespace

std::string SyntheticPlayers::Fill(ReportStore& store, const std::function<void(int64_t)>& progress) const {
    using namespace std::chrono;
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    int64_t today = ReportFacts::DayOf(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    // Both ends count: 40 days run from today - 39 to today. `days` must be at least 1, as it is
    // also the divisor of the install day's draw.
    int64_t first = today - days + 1;
    // About five sessions per player on average; each player's days follow its install day.
    std::vector<Session> sessions;
    sessions.reserve(static_cast<size_t>(reports));
    std::vector<int> sampleOf, levelOf;
    // Players are added until there are enough sessions. The inner loops test the same limit, so
    // the total is exactly `reports`, and the last player may be cut short.
    for (uint32_t player = 0; static_cast<int64_t>(sessions.size()) < reports; ++player) {
        int sample = static_cast<int>(random() % 3);
        sampleOf.push_back(sample);
        levelOf.push_back(1);
        int64_t day = first + static_cast<int64_t>(random() % static_cast<uint64_t>(days));
        // The chance of another day of play after each one. Without the cut at today, 0.68 gives
        // about 1 / 0.32 = 3.1 days and 0.74 about 3.8, at one or two sessions a day.
        double stay = sample == 1 ? 0.74 : 0.68;
        int level = 1;
        for (int64_t d = day; d <= today && static_cast<int64_t>(sessions.size()) < reports;) {
            int count = 1 + static_cast<int>(random() % 2);
            for (int s = 0; s < count && static_cast<int64_t>(sessions.size()) < reports; ++s) {
                int games = 1 + static_cast<int>(random() % 4);
                // The offset stays below a day's 86,400,000 ms, so the session falls within day d.
                sessions.push_back({d * 86400000LL + static_cast<int64_t>(random() % 86000000), player, level, games});
                level += games / 2;
            }
            if (unit(random) > stay) break;
            d += 1 + static_cast<int64_t>(random() % 6);
        }
    }
    // Must come before the reports are built: the position in this order goes into each key, and
    // the draws below follow it.
    std::sort(sessions.begin(), sessions.end(), [](const Session& a, const Session& b) { return a.atMs < b.atMs; });

    std::vector<NewReport> batch;
    int64_t done = 0;
    for (size_t i = 0; i < sessions.size(); ++i) {
        const Session& session = sessions[i];
        std::string device = "synthetic-" + std::to_string(seed) + "-" + std::to_string(session.player);
        // The same seed and settings repeat these keys, so SqliteReportStore counts a second fill
        // as redeliveries; another seed adds new players.
        std::string key = device + "-" + std::to_string(i);
        ordered_json games = ordered_json::array();
        int wins = 0, losses = 0, level = session.firstLevel;
        for (int g = 0; g < session.games; ++g) {
            // The chance falls with the level: 0.85 at level 1, 0.45 at 5, 0.40 at 10. A loss
            // repeats the level.
            bool won = unit(random) < 0.35 + 0.5 / level;
            games.push_back({{"level", level}, {"score", 0.0}, {"status", won ? "WIN" : "LOSE"}, {"playtime", 20000}});
            won ? ++wins : ++losses;
            level += won;
        }
        int interstitials = session.games / 2, rewarded = unit(random) < 0.2 ? 1 : 0;
        ordered_json inter = ordered_json::array(), rewards = ordered_json::array(), banners = ordered_json::array();
        // The divisors 10 and 30 here and below make 60 players in a row cover every mix of
        // country, version and installer. Player 47 gets MX, 0.1.1 and the second installer.
        const char* country = kCountries[session.player % 10];
        auto network = [&] { return kNetworks[random() % 3]; };
        for (int a = 0; a < interstitials; ++a) inter.push_back(Ad(0.008 + 0.004 * unit(random), country, network()));
        for (int a = 0; a < rewarded; ++a) rewards.push_back(Ad(0.02 + 0.01 * unit(random), country, network()));
        banners.push_back(Ad(0.0005, country, network()));
        ordered_json events = {{"interstitial_show", interstitials}, {"banner_show", 1}};
        if (rewarded) events["rewarded_show"] = rewarded;
        ordered_json report = {
            {"device_key", device}, {"device_platform", 2}, {"device_advertising_id", ""}, {"device_model", "Pixel 7"},
            {"device_os_version", "Android 14"}, {"device_memory_size", 8000}, {"device_processor_count", 8},
            {"device_processor_frequency", 2800}, {"device_processor_type", "ARM64"}, {"game_key", "parasol"},
            {"game_version", kVersions[(session.player / 10) % 3]}, {"game_ab_testing", kSamples[sampleOf[session.player]]},
            {"sdk_version", "1.38.0"},
            {"session",
             {{"key", key}, {"is_first", false}, {"is_consent_flow_shown", false}, {"consent_flow_status", 0},
              {"nb_start", 0}, {"nb_win", wins}, {"nb_lose", losses}, {"playtime", 90000}, {"time_load", 1},
              {"time_no_ads", 85}, {"time_ads", 5}, {"fps", 60}, {"fps_no_ads", 60}, {"fps_ads", 30},
              {"app_tracking_status", ""}, {"push_notif_status", ""}, {"tenjin", nullptr},
              {"bundleID", "com.varnel.parasol"}, {"mmp", "ADJUST"}, {"mediation", "APPLOVIN"},
              {"installerName", kInstallers[(session.player / 30) % 2]},
              {"events", events}, {"games", games}, {"ads_interstitial", inter}, {"ads_rewarded", rewards},
              {"ads_banner", banners}}}};
        NewReport entry{key, device, "{}", report.dump()};
        // Without this the store would date the report by the present, as AddReports does for a
        // zero.
        entry.receivedMs = session.atMs;
        batch.push_back(std::move(entry));
        // The second test sends the remainder: 2500 sessions go as 1000, 1000 and 500.
        if (batch.size() == 1000 || i + 1 == sessions.size()) {
            std::vector<bool> added;
            std::string failure = store.AddReports(batch, added);
            // Batches stored before the failure stay in the store.
            if (!failure.empty()) return failure;
            // Counts the reports handed over, including any the store already had.
            done += static_cast<int64_t>(batch.size());
            batch.clear();
            if (progress) progress(done);
        }
    }
    return "";
}

}  // namespace devserver
