#include "framework/core/BaseManager.h"

#include "framework/ads/Ads.h"
#include "engine/core/World.h"
#include "framework/core/VNManager.h"

namespace Varnel::Pubkit {

void BaseManager::Reflect(engine::TypeBuilder<BaseManager>&) {}

VNManager* BaseManager::vnManager() const { return VNMANAGER->get(); }
void BaseManager::setVnManager(VNManager* manager) {
    if (manager) gameObject().world()->Provide<VNManager>(*manager);
}
Ads* BaseManager::crossPromo() const { return CROSSPROMO->get(); }
void BaseManager::setCrossPromo(Ads* box) {
    if (box) gameObject().world()->Provide<Ads>(*box);
}

}  // namespace Varnel::Pubkit
