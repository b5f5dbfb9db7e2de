#pragma once

namespace Varnel::Pubkit {

/// When the outbox may send its next waiting report, and what an answer means for the report.
/// Waiting reports go one at a time, a short gap apart, so that draining after an outage stays
/// inside the backend's rate limit; a send that fails for the backend's sake (no answer, a
/// time-out, 408, 429, a server error) holds the drain back — as long as Retry-After asks, else
/// for a wait that doubles up to a few minutes — and never counts against the report.
class OutboxPacing {
public:
    enum class Verdict { Delivered, Refused, Postponed };

    /// Seconds between two sends of the drain.
    static constexpr double kGap = 0.25;
    static constexpr double kFirstBackoff = 2;
    static constexpr double kMaxBackoff = 300;
    /// Longest Retry-After taken as asked; a longer one waits this long.
    static constexpr double kMaxRetryAfter = 3600;
    /// When nothing waits, how often the outbox is looked at again.
    static constexpr double kIdleLook = 5;

    /// What the answer of a send (`succeeded`, its HTTP status, 0 without one) means.
    static Verdict Judge(bool succeeded, long status);

    /// Whether the drain may send at `now` (seconds of real time).
    bool MaySend(double now) const { return now >= _nextSend; }
    void Delivered(double now);
    /// A send failed for the backend's sake; `retryAfterSeconds` < 0 when the answer named none.
    void Postponed(double now, double retryAfterSeconds);
    /// Nothing waited at `now`.
    void Idle(double now) { _nextSend = now + kIdleLook; }

private:
    double _nextSend = 0;
    double _backoff = kFirstBackoff;
};

}  // namespace Varnel::Pubkit
