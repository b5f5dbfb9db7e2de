#pragma once

#include <string>

#include "base/VNBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

/// The sample's one screen, standing in for a game: it plays one level (started as the screen
/// opens, won `levelSeconds` later) and reports its start and end to the framework; its buttons
/// ask the ad policy for an interstitial, open the settings panel and open the consent screen (or
/// the privacy page where consent rules do not apply). `status` says what happened last.
class SampleScreen : public VNBehaviour {
    ENGINE_REFLECT(SampleScreen, VNBehaviour)

    engine::Ref<engine::Button> bInterstitial;
    engine::Ref<engine::Button> bSettings;
    engine::Ref<engine::Button> bPrivacy;
    engine::Ref<engine::Text> status;
    /// Seconds of game time the sample's level lasts.
    float levelSeconds = 1;

    void Awake() override;
    void Start() override;

private:
    void AskForInterstitial();
    void Say(const std::string& text);
};
