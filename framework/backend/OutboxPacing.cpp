#include "framework/backend/OutboxPacing.h"

#include <algorithm>

namespace Varnel::Pubkit {

OutboxPacing::Verdict OutboxPacing::Judge(bool succeeded, long status) {
    if (succeeded) return Verdict::Delivered;
    // A client error other than a time-out or the rate limit says the report itself is wrong:
    // sent again, it would be refused again.
    if (status >= 400 && status < 500 && status != 408 && status != 429) return Verdict::Refused;
    return Verdict::Postponed;
}

void OutboxPacing::Delivered(double now) {
    _backoff = kFirstBackoff;
    _nextSend = now + kGap;
}

void OutboxPacing::Postponed(double now, double retryAfterSeconds) {
    double wait = retryAfterSeconds >= 0 ? std::min(retryAfterSeconds, kMaxRetryAfter) : _backoff;
    if (retryAfterSeconds < 0) _backoff = std::min(_backoff * 2, kMaxBackoff);
    _nextSend = std::max(_nextSend, now + std::max(wait, kGap));
}

}  // namespace Varnel::Pubkit
