#include "framework/services/SettingManager.h"

#include "engine/ui/Button.h"
#include "framework/core/VNManager.h"

namespace Varnel::Pubkit {

void SettingManager::Reflect(engine::TypeBuilder<SettingManager>& type) {
    type.Field("content", &SettingManager::content)
        .Field("bClose", &SettingManager::bClose)
        .Field("bCloseBlackBG", &SettingManager::bCloseBlackBG);
}

void SettingManager::Awake() {
    if (VNManager* framework = vnManager()) framework->settingManager = this;
    if (content) content->SetActive(false);
}

void SettingManager::Start() {
    if (bClose) bClose->onClick.Add([this] { Hide(); }, this);
    if (bCloseBlackBG) bCloseBlackBG->onClick.Add([this] { Hide(); }, this);
}

void SettingManager::Show() {
    if (content) content->SetActive(true);
}

void SettingManager::Hide() {
    if (content) content->SetActive(false);
}

}  // namespace Varnel::Pubkit
