/*
 * Gathers facts about the device and application once at construction, from system files, system
 * calls and the environment, with settings taking the place of some of them. Two identifiers are
 * kept as files in the data folder so they stay the same between runs. The advertising identifier
 * is given out through the scheduler instead of directly, with both the request and the answer
 * reported to the journal.
 */
#include "platform/device/DeviceInfo.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "platform/core/Journal.h"
#include "platform/core/SimScheduler.h"
#include "platform/core/SimSettings.h"

namespace platform {
namespace {

// A file that cannot be opened gives an empty string, which callers take as "not available".
// Trailing white space is dropped too.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

std::string RandomHex(size_t digits) {
    std::random_device device;
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < digits; ++i) text += hex[device() & 15u];
    return text;
}

bool IsHex(const std::string& text, size_t digits) {
    return text.size() == digits &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// An identifier of 32 hex digits kept in `path`, generated on first use; as a version 4 UUID
// when `uuid` is set.
std::string StoredIdentifier(const std::string& path, bool uuid) {
    constexpr size_t digits = 32;
    std::string stored = ReadFirstLine(path);
    std::string compact = stored;
    // Hyphens are ignored for the check, so the plain and UUID forms both pass; the text is
    // returned as stored. Missing or damaged contents fail the check and are replaced.
    compact.erase(std::remove(compact.begin(), compact.end(), '-'), compact.end());
    if (IsHex(compact, digits)) return stored;
    std::string fresh = RandomHex(digits);
    // Digits 12 and 16, counted from zero, give way to the version "4" and variant "a":
    // 0123456789abcdef0123456789abcdef becomes 01234567-89ab-4def-a123-456789abcdef.
    if (uuid)
        fresh = fresh.substr(0, 8) + "-" + fresh.substr(8, 4) + "-4" + fresh.substr(13, 3) + "-a" +
                fresh.substr(17, 3) + "-" + fresh.substr(20, 12);
    // Mode 0600 takes effect only when the file is created. A failed write is logged, yet the new
    // identifier still serves this run.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::string line = fresh + "\n";
    if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        engine::Log::Error("Device: cannot keep an identifier in " + path + "; it will change next run");
    if (fd >= 0) ::close(fd);
    return fresh;
}

// The first line starting with `name` and holding a colon wins, so with several processors the
// first one listed answers: "cpu MHz : 2400.000" gives "2400.000".
std::string CpuInfoField(const std::string& name) {
    std::ifstream file("/proc/cpuinfo");
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, name.size(), name) != 0) continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        return value;
    }
    return {};
}

int ProcessorMhz() {
    std::string maxKhz = ReadFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    // The kernel reports kilohertz here, so 3600000 becomes 3600. Without that file /proc/cpuinfo
    // is used, and a missing field parses to 0.
    if (!maxKhz.empty()) return std::atoi(maxKhz.c_str()) / 1000;
    return static_cast<int>(std::atof(CpuInfoField("cpu MHz").c_str()));
}

std::string MachineModel(const utsname& system) {
    std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    std::string model = vendor.empty() ? product : product.empty() ? vendor : vendor + " " + product;
    return model.empty() ? std::string("Linux ") + system.machine : model;
}

// An empty variable counts as unset, and LC_ALL comes first because it overrides the others.
std::string SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

}  // namespace

DeviceInfo::DeviceInfo(const std::string& dataDir, const SimSettings& settings, SimScheduler& scheduler,
                       Journal& journal)
    : _settings(settings), _scheduler(scheduler), _journal(journal) {
    _deviceId = StoredIdentifier(dataDir + "/device-id", false);
    _advertisingId = StoredIdentifier(dataDir + "/advertising-id", true);
    utsname system{};
    ::uname(&system);
    // An empty setting means "ask the machine"; the language does the same below.
    _model = settings.GetString("device.model");
    if (_model.empty()) _model = MachineModel(system);
    _os = std::string(system.sysname) + " " + system.release;
    long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    // Dividing by the pages per megabyte avoids a large product: with 4096-byte pages that is 256,
    // so 4194304 pages give 16384 MB.
    _memoryMb = pages > 0 && pageSize > 0 ? static_cast<int>(pages / (1024 * 1024 / pageSize)) : 0;
    // sysconf returns -1 when it cannot tell, so the count is held to at least one.
    _processorCount = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
    _processorMhz = ProcessorMhz();
    _processorType = CpuInfoField("model name");
    if (_processorType.empty()) _processorType = system.machine;
    _version = settings.GetString("app.version");
    _installer = settings.GetString("app.installerName");
    _language = settings.GetString("device.language");
    if (_language.empty()) _language = LanguageFromLocale(SystemLocale());
    _developerBuild = settings.GetBool("app.developerBuild");
}

int64_t DeviceInfo::UnixTimeMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool DeviceInfo::RequestAdvertisingIdentifier(AdvertisingIdCallback callback) {
    bool limited = _settings.GetBool("device.limitAdTracking");
    std::string id = limited ? std::string() : _advertisingId;
    _journal.Call("device", "RequestAdvertisingIdentifier", {}, limited ? "limited" : "tracking");
    // The identifier and the limit flag are captured by value, so the answer matches the settings
    // at the time of the request. `this` is captured as well, so the object must still exist when
    // the action runs.
    _scheduler.After(_settings.GetNumber("device.advertisingIdLatency"), [this, id, limited, callback] {
        _journal.Notify("device", "AdvertisingIdentifier", {{"id", id}, {"trackingEnabled", limited ? "false" : "true"}});
        if (callback) callback(id, !limited, "");
    });
    return true;
}

std::string DeviceInfo::LanguageFromLocale(std::string_view locale) {
    struct Entry {
        const char* code;
        const char* name;
    };
    static constexpr Entry kLanguages[] = {
        {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},    {"be", "Belarusian"},
        {"bg", "Bulgarian"}, {"ca", "Catalan"},    {"cs", "Czech"},     {"da", "Danish"},
        {"nl", "Dutch"},     {"en", "English"},    {"et", "Estonian"},  {"fo", "Faroese"},
        {"fi", "Finnish"},   {"fr", "French"},     {"de", "German"},    {"el", "Greek"},
        {"he", "Hebrew"},    {"iw", "Hebrew"},     {"hu", "Hungarian"}, {"is", "Icelandic"},
        {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},  {"ja", "Japanese"},
        {"ko", "Korean"},    {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"no", "Norwegian"},
        {"nb", "Norwegian"}, {"nn", "Norwegian"},  {"pl", "Polish"},    {"pt", "Portuguese"},
        {"ro", "Romanian"},  {"ru", "Russian"},    {"sh", "Serbo-Croatian"}, {"sr", "Serbo-Croatian"},
        {"hr", "Serbo-Croatian"}, {"bs", "Serbo-Croatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},
        {"es", "Spanish"},   {"sv", "Swedish"},    {"th", "Thai"},      {"tr", "Turkish"},
        {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
    };
    // "pt_BR.UTF-8" is cut to "pt_BR", lowered to "pt_br" and split to "pt", which the table names
    // Portuguese. "C" or an empty text matches nothing and gives "Unknown".
    std::string text(locale.substr(0, locale.find_first_of(".@")));
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string code = text.substr(0, text.find_first_of("_-"));
    // Chinese is the one language here whose name depends on the region or script, so it is
    // settled before the plain table lookup.
    if (code == "zh") {
        std::string region = text.size() > 3 ? text.substr(3) : "";
        if (region == "tw" || region == "hk" || region == "mo" || region == "hant") return "Chinese (traditional)";
        if (region == "cn" || region == "sg" || region == "hans") return "Chinese (simplified)";
        return "Chinese";
    }
    for (const Entry& entry : kLanguages)
        if (code == entry.code) return entry.name;
    return "Unknown";
}

}  // namespace platform
