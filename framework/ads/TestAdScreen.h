#pragma once

#include "engine/core/GameObject.h"
#include "framework/core/BaseManager.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Varnel::Pubkit {

/// Draws the test ads of the simulated mediation service, as a real service draws its own: a
/// full-screen interstitial or rewarded ad with a close button while one is on screen, and the
/// banner's label while the banner holds an ad. The player closes a full-screen ad here.
class TestAdScreen : public BaseManager {
    ENGINE_REFLECT(TestAdScreen, BaseManager)

    engine::Ref<engine::GameObject> screen;  ///< the full-screen ad, active while one shows
    engine::Ref<engine::Text> title;         ///< which format, from which network
    engine::Ref<engine::Text> status;        ///< the reward countdown of a rewarded ad
    engine::Ref<engine::Button> bCloseAd;
    engine::Ref<engine::Text> bannerLabel;   ///< the banner strip's text

    void Awake() override;
    void LateUpdate() override;

private:
    void OnClose();

    bool _shown = false;
};

}  // namespace Varnel::Pubkit
