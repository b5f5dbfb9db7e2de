#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/BaseManager.h"

namespace Varnel::Pubkit {

/// The measurement-partner selector: it starts the partners enabled in the configuration and
/// passes event names to them. Raises OnMmpsInit once the partners have been started.
class MmpManager : public BaseManager {
    ENGINE_REFLECT(MmpManager, BaseManager)

    engine::Event<> OnMmpsInit;

    void Awake() override;
    /// Passes an event name to every enabled partner.
    void SendEvent(const std::string& eventName);
    /// The event names sent so far in this run, oldest first.
    const std::vector<std::string>& sentEvents() const { return _sentEvents; }

private:
    std::vector<std::string> _sentEvents;
};

}  // namespace Varnel::Pubkit
