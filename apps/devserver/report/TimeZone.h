#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

/// The time zone the publisher's days follow: UTC or a fixed offset from it ("+02:00",
/// "-05:30", "UTC+9"). A zone with daylight-saving time is given by its standard offset.
struct TimeZone {
    int offsetMinutes = 0;  ///< east of UTC

    /// The zone `text` names; none, with `error` saying why, when it names none.
    static std::optional<TimeZone> Parse(const std::string& text, std::string& error);
    /// Its name as Parse reads it: "UTC" or "UTC+02:00".
    std::string Name() const;
    /// The day of the Unix time `unixMs` in this zone, in days since 1970-01-01.
    int64_t DayOf(int64_t unixMs) const;
    /// The day it is now in this zone.
    int64_t Today() const;
    /// Unix milliseconds at the start of `day` in this zone.
    int64_t StartOf(int64_t day) const;
};

}  // namespace devserver
