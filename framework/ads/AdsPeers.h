#pragma once

#include <functional>

#include "framework/ads/AdFormat.h"
#include "framework/backend/AdData.h"

namespace Varnel::Pubkit {

/// What the ad policy asks of the framework's other services: the session report's counts and
/// ad lists, the music, the rating prompt and the consent screen. Each call goes to that service
/// when the framework object has it, and does nothing otherwise. Kept in one place so that the
/// policy reads as its own rules.
namespace AdsPeers {

/// Counts one show (a banner load counts as a show) in the analytics session.
void CountShow(AdFormat format);
/// Counts one click in the analytics session.
void CountClick(AdFormat format);
/// Appends a paid impression to the open analytics session's list of its format.
void AddToSession(AdFormat format, const AdData& data);
void PauseMusic();
void UnPauseMusic();
/// Whether the rating prompt is on screen.
bool IsRateShown();
/// Opens the consent screen; `done` runs once the player has closed it with a choice. Where no
/// consent screen exists, the privacy-policy page opens instead and `done` runs at once.
void ShowConsentScreen(std::function<void()> done);

}  // namespace AdsPeers
}  // namespace Varnel::Pubkit
