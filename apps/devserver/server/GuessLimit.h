#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace devserver {

/// How often a client may get the admin token wrong: the first few at full speed, then each
/// answer later than the last, then none at all for a while (429 with Retry-After); a right
/// token clears the count. Held per client address in this process. Safe from any thread.
class GuessLimit {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kFree = 3;          ///< wrong tokens answered at once
    static constexpr int kBeforeLockout = 10;  ///< wrong tokens that lock the client out
    static constexpr std::chrono::seconds kLockout{60};  ///< the first lockout; each further wrong token doubles it
    static constexpr std::chrono::minutes kForget{15};   ///< a client quiet this long starts afresh

    /// Seconds until `client` may try again; 0 when it may now.
    int LockedSeconds(const std::string& client, Clock::time_point now = Clock::now());
    /// Counts a wrong token of `client`; answers how long its answer is to be held back.
    std::chrono::milliseconds Failed(const std::string& client, Clock::time_point now = Clock::now());
    void Succeeded(const std::string& client);

private:
    struct Record {
        int failures = 0;
        Clock::time_point last{}, lockedUntil{};
    };
    void Forget(Clock::time_point now);

    std::mutex _mutex;
    std::unordered_map<std::string, Record> _clients;
};

}  // namespace devserver
