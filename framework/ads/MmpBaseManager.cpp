/*
 * Reflects no fields, since the partner base adds only empty virtual hooks.
 */
#include "framework/ads/MmpBaseManager.h"

namespace Varnel::Pubkit {

void MmpBaseManager::Reflect(engine::TypeBuilder<MmpBaseManager>&) {}

}  // namespace Varnel::Pubkit
