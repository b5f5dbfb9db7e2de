#pragma once

#include <string>

#include "framework/backend/AppData.h"

namespace Varnel::Pubkit {

/// The session report's JSON form: compact, members in the records' order, texts and records
/// never set as null, floats in shortest round-trip form with a fraction.
struct ReportJson {
    static std::string Write(const AppData& app);
    static std::string Write(const SessionData& session);
};

}  // namespace Varnel::Pubkit
