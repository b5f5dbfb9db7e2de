#include "framework/services/SettingManager.h"

#include "framework/core/VNManager.h"

namespace Varnel::Pubkit {

void SettingManager::Reflect(engine::TypeBuilder<SettingManager>& type) { type.Field("content", &SettingManager::content); }

void SettingManager::Awake() {
    if (VNManager* framework = vnManager()) framework->settingManager = this;
    if (content) content->SetActive(false);
}

void SettingManager::Show() {
    if (content) content->SetActive(true);
}

void SettingManager::Hide() {
    if (content) content->SetActive(false);
}

}  // namespace Varnel::Pubkit
