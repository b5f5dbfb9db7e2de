/*
 * Reads and writes fixed offsets from UTC and converts between Unix milliseconds and day numbers
 * in such a zone. DayOf shifts the time by the offset and rounds down to a day, and StartOf undoes
 * that shift, so DayOf(StartOf(day)) gives day again.
 */
#include "apps/devserver/report/TimeZone.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace devserver {

std::optional<TimeZone> TimeZone::Parse(const std::string& text, std::string& error) {
    std::string offset = text;
    for (const char* prefix : {"UTC", "GMT"})
        if (offset.rfind(prefix, 0) == 0) offset = offset.substr(3);
    // An empty text and a bare "UTC" both end up here and mean offset 0.
    if (offset.empty() || offset == "Z") return TimeZone{};
    // ±H, ±HH, ±HH:MM or ±HHMM
    bool good = (offset[0] == '+' || offset[0] == '-') && offset.size() >= 2 && offset.size() <= 6;
    std::string digits;
    for (size_t i = 1; good && i < offset.size(); ++i) {
        // A colon is accepted only after two hour digits: "+02:00" passes, "+2:00" does not.
        if (offset[i] == ':' && i == 3) continue;
        good = offset[i] >= '0' && offset[i] <= '9';
        digits += offset[i];
    }
    int hours = 0, minutes = 0;
    if (good && (digits.size() == 1 || digits.size() == 2)) hours = std::atoi(digits.c_str());
    else if (good && digits.size() == 4) hours = std::atoi(digits.substr(0, 2).c_str()), minutes = std::atoi(digits.substr(2).c_str());
    else good = false;
    // A colon calls for four digits, which refuses "+02:". By the end "-05:30" has become the
    // digits 0530 and gives -330 minutes.
    if (!good || hours > 14 || minutes > 59 || (offset.find(':') != std::string::npos && digits.size() != 4)) {
        error = "the time zone " + text + " is not UTC nor an offset from it such as +02:00 or -05:30";
        return std::nullopt;
    }
    int sign = offset[0] == '-' ? -1 : 1;
    return TimeZone{sign * (hours * 60 + minutes)};
}

std::string TimeZone::Name() const {
    if (offsetMinutes == 0) return "UTC";
    // The sign is taken off before dividing, so that -330 gives 05 and 30 and not two negative
    // parts.
    int minutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[16];
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

int64_t TimeZone::DayOf(int64_t unixMs) const {
    int64_t local = unixMs + int64_t{offsetMinutes} * 60000;
    int64_t day = local / 86400000;
    // One day less for a negative remainder: in UTC, -1 ms belongs to day -1, not day 0.
    return local < 0 && local % 86400000 ? day - 1 : day;
}

int64_t TimeZone::Today() const {
    using namespace std::chrono;
    return DayOf(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

int64_t TimeZone::StartOf(int64_t day) const { return day * 86400000 - int64_t{offsetMinutes} * 60000; }

}  // namespace devserver
