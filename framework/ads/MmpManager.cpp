#include "framework/ads/MmpManager.h"

#include "framework/core/VNManager.h"

namespace Varnel::Pubkit {

void MmpManager::Reflect(engine::TypeBuilder<MmpManager>&) {}

void MmpManager::Awake() {
    if (VNManager* framework = vnManager()) framework->mmpManager = this;
}

void MmpManager::SendEvent(const std::string& eventName) { _sentEvents.push_back(eventName); }

}  // namespace Varnel::Pubkit
