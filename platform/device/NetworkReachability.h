#pragma once

#include <optional>

namespace platform {

class SimSettings;

/// How the device reaches the network.
enum class Reachability {
    NotReachable = 0,                    ///< no network of any kind
    ReachableViaCarrierDataNetwork = 1,  ///< mobile data
    ReachableViaLocalAreaNetwork = 2,    ///< a local network (Wi-Fi, cable)
};

/// Network reachability read from the machine's interfaces: a non-loopback interface that is up
/// and has an address means a local network (a mobile-broadband one means mobile data). Re-read
/// twice a second by a frame hook, so a frame costs nothing. An override replaces the reading
/// (tests, scripts and the "network.reachability" setting).
class NetworkReachability {
public:
    explicit NetworkReachability(const SimSettings& settings);
    ~NetworkReachability();
    NetworkReachability(const NetworkReachability&) = delete;
    NetworkReachability& operator=(const NetworkReachability&) = delete;

    /// The current reachability: the override when one is set, else the last reading.
    Reachability reachability() const { return _override ? *_override : _measured; }
    /// Replaces the reading until cleared with std::nullopt.
    void SetOverride(std::optional<Reachability> value) { _override = value; }
    /// Reads the machine's interfaces now.
    static Reachability ReadInterfaces();

private:
    std::optional<Reachability> _override;
    Reachability _measured = Reachability::NotReachable;
    double _nextRead = 0;
    int _hook = 0;
};

}  // namespace platform
