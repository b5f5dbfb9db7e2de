#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/ADataManager.h"

namespace Varnel::Pubkit {

/// What the framework remembers across launches: launch, game, ad and level counters, the first
/// launch time, consents, the sound, music and vibration switches, the language, the A/B sample,
/// the advertising identifier and a revenue table. Counters that reach a milestone send an event
/// named after it to the measurement partners.
class VNDataManager : public ADataManager {
    ENGINE_REFLECT(VNDataManager, ADataManager)

    static inline const std::string PLAYER_LAUNCH_COUNT = "VN_PLAYER_LAUNCH_COUNT";
    static inline const std::string PLAYER_GAME_COUNT = "VN_PLAYER_GAME_COUNT";
    static inline const std::string ADVERTISING_ID = "ADVERTISING_ID";
    static inline const std::string IOS_CONSENT_SHOWN = "IOS_CONSENT_SHOWN";
    static inline const std::string VIBRATION = "VIBRATION";
    static inline const std::string SOUNDEFFECT = "SOUNDEFFECT";
    static inline const std::string SOUNDMUSIC = "SOUNDMUSIC";
    static inline const std::string AB_PLAYER_SAMPLE = "VN_PLAYER_SAMPLE";
    static inline const std::string GARNET_REVENUE = "GARNET_REVENUE";
    static inline const std::string LANGUAGE = "LANGUAGE";
    static inline const std::string GDPR_ADS = "GDPR_ADS";
    static inline const std::string GDPR_ANALYTICS = "GDPR_ANALYTICS";
    static inline const std::string INTERSTITIALS_NB = "INTERSTITIALS_NB";
    static inline const std::string REWARDEDS_NB = "REWARDEDS_NB";
    static inline const std::string TIMESTAMP = "TIMESTAMP";
    static inline const std::string LEVEL_PLAYED = "LEVEL_PLAYED";
    static inline const std::string LEVEL_WON = "LEVEL_WON";
    /// The last good copy of the configuration the backend served (JSON object text).
    static inline const std::string REMOTE_CONFIG = "VN_REMOTE_CONFIG";
    static constexpr int DEFAULT_VIBRATION = 1;
    static constexpr int DEFAULT_SOUNDEFFECT = 1;
    static constexpr int DEFAULT_SOUNDMUSIC = 1;

    VNDataManager() : ADataManager("", 1) {}

    void Awake() override;

    /// Now, in whole seconds since 1970 (32 bits).
    static int GetTimestamp();
    /// Seconds since the first launch.
    int GetDiffTimestamp() const { return GetTimestamp() - GetInt(TIMESTAMP, 0); }
    /// Sends value + endString to the partners when `value` is one of the milestones (once).
    void CheckMmpEvent(int value, const std::vector<int>& milestones, const std::string& endString);

    int GetPlayerLaunchCount() const { return GetInt(PLAYER_LAUNCH_COUNT, 0); }
    void SetPlayerLaunchCount(int amount) { SetInt(PLAYER_LAUNCH_COUNT, amount); }
    void IncrementPlayerLaunchCount() { IncrementInt(PLAYER_LAUNCH_COUNT); }
    int GetPlayerGameCount() const { return GetInt(PLAYER_GAME_COUNT, 0); }
    void SetPlayerGameCount(int amount) { SetInt(PLAYER_GAME_COUNT, amount); }
    void IncrementPlayerGameCount() { IncrementInt(PLAYER_GAME_COUNT); }
    std::string GetAdvertisingId() const { return GetString(ADVERTISING_ID, ""); }
    void SetAdvertisingId(const std::string& id) { SetString(ADVERTISING_ID, id); }
    bool GetIosConsentFlowShown() const { return GetBool(IOS_CONSENT_SHOWN, false); }
    void SetIosConsentFlowShown() { SetBool(IOS_CONSENT_SHOWN, true); }

    bool GetVibration() const { return GetInt(VIBRATION, DEFAULT_VIBRATION) == 1; }
    void SetVibration(bool enable) { SetInt(VIBRATION, enable ? 1 : 0); }
    void ToggleVibration() { SetInt(VIBRATION, GetVibration() ? 0 : 1); }
    bool GetSoundEffect() const { return GetInt(SOUNDEFFECT, DEFAULT_SOUNDEFFECT) == 1; }
    void SetSoundEffect(bool enable) { SetInt(SOUNDEFFECT, enable ? 1 : 0); }
    void ToggleSoundEffect() { SetInt(SOUNDEFFECT, GetSoundEffect() ? 0 : 1); }
    bool GetSoundMusic() const { return GetInt(SOUNDMUSIC, DEFAULT_SOUNDMUSIC) == 1; }
    void SetSoundMusic(bool enable) { SetInt(SOUNDMUSIC, enable ? 1 : 0); }
    void ToggleSoundMusic() { SetInt(SOUNDMUSIC, GetSoundMusic() ? 0 : 1); }

    std::string GetPlayerSample() const { return GetString(AB_PLAYER_SAMPLE, ""); }
    void SetPlayerSample(const std::string& sample) { SetString(AB_PLAYER_SAMPLE, sample); }
    bool HasPlayerSample() const { return HasKey(AB_PLAYER_SAMPLE); }
    void DeletePlayerSample() { DeleteKey(AB_PLAYER_SAMPLE); }

    /// The revenue table; a stored text that is not a JSON object of numbers is logged and read
    /// as an empty table.
    std::map<std::string, double> GetGarnetRevenue() const;
    void SetGarnetRevenue(const std::map<std::string, double>& dict);

    std::string GetLanguage() const { return GetString(LANGUAGE, "EN"); }
    void SetLanguage(const std::string& lang) { SetString(LANGUAGE, lang); }
    bool HasLanguage() const { return HasKey(LANGUAGE); }
    std::string GetRemoteConfig() const { return GetObjectJson(REMOTE_CONFIG, ""); }
    void SetRemoteConfig(const std::string& json) { SetObjectJson(REMOTE_CONFIG, json); }

    bool GetGdprAds() const { return GetBool(GDPR_ADS, true); }
    void SetGdprAds(bool consent) { SetBool(GDPR_ADS, consent); }
    bool GetGdprAnalytics() const { return GetBool(GDPR_ANALYTICS, true); }
    void SetGdprAnalytics(bool analytics) { SetBool(GDPR_ANALYTICS, analytics); }

    int GetInterstitialsNb() const { return GetInt(INTERSTITIALS_NB, 0); }
    void IncrementInterstitialsNb();
    int GetRewardedsNb() const { return GetInt(REWARDEDS_NB, 0); }
    void IncrementRewardedsNb();
    int GetLevelPlayed() const { return GetInt(LEVEL_PLAYED, 0); }
    int GetLevelWon() const { return GetInt(LEVEL_WON, 0); }
    /// Counts a finished level, and a won one on a win, with their milestone events.
    void IncrementLevelPlayed(bool win);

private:
    const std::vector<int> interstitialsWatchedMilestones{10, 15, 20};
    const std::vector<int> rewardedsWatchedMilestones{2, 5, 7};
    const std::vector<int> levelPlayedMilestones{1, 5, 10, 20, 50};
    const std::vector<int> _levelsReachedMilestones{3, 5, 7, 10, 15, 20, 25, 30, 40, 50};
};

}  // namespace Varnel::Pubkit
