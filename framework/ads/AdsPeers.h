#pragma once

#include <functional>

#include "framework/ads/AdFormat.h"
#include "framework/backend/AdData.h"

namespace engine {
class World;
}

namespace Varnel::Pubkit {

/// What the ad policy asks of the framework's other services: the session report's counts and
/// ad lists, the music, the rating prompt and the consent screen. Each call goes to that service
/// of `world` (the policy's own) when its framework object has it, and does nothing otherwise.
/// Kept in one place so that the policy reads as its own rules.
namespace AdsPeers {

/// Counts one show (a banner load counts as a show) in the analytics session.
void CountShow(const engine::World* world, AdFormat format);
/// Counts one click in the analytics session.
void CountClick(const engine::World* world, AdFormat format);
/// Appends a paid impression to the open analytics session's list of its format.
void AddToSession(const engine::World* world, AdFormat format, const AdData& data);
void PauseMusic(const engine::World* world);
void UnPauseMusic(const engine::World* world);
/// Whether the rating prompt is on screen.
bool IsRateShown(const engine::World* world);
/// Opens the consent screen; `done` runs once the player has closed it with a choice. Where no
/// consent screen exists, the privacy-policy page opens instead and `done` runs at once.
void ShowConsentScreen(const engine::World* world, std::function<void()> done);

}  // namespace AdsPeers
}  // namespace Varnel::Pubkit
