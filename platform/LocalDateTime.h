#pragma once
// Local dates and times of the device and their Unix seconds. The device's clock
// gives UTC seconds and the local offset (engine::DeviceClock); a local date and time
// lies `utcOffsetSeconds` ahead of UTC.
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {
class Engine;
}

struct DateTime {
    int year = 1970;  // 1..9999
    int month = 1;    // 1..12
    int day = 1;      // 1..31, as the month has
    int hour = 0;     // 0..23
    int minute = 0;   // 0..59
    int second = 0;   // 0..59
    bool operator==(const DateTime&) const = default;
};

// Parses a local date and time written "YYYY-MM-DD HH:MM:SS". Also taken: '/' in
// place of '-', 'T' in place of the blank, the time without seconds ("HH:MM"), and
// no time at all (midnight). One or two digits are taken for each part after the
// year. nullopt for anything else, and for a date or time that does not exist
// ("2023-02-29", "24:00:00", "12:60").
std::optional<DateTime> ParseDateTime(std::string_view text);

// Whole seconds since 1970-01-01 00:00 UTC of the local date and time `t` on a
// device whose local time is `utcOffsetSeconds` ahead of UTC.
int64_t ToUnixEpochDate(const DateTime& t, int utcOffsetSeconds);

// The local date and time of Unix second `unixSeconds` (the inverse of the above).
DateTime LocalDateTimeAt(int64_t unixSeconds, int utcOffsetSeconds);

// The device's current local date and time, and the same converted back to Unix
// seconds (whole seconds of the device clock).
DateTime LocalNow(engine::Engine& engine);
int64_t LocalNowUnixSeconds(engine::Engine& engine);
