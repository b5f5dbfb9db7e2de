/*
 * Keeps the cross-promotion box out of sight by position rather than by deactivating it, and on
 * Play() brings it to the origin, has the display reported and switches the video object on.
 */
#include "framework/ads/Ads.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ads/UtilsAds.h"

namespace Varnel::Pubkit {

void Ads::Reflect(engine::TypeBuilder<Ads>& type) {
    type.Field("utilsAds", &Ads::utilsAds)
        .Field("videoPlayer", &Ads::videoPlayer)
        .Field("view", &Ads::view)
        .Field("nameGame", &Ads::nameGame)
        .Field("button", &Ads::button);
}

void Ads::Awake() {
    setCrossPromo(this);
    engine::RectTransform* box = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (box) box->setLocalPosition({-10000, 0});  // far outside the screen
}

void Ads::Play() {
    // Without a button or its rectangle just the move is left out; the display report and the
    // video still follow.
    if (engine::RectTransform* box = button ? button->GetComponent<engine::RectTransform>() : nullptr) {
        box->setLocalPosition({0, 0});
        box->anchoredPosition = {0, 0};
    }
    if (utilsAds) utilsAds->DisplayAd();
    if (videoPlayer) videoPlayer->SetActive(true);
    _willShow = false;
    _needRequesting = true;
}

}  // namespace Varnel::Pubkit
