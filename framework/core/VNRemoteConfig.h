#pragma once

#include <string>

namespace Varnel::Pubkit {

struct VNConfig;

/// The configuration the publisher's backend serves at "config": fields of the record (by its
/// member names) that replace the shipped values from the next launch on. The last good copy is
/// kept in the preferences, so an offline launch still has it; every field is checked by the
/// record's rules (VNConfigRules) on its way in and again when it is applied, and a bad one is
/// dropped with a log line naming it.
struct VNRemoteConfig {
    static inline const std::string PATH = "config";
    /// The served configuration is a few fields: an answer past this is no configuration and is
    /// not read on.
    static constexpr size_t MAX_ANSWER_BYTES = 64 * 1024;

    /// What to keep after the backend served `served`: its good fields, and for a bad one the
    /// value of the `previous` copy, as JSON object text. "" when `served` is no JSON object (the
    /// previous copy stays as it is).
    static std::string Merged(const std::string& served, const std::string& previous);
    /// Writes the good fields of the kept copy `stored` into `config`; answers how many.
    static int Apply(const std::string& stored, VNConfig& config);
    /// The remote fields of `config`, as JSON object text in the fields' order.
    static std::string InForce(const VNConfig& config);
};

}  // namespace Varnel::Pubkit
