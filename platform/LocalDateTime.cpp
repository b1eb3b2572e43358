/*
 * Turns text into a checked DateTime and converts between local dates and Unix seconds. The parser
 * walks the text once with a shared position that Digits and Take move forward, and tests the
 * ranges only at the end. The conversions use the std::chrono calendar for the day count and plain
 * arithmetic for the time of day.
 */
#include "platform/LocalDateTime.h"

#include "engine/core/Engine.h"

#include <chrono>

namespace {

// Local days are counted as exactly this long; the UTC offset is added or taken off as a whole.
constexpr int64_t kSecondsPerDay = 86400;

// Reads `minDigits` to `maxDigits` decimal digits at `at`; nullopt when there are fewer.
std::optional<int> Digits(std::string_view text, size_t& at, size_t minDigits, size_t maxDigits) {
    // `at` moves only on success. Digits beyond maxDigits are left for the caller, whose next Take
    // then fails: month "123" reads as 12 and leaves "3".
    size_t n = 0;
    int value = 0;
    while (at + n < text.size() && n < maxDigits && text[at + n] >= '0' && text[at + n] <= '9') {
        value = value * 10 + (text[at + n] - '0');
        ++n;
    }
    if (n < minDigits) return std::nullopt;
    at += n;
    return value;
}

// Steps over `c` if it is next; at the end of the text or on another character it leaves `at`
// alone.
bool Take(std::string_view text, size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

}  // namespace

std::optional<DateTime> ParseDateTime(std::string_view text) {
    DateTime t;
    size_t at = 0;
    auto year = Digits(text, at, 4, 4);
    if (!year) return std::nullopt;
    // The first separator fixes the second, so "2024/05-06" is refused. Anything but '/' becomes
    // '-', which Take then checks.
    const char sep = at < text.size() && text[at] == '/' ? '/' : '-';
    auto month = Take(text, at, sep) ? Digits(text, at, 1, 2) : std::nullopt;
    auto day = month && Take(text, at, sep) ? Digits(text, at, 1, 2) : std::nullopt;
    if (!day) return std::nullopt;
    t.year = *year;
    t.month = *month;
    t.day = *day;
    // Once anything follows the date, a full hour and minute are required, so a lone trailing
    // blank gives nullopt.
    if (at < text.size()) {
        if (!Take(text, at, ' ') && !Take(text, at, 'T')) return std::nullopt;
        auto hour = Digits(text, at, 1, 2);
        auto minute = hour && Take(text, at, ':') ? Digits(text, at, 1, 2) : std::nullopt;
        if (!minute) return std::nullopt;
        t.hour = *hour;
        t.minute = *minute;
        if (at < text.size()) {
            auto second = Take(text, at, ':') ? Digits(text, at, 1, 2) : std::nullopt;
            if (!second || at != text.size()) return std::nullopt;
            t.second = *second;
        }
    }
    using namespace std::chrono;
    const year_month_day ymd{std::chrono::year{t.year}, std::chrono::month{static_cast<unsigned>(t.month)},
                             std::chrono::day{static_cast<unsigned>(t.day)}};
    // ok() knows month lengths and leap years. The year test is needed because "0000" passes the
    // four-digit read.
    if (t.year < 1 || !ymd.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

int64_t ToUnixEpochDate(const DateTime& t, int utcOffsetSeconds) {
    using namespace std::chrono;
    const year_month_day ymd{std::chrono::year{t.year}, std::chrono::month{static_cast<unsigned>(t.month)},
                             std::chrono::day{static_cast<unsigned>(t.day)}};
    const int64_t days = sys_days{ymd}.time_since_epoch().count();
    // `t` must be a real date, as it is not checked here. Example: 1970-01-02 01:00:00 at offset
    // 3600 gives 86400 + 3600 - 3600 = 86400.
    return days * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second - utcOffsetSeconds;
}

DateTime LocalDateTimeAt(int64_t unixSeconds, int utcOffsetSeconds) {
    using namespace std::chrono;
    const int64_t local = unixSeconds + utcOffsetSeconds;
    int64_t days = local / kSecondsPerDay;
    int64_t rest = local % kSecondsPerDay;
    // Division rounds toward zero, so times before 1970 need a step back: -1 gives day 0, rest -1,
    // which becomes day -1, rest 86399, or 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    DateTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

DateTime LocalNow(engine::Engine& engine) {
    return LocalDateTimeAt(engine.unixNow(), engine.clock().utcOffsetSeconds);
}

int64_t LocalNowUnixSeconds(engine::Engine& engine) {
    // The offset LocalNow added is taken off again, so while it stays the same the result equals
    // unixNow().
    return ToUnixEpochDate(LocalNow(engine), engine.clock().utcOffsetSeconds);
}
