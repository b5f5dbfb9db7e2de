#pragma once

#include <string>

namespace Varnel::Pubkit {

/// Where the data store sends its milestone events: the measurement partners. The partner
/// selector sits in the ads module above the data store, implements this and provides itself to
/// the World under this name.
class PartnerEvents {
public:
    virtual ~PartnerEvents() = default;
    /// Passes an event name to every enabled partner, in order.
    virtual void SendEvent(const std::string& eventName) = 0;
};

}  // namespace Varnel::Pubkit
