#pragma once

#include <optional>

#include "engine/core/GameObject.h"
#include "framework/ads/AdJson.h"
#include "framework/core/BaseManager.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace Varnel::Pubkit {

class UtilsAds;

/// The cross-promotion box: hidden far off screen from its creation until Play() shows it,
/// reports the display and starts its video. Nothing in the game plays it on its own.
class Ads : public BaseManager {
    ENGINE_REFLECT(Ads, BaseManager)

    engine::Ref<UtilsAds> utilsAds;
    engine::Ref<engine::GameObject> videoPlayer;  ///< plays while active
    engine::Ref<engine::Image> view;
    engine::Ref<engine::Text> nameGame;
    engine::Ref<engine::Button> button;  ///< its rectangle is the box
    std::optional<AdJson> ad;

    void Awake() override;
    /// Shows the box, reports the display and starts the video.
    void Play();
    void Hide() {}
    void Show() {}
    void RequestAd() {}

private:
    bool _willShow = false;
    bool _needRequesting = true;
};

}  // namespace Varnel::Pubkit
