#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform {

/// The behaviour of the simulated services: fill rate, latencies, revenue, consent state and the
/// like, each under a dotted key ("ads.fillRate"). Starts at the documented defaults; a JSON
/// settings file and "key=value" overrides change them. A bad file, an unknown key or a bad value
/// is logged with the file and key it came from and leaves the default in place.
class SimSettings {
public:
    SimSettings();

    /// Reads a JSON object (nested objects name dotted keys). False when the file is unusable.
    bool LoadFile(const std::string& path);
    /// Applies one "key=value" override; `origin` names where it came from in errors.
    bool ApplyOverride(std::string_view keyValue, std::string_view origin = "--sim");
    /// Sets one value; false (logged) when the key is unknown or the value does not fit it.
    bool Set(std::string_view key, std::string_view value, std::string_view origin = "code");

    /// A number or seconds setting.
    double GetNumber(std::string_view key) const;
    /// An integer setting.
    int GetInt(std::string_view key) const;
    /// A switch.
    bool GetBool(std::string_view key) const;
    /// A text setting.
    std::string GetString(std::string_view key) const;
    /// Every key under `prefix` (a key ending in "."), with the prefix removed.
    std::map<std::string, std::string> GetPrefixed(std::string_view prefix) const;

private:
    std::string Raw(std::string_view key) const;

    std::map<std::string, std::string, std::less<>> _values;
};

}  // namespace platform
