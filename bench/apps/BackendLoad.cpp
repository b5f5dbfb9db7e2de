// Simulated devices for the backend's load test: each device is what the game runs to report a
// play session — the session report written by ReportJson, kept in its own ReportOutbox until
// the backend takes it, and posted by its own RequestManager over the platform's HTTP client —
// on one engine World per process. A device ends a session, posts its report, waits for the
// answer, and after a pause plays its next session. A failed post stays in the outbox and is
// sent again, after a short wait and to the next intake (as a load balancer would route it).
// The file DIR/ready appears when every device has started; play begins when the --go file appears. When the run ends the devices stop playing and send what waits, then the process writes the
// session keys the backend acknowledged and its latency figures.
//
//   backend_load --intakes URL[,URL...] --devices N --seconds S --dir DIR
//                [--first-device I] [--think-ms T] [--in-flight M] [--drain-seconds D] [--go FILE]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/backend/ReportJson.h"
#include "framework/backend/ReportOutbox.h"
#include "framework/backend/RequestManager.h"
#include "framework/backend/Uuid.h"
#include "platform/services/Services.h"

using namespace Varnel::Pubkit;
using SteadyClock = std::chrono::steady_clock;

namespace {

struct Plan {
    std::vector<std::string> intakes;  ///< base URLs, each ending in "/v"
    int devices = 1000;
    int firstDevice = 0;
    double seconds = 10;
    double thinkSeconds = 0.3;
    double drainSeconds = 30;
    size_t inFlight = 64;
    std::string dir;
    std::string go;  ///< a file whose appearance starts the play ("" : at once)
};

// What the devices of this process saw.
struct Tally {
    long created = 0, sent = 0, acknowledged = 0, failed = 0;
    std::map<long, long> latencyUs;  ///< latency rounded to 100 µs → answers
    std::ofstream acked;             ///< one acknowledged session key per line
    bool stopping = false;

    void Answered(SteadyClock::duration took) {
        long us = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(took).count());
        ++latencyUs[us / 100 * 100];
    }
};

// The facts a phone reports about itself, different for every device.
AppData DeviceFacts(int device) {
    static const char* kModels[] = {"Pixel 7", "Galaxy S23", "Redmi Note 12", "Moto G84", "OnePlus 11"};
    AppData app;
    char key[33];
    std::snprintf(key, sizeof key, "%032x", device);
    app.device_key = key;
    app.device_platform = RequestManager::GetDevicePlatform();
    app.device_advertising_id = "";
    app.device_model = kModels[device % 5];
    app.device_os_version = "Android " + std::to_string(11 + device % 4);
    app.device_memory_size = 4000 + 1000 * (device % 5);
    app.device_processor_count = 8;
    app.device_processor_frequency = 2400 + 100 * (device % 6);
    app.device_processor_type = "ARM64";
    app.game_key = "parasol";
    app.game_version = "0.1.0";
    app.game_ab_testing = device % 2 ? "A" : "B";
    app.sdk_version = "1.38.0";
    return app;
}

// One played session: a few levels, an interstitial and its revenue.
std::shared_ptr<SessionData> PlayedSession(int device, long serial) {
    auto session = std::make_shared<SessionData>();
    session->key = Uuid::NewV4();
    session->is_first = serial == 0;
    session->playtime = 45000 + static_cast<int>(serial % 50) * 1000;
    session->time_load = 1;
    session->time_no_ads = 44;
    session->time_ads = 5;
    session->fps = session->fps_no_ads = 60;
    session->fps_ads = 30;
    session->app_tracking_status = "";
    session->push_notif_status = "";
    session->bundleID = "com.varnel.parasol";
    session->mmp = "ADJUST";
    session->mediation = "APPLOVIN";
    session->installerName = "com.android.vending";
    session->events = {{"interstitial_show", 1}, {"banner_show", 3}};
    int level = 1 + static_cast<int>(serial % 40);
    for (int i = 0; i < 3; ++i) {
        GameData game;
        game.level = level + i;
        game.status = (device + i) % 3 ? "WIN" : "LOSE";
        game.playtime = 12000 + 900 * i;
        (game.status == "WIN" ? session->nb_win : session->nb_lose) += 1;
        session->games.push_back(game);
    }
    AdData ad;
    ad.revenue = 0.0125;
    ad.country_code = "US";
    ad.network_name = "SimNetworkA";
    ad.ad_unit_id = "interstitial-1";
    session->ads_interstitial.push_back(ad);
    return session;
}

// One simulated phone: its report outbox and its request queue (a RequestManager beside it).
class LoadDevice : public engine::Behaviour {
public:
    LoadDevice(int device, const Plan& plan, Tally& tally)
        : _device(device), _plan(plan), _tally(tally), _app(DeviceFacts(device)),
          _intake(static_cast<size_t>(device) % plan.intakes.size()) {}

    bool idle() const { return _sending.empty() && _waiting == 0; }

    void Start() override {
        _outbox = std::make_unique<ReportOutbox>(_plan.dir + "/device-" + std::to_string(_device) + ".db");
        _requests = gameObject().GetComponent<RequestManager>();
        // Devices start spread over one pause, not all in the first frame.
        std::uniform_real_distribution<double> spread(0, _plan.thinkSeconds);
        std::mt19937 random(static_cast<unsigned>(_device));
        _next = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                         std::chrono::duration<double>(spread(random)));
    }

    void Update() override {
        if (!_sending.empty() || SteadyClock::now() < _next) return;
        std::vector<ReportOutbox::Entry> waiting = _outbox->Waiting(1);
        _waiting = waiting.size();
        if (!waiting.empty()) return Send(waiting[0].key, waiting[0].body);
        if (_tally.stopping) return;
        // The application goes to the background: the session ends and its report is posted.
        _app.session = PlayedSession(_device, _serial++);
        std::string key = *_app.session->key;
        std::string body = ReportJson::Write(_app);
        ++_tally.created;
        _outbox->Add(key, Url(), body);
        _waiting = 1;
        Send(key, body);
    }

private:
    std::string Url() const {
        return _plan.intakes[_intake] + std::to_string(RequestManager::VERSION) + "/analytics/session";
    }

    void Send(const std::string& key, const std::string& body) {
        _sending.insert(key);
        ++_tally.sent;
        SteadyClock::time_point sent = SteadyClock::now();
        engine::Ref<LoadDevice> self(this);
        _requests->SendPost(Url(), body, [self, key, sent](std::optional<std::string> answer) {
            if (self) self->Answered(key, answer.has_value(), SteadyClock::now() - sent);
        });
    }

    void Answered(const std::string& key, bool delivered, SteadyClock::duration took) {
        _sending.erase(key);
        if (delivered) {
            _outbox->Delivered(key);
            _waiting = 0;
            ++_tally.acknowledged;
            _tally.Answered(took);
            _tally.acked << key << '\n';
            _failures = 0;
            _next = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                             std::chrono::duration<double>(_plan.thinkSeconds));
            return;
        }
        _outbox->Failed(key);
        ++_tally.failed;
        // The next try goes elsewhere, a little later each time.
        _intake = (_intake + 1) % _plan.intakes.size();
        double wait = std::min(1.0, 0.05 * (1 << std::min(_failures++, 5)));
        _next = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(wait));
    }

    int _device;
    const Plan& _plan;
    Tally& _tally;
    AppData _app;
    size_t _intake;
    std::unique_ptr<ReportOutbox> _outbox;
    RequestManager* _requests = nullptr;
    std::set<std::string> _sending;
    size_t _waiting = 0;
    long _serial = 0;
    int _failures = 0;
    SteadyClock::time_point _next;
};

bool ParsePlan(int argc, char** argv, Plan& plan) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i], value = argv[i + 1];
        if (name == "--intakes") {
            for (size_t start = 0; start <= value.size();) {
                size_t comma = value.find(',', start);
                if (comma == std::string::npos) comma = value.size();
                if (comma > start) plan.intakes.push_back(value.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (name == "--devices") plan.devices = std::atoi(value.c_str());
        else if (name == "--first-device") plan.firstDevice = std::atoi(value.c_str());
        else if (name == "--seconds") plan.seconds = std::atof(value.c_str());
        else if (name == "--think-ms") plan.thinkSeconds = std::atof(value.c_str()) / 1000;
        else if (name == "--drain-seconds") plan.drainSeconds = std::atof(value.c_str());
        else if (name == "--in-flight") plan.inFlight = static_cast<size_t>(std::atoi(value.c_str()));
        else if (name == "--dir") plan.dir = value;
        else if (name == "--go") plan.go = value;
        else {
            std::fprintf(stderr, "backend_load: unknown option %s\n", name.c_str());
            return false;
        }
    }
    if (plan.intakes.empty() || plan.dir.empty() || plan.devices <= 0 || plan.inFlight == 0) {
        std::fprintf(stderr, "usage: backend_load --intakes URL[,URL...] --devices N --seconds S --dir DIR "
                             "[--first-device I] [--think-ms T] [--in-flight M] [--drain-seconds D] [--go FILE]\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Plan plan;
    if (!ParsePlan(argc, argv, plan)) return 2;
    // Every device keeps its outbox open (a file and its journal).
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    std::filesystem::create_directories(plan.dir);
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);

    platform::ServicesOptions options;
    options.dataDir = plan.dir;
    options.browser.desktopPresent = false;
    options.http.maxInFlight = plan.inFlight;
    options.http.connectTimeoutMs = 2000;
    options.http.totalTimeoutMs = 10000;
    platform::Services services(options);
    engine::World world;
    Tally tally;
    tally.acked.open(plan.dir + "/acknowledged.txt");
    std::vector<LoadDevice*> devices;
    for (int i = 0; i < plan.devices; ++i) {
        engine::GameObject* phone = world.CreateGameObject("Device " + std::to_string(plan.firstDevice + i));
        phone->AddComponent<RequestManager>();
        devices.push_back(phone->AddComponent<LoadDevice>(plan.firstDevice + i, plan, tally));
    }

    // The first frame starts every device (each opens its outbox); play begins after it.
    world.Frame();
    std::ofstream(plan.dir + "/ready").put('\n');
    // Every device process starts playing at the same moment: when the go file appears.
    while (!plan.go.empty() && !std::filesystem::exists(plan.go)) {
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto begin = SteadyClock::now();
    auto stopAt = begin + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(plan.seconds));
    auto giveUpAt = stopAt + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(plan.drainSeconds));
    for (;;) {
        world.Frame();
        auto now = SteadyClock::now();
        if (!tally.stopping && now >= stopAt) tally.stopping = true;
        if (tally.stopping) {
            bool allIdle = true;
            for (LoadDevice* device : devices) allIdle = allIdle && device->idle();
            if (allIdle || now >= giveUpAt) break;
        }
        // The transfers run in the HTTP client between frames; a short rest leaves the cores to the backend.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    tally.acked.close();
    double elapsed = std::chrono::duration<double>(SteadyClock::now() - begin).count();

    std::ofstream out(plan.dir + "/tally.json");
    out << "{\"created\":" << tally.created << ",\"sent\":" << tally.sent << ",\"acknowledged\":" << tally.acknowledged
        << ",\"failed\":" << tally.failed << ",\"seconds\":" << elapsed << ",\"latency_us\":{";
    bool first = true;
    for (const auto& [us, count] : tally.latencyUs) {
        out << (first ? "" : ",") << '"' << us << "\":" << count;
        first = false;
    }
    out << "}}\n";
    std::printf("backend_load: devices %d..%d created=%ld sent=%ld acknowledged=%ld failed=%ld in %.1f s\n",
                plan.firstDevice, plan.firstDevice + plan.devices - 1, tally.created, tally.sent, tally.acknowledged,
                tally.failed, elapsed);
    return 0;
}
