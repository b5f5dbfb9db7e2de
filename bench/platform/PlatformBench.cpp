// Main-thread costs of the platform services: a preference set, a frame's commit of preference
// writes, and a frame's HTTP poll with requests in flight.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/http/HttpClient.h"
#include "platform/prefs/Preferences.h"

namespace {

std::string TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "parasol-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

void PreferenceSet(benchmark::State& state) {
    std::string dir = TempDir();
    {
        platform::Preferences prefs(dir + "/prefs.db");
        std::vector<std::string> keys;
        for (int i = 0; i < 64; ++i) keys.push_back("COUNTER_" + std::to_string(i) + "1");
        size_t n = 0;
        for (auto _ : state) {
            prefs.SetInt(keys[n & 63], static_cast<int>(n));
            ++n;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(PreferenceSet);

// What the frame hook pays to commit a frame's writes (state.range(0) sets of distinct keys).
void PreferenceFrameCommit(benchmark::State& state) {
    std::string dir = TempDir();
    {
        platform::Preferences prefs(dir + "/prefs.db");
        int n = 0;
        for (auto _ : state) {
            state.PauseTiming();
            for (int i = 0; i < state.range(0); ++i) prefs.SetInt("KEY_" + std::to_string(i), ++n);
            state.ResumeTiming();
            prefs.Save();
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(PreferenceFrameCommit)->Arg(1)->Arg(10)->Arg(100);

// A port that accepts connections and never answers, so requests stay in flight.
struct SilentPort {
    SilentPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, 256);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    }
    ~SilentPort() { ::close(fd); }
    int fd = -1;
    std::string url;
};

void HttpFramePoll(benchmark::State& state) {
    SilentPort port;
    platform::HttpClient client({.connectTimeoutMs = 600000, .totalTimeoutMs = 600000, .pollEveryFrame = false});
    std::vector<std::shared_ptr<platform::HttpRequest>> requests;
    for (int i = 0; i < state.range(0); ++i) requests.push_back(client.Get(port.url));
    for (int i = 0; i < 20; ++i) client.Poll();  // connections made and requests sent
    for (auto _ : state) client.Poll();
    state.counters["inFlight"] = static_cast<double>(client.inFlight());
}
BENCHMARK(HttpFramePoll)->Arg(1)->Arg(10)->Arg(200);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
