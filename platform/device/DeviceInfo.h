#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Journal;
class SimScheduler;
class SimSettings;

/// Device and application facts: identifiers, model, system, memory, processors, language and
/// the application's own identity. Read from the machine once at construction (the simulation
/// settings may replace the model, language, version, installer and build kind).
class DeviceInfo {
public:
    /// The answer to an advertising-identifier request: the identifier (empty when the user limits
    /// ad tracking), whether tracking is enabled, and an error text (empty when none).
    using AdvertisingIdCallback = std::function<void(const std::string&, bool, const std::string&)>;

    /// The application's identifier.
    static constexpr const char* kIdentifier = "com.varnel.parasol";
    /// The application's product name.
    static constexpr const char* kProductName = "Parasol";

    /// `dataDir` keeps the identifiers generated for this installation.
    DeviceInfo(const std::string& dataDir, const SimSettings& settings, SimScheduler& scheduler, Journal& journal);

    /// A unique identifier of this installation: 32 lowercase hex digits, generated once.
    const std::string& deviceUniqueIdentifier() const { return _deviceId; }
    /// The device model name.
    const std::string& deviceModel() const { return _model; }
    /// The operating system's name and version.
    const std::string& operatingSystem() const { return _os; }
    /// System memory, megabytes.
    int systemMemorySize() const { return _memoryMb; }
    /// Processor cores.
    int processorCount() const { return _processorCount; }
    /// Processor frequency, megahertz; 0 when the system does not say.
    int processorFrequency() const { return _processorMhz; }
    /// The processor's type name.
    const std::string& processorType() const { return _processorType; }
    /// The application identifier, "com.varnel.parasol".
    std::string identifier() const { return kIdentifier; }
    /// The application's version.
    const std::string& version() const { return _version; }
    /// The application's product name, "Parasol".
    std::string productName() const { return kProductName; }
    /// The name of the store or installer that installed the application; empty for a local install.
    const std::string& installerName() const { return _installer; }
    /// The system language as a name ("English", "French", ...), or "Unknown".
    const std::string& systemLanguage() const { return _language; }
    /// Whether this is a developer build.
    bool isDeveloperBuild() const { return _developerBuild; }
    /// The current Unix time, milliseconds.
    static int64_t UnixTimeMilliseconds();

    /// Asks for the advertising identifier; the answer comes on the main thread during a later
    /// frame. Always true (the request is supported here).
    bool RequestAdvertisingIdentifier(AdvertisingIdCallback callback);

    /// The language name of a locale text such as "fr_FR.UTF-8"; "Unknown" when it names none.
    static std::string LanguageFromLocale(std::string_view locale);

private:
    const SimSettings& _settings;
    SimScheduler& _scheduler;
    Journal& _journal;
    std::string _deviceId;
    std::string _advertisingId;
    std::string _model;
    std::string _os;
    int _memoryMb = 0;
    int _processorCount = 1;
    int _processorMhz = 0;
    std::string _processorType;
    std::string _version;
    std::string _installer;
    std::string _language;
    bool _developerBuild = true;
};

}  // namespace platform
