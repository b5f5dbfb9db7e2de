/*
 * Builds the simulated phone services over one data folder and tears them down again. The
 * constructor resolves the folder and settings first, because the preferences, device and
 * simulated services are built from them, then makes the new object the current one. Pause, quit
 * and destruction all commit preferences before flushing the journal.
 */
#include "platform/services/Services.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace platform {
namespace {

// A relative `XDG_DATA_HOME` is ignored: "/data" gives "/data/parasol", while "data" falls through
// to `HOME`. With `HOME` unset or empty the result is relative to the working directory.
std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/parasol";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/parasol";
}

std::string MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "parasol-services-XXXXXX").string();
    // `mkdtemp` replaces the X's in place, so it needs the string's own writable buffer, and its
    // result points into `pattern`; hence the copy on return.
    char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

}  // namespace

std::string Services::PrepareDataDir(const std::string& requested) {
    std::string dir = requested.empty() ? DefaultDataDir() : requested;
    std::error_code error;
    // False without an error means the folder already existed, which is how a user's own folder is
    // told from a new one below.
    bool created = std::filesystem::create_directories(dir, error);
    if (error) engine::Log::Error("Services: cannot create the data folder " + dir + ": " + error.message());
    // Saved data is the player's own: a folder made here, or the default one, is readable by its owner only.
    // A folder the user made themselves keeps the rights they gave it.
    else if (created || requested.empty())
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                     error);
    return dir;
}

SimSettings Services::LoadSettings(const ServicesOptions& options) {
    SimSettings settings;
    if (!options.settingsPath.empty()) settings.LoadFile(options.settingsPath);
    for (const std::string& item : options.overrides) settings.ApplyOverride(item, "--sim");
    return settings;
}

Services* Services::current = nullptr;

Services* Services::Current() { return current; }

Services::Services(ServicesOptions options)
    : _dataDir(PrepareDataDir(options.dataDir)),
      _settings(LoadSettings(options)),
      _prefs(std::make_unique<Preferences>(_dataDir + "/preferences.db")),
      _http(options.http),
      _device(std::make_unique<DeviceInfo>(_dataDir, _settings, _scheduler, _journal)),
      _network(_settings),
      _browser(_journal, options.browser),
      _keyboard(_journal),
      _ads(_settings, _scheduler, _journal, options.seed),
      _tokenPartner(_journal),
      _keyPartner(_settings, _scheduler, _journal, _ads),
      _social(_settings, _scheduler, _journal),
      _haptics(_scheduler, _journal),
      _rating(_settings, _scheduler, _journal),
      _notifications(_journal) {
    if (!options.journalPath.empty()) _journal.OpenFile(options.journalPath);
    // Instances stack: with A alive, building B makes B current, and destroying B brings A back.
    _previous = current;
    current = this;
}

Services::~Services() {
    if (current == this) current = _previous;
    OnApplicationQuit();
    // Closes the preferences database before its folder may be deleted below; the quit call above
    // still needs it.
    _prefs.reset();
    if (_ownsDataDir) {
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }
}

std::unique_ptr<Services> Services::ForTests(std::vector<std::string> overrides, uint64_t seed) {
    ServicesOptions options;
    options.dataDir = MakeTempDir();
    options.overrides = std::move(overrides);
    options.seed = seed;
    options.browser.desktopPresent = false;
    auto services = std::make_unique<Services>(std::move(options));
    services->_ownsDataDir = true;
    return services;
}

void Services::OnApplicationPause(bool paused) {
    // Coming back to the foreground has nothing to commit.
    if (!paused) return;
    _prefs->Save();
    _journal.Flush();
}

void Services::OnApplicationQuit() {
    _prefs->Save();
    _journal.Flush();
}

}  // namespace platform
