#include "framework/core/BaseManager.h"

#include "framework/ads/Ads.h"
#include "framework/core/VNManager.h"

namespace Varnel::Pubkit {

void BaseManager::Reflect(engine::TypeBuilder<BaseManager>&) {}

VNManager* BaseManager::vnManager() const { return VNMANAGER->get(); }
void BaseManager::setVnManager(VNManager* manager) { VNMANAGER = manager; }
Ads* BaseManager::crossPromo() const { return CROSSPROMO->get(); }
void BaseManager::setCrossPromo(Ads* box) { CROSSPROMO = box; }

}  // namespace Varnel::Pubkit
