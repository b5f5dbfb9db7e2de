/*
 * Turns the machine's network interfaces, or in the browser the page's own report, into one
 * Reachability value. The constructor takes an override from the settings or, without one, makes a
 * first reading so that an answer exists before the first frame. From then on a frame hook
 * refreshes _measured, and it rests while an override is set.
 */
#include "platform/device/NetworkReachability.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

#include <string>

#include "engine/core/MainThread.h"
#include "platform/core/SimSettings.h"

#ifdef __EMSCRIPTEN__
// The browser says whether it is online and, where it knows, whether the link is cellular.
// clang-format off
EM_JS(int, parasol_network_state, (), {
    if (!navigator.onLine) return 0;
    const connection = navigator.connection;
    return connection && connection.type === 'cellular' ? 1 : 2;
});
// clang-format on
#endif

namespace platform {
namespace {

constexpr double kReadInterval = 0.5;

#ifndef __EMSCRIPTEN__
bool IsMobileBroadband(const std::string& name) {
    // rfind limited to position 0 matches at the start only: "rmnet0" counts as mobile, "xrmnet0"
    // does not.
    for (const char* prefix : {"wwan", "rmnet", "ppp", "ccmni"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}
#endif

}  // namespace

NetworkReachability::NetworkReachability(const SimSettings& settings) {
    std::string setting = settings.GetString("network.reachability");
    if (setting == "none") _override = Reachability::NotReachable;
    else if (setting == "mobile") _override = Reachability::ReachableViaCarrierDataNetwork;
    else if (setting == "local") _override = Reachability::ReachableViaLocalAreaNetwork;
    if (!_override) _measured = ReadInterfaces();
    _hook = engine::MainThread::AddFrameHook([this](double realtime) {
        // A reading at 10.0 moves _nextRead to 10.5, so a frame at 10.4 returns here and one at
        // 10.52 reads again.
        if (_override || realtime < _nextRead) return;
        _nextRead = realtime + kReadInterval;
        _measured = ReadInterfaces();
    });
}

NetworkReachability::~NetworkReachability() { engine::MainThread::RemoveFrameHook(_hook); }

Reachability NetworkReachability::ReadInterfaces() {
#ifdef __EMSCRIPTEN__
    switch (parasol_network_state()) {
        case 0: return Reachability::NotReachable;
        case 1: return Reachability::ReachableViaCarrierDataNetwork;
        default: return Reachability::ReachableViaLocalAreaNetwork;
    }
#else
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return Reachability::NotReachable;
    Reachability best = Reachability::NotReachable;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // ifa_addr can be null for an interface without an address, so it is tested before
        // sa_family is read.
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP) ||
            !(entry->ifa_flags & IFF_RUNNING))
            continue;
        int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        // A local network ends the search at once, while a mobile one is only kept as the best so
        // far: rmnet0 followed by wlan0 still gives the local network.
        if (!IsMobileBroadband(entry->ifa_name)) {
            best = Reachability::ReachableViaLocalAreaNetwork;
            break;
        }
        best = Reachability::ReachableViaCarrierDataNetwork;
    }
    ::freeifaddrs(list);
    return best;
#endif
}

}  // namespace platform
