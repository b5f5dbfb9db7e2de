#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/devserver/report/TimeZone.h"

namespace devserver {

/// What the analyses take from one session report: who sent it, when, the games and the ads.
struct ReportFacts {
    struct Game {
        int64_t level = 0;
        bool won = false, lost = false;
    };
    struct Format {
        int64_t shown = 0, clicks = 0, impressions = 0;
        double revenue = 0;  ///< always finite
    };
    static constexpr std::array<const char*, 3> kFormats{"interstitial", "rewarded", "banner"};

    /// Paid impressions and revenue of one ad format from one ad network.
    struct NetworkAds {
        size_t format = 0;  ///< in kFormats
        std::string network;
        int64_t impressions = 0;
        double revenue = 0;
    };

    std::string deviceKey;
    std::string sample;     ///< the A/B sample the report names
    std::string version;    ///< the game's version
    std::string installer;  ///< the store the game was installed from
    std::string country;    ///< of the first ad that names one ("" when none does)
    std::vector<NetworkAds> networks;
    int64_t day = 0;         ///< the day it was made on, in days since 1970-01-01 (see Of)
    int64_t arrivalDay = 0;  ///< the day it arrived on
    bool datedByArrival = false;  ///< its own time was missing or out of bounds
    std::vector<Game> games;
    std::array<Format, 3> formats{};  ///< in kFormats' order
    int64_t fullscreenAds = 0;        ///< interstitials and rewarded ads shown

    double revenue() const;
    /// How far ahead of the backend's clock a report's own time may be (a device's clock runs a
    /// little fast), and how far behind (the game keeps an unsent report two weeks at most).
    static constexpr int64_t kAheadMs = 10 * 60000, kBehindMs = 30 * 86400000LL;

    /// The facts of a stored report `body` that arrived at `receivedMs` with the query
    /// `queryJson` (its "made_at": when the game made it, in Unix seconds); a body that is no
    /// report (or nests too deep to be read) still counts as a session of its device. It is dated
    /// by when it was made, in `zone`; by its arrival when that is missing or out of bounds.
    static ReportFacts Of(const std::string& body, const std::string& deviceKey, int64_t receivedMs,
                          const std::string& queryJson = "{}", const TimeZone& zone = {});
    static int64_t DayOf(int64_t unixMs);
};

}  // namespace devserver
