#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/backend/PartnerReportFacts.h"
#include "framework/core/BaseManager.h"
#include "framework/core/PartnerEvents.h"

namespace Varnel::Pubkit {

class AdjustManager;
class MmpBaseManager;
class TenjinManager;

/// The measurement-partner selector: it keeps the partners enabled in the configuration, starts
/// them together and passes every event name to each of them.
class MmpManager : public BaseManager, public PartnerEvents, public PartnerReportFacts {
    ENGINE_REFLECT(MmpManager, BaseManager)

    /// Raised once the enabled partners have been started.
    engine::Event<> OnMmpsInit;
    engine::Ref<AdjustManager> adjustManager;  ///< the partner started with an app token
    engine::Ref<TenjinManager> tenjinManager;  ///< the partner started with an API key

    void Awake() override;
    /// Starts every enabled partner in order, then raises OnMmpsInit.
    void Init();
    /// Passes an event name to every enabled partner, in order.
    void SendEvent(const std::string& eventName) override;
    void SetConsent(bool consent);
    std::shared_ptr<TenjinData> PartnerRecord() const override;

    /// Whether Init has run.
    bool initialized() const { return _initialized; }
    /// The enabled partners, in the order they are started.
    const std::vector<engine::Ref<MmpBaseManager>>& mmps() const { return _mmps; }
    /// The event names sent so far in this run, oldest first.
    const std::vector<std::string>& sentEvents() const { return _sentEvents; }

private:
    std::vector<engine::Ref<MmpBaseManager>> _mmps;
    std::vector<std::string> _sentEvents;
    bool _initialized = false;
};

}  // namespace Varnel::Pubkit
