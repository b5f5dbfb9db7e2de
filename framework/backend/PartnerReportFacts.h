#pragma once

#include <memory>

namespace Varnel::Pubkit {

struct TenjinData;

/// What the session report reads of the measurement partners: the attribution record of the
/// partner started with an API key, shared with it so that a later deep link shows in the report.
/// The partner selector sits in the ads module above this one, implements this and provides
/// itself to the World under this name.
class PartnerReportFacts {
public:
    virtual ~PartnerReportFacts() = default;
    /// The record, or null without that partner.
    virtual std::shared_ptr<TenjinData> PartnerRecord() const = 0;
};

}  // namespace Varnel::Pubkit
