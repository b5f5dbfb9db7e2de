#pragma once

#include <string>

#include "framework/core/BaseManager.h"

namespace Varnel::Pubkit {

/// The base of a measurement partner: started once, then given event names and the consent.
class MmpBaseManager : public BaseManager {
    ENGINE_REFLECT(MmpBaseManager, BaseManager)

    virtual void Init() {}
    virtual void SendEvent(const std::string& /*eventName*/) {}
    virtual void SetConsent(bool /*consent*/) {}
};

}  // namespace Varnel::Pubkit
