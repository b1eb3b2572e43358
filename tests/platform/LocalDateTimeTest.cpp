// Local dates and times: what the settings may write, and the conversion to Unix
// seconds through the device's time-zone offset.
#include "platform/LocalDateTime.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(LocalDateTimeTest, ParsesTheWrittenFormsAndRefusesDatesThatDoNotExist) {
    struct Case {
        const char* text;
        std::optional<DateTime> parsed;
    };
    // One-digit months, days and hours are accepted, and so is a missing time or missing seconds,
    // which then count as 0. An hour alone, mixed separators, a two-digit year and anything after
    // the end, even a space, are refused. February 29 passes in 2024 but not in 2023.
    const Case cases[] = {
        {"2024-06-27 19:00:00", DateTime{2024, 6, 27, 19, 0, 0}},
        {"2024/6/7 9:05", DateTime{2024, 6, 7, 9, 5, 0}},
        {"2024-06-27T19:00:59", DateTime{2024, 6, 27, 19, 0, 59}},
        {"2024-06-27", DateTime{2024, 6, 27, 0, 0, 0}},
        {"2024-02-29 23:59:59", DateTime{2024, 2, 29, 23, 59, 59}},
        {"", std::nullopt},
        {"2023-02-29 00:00:00", std::nullopt},
        {"2024-13-01 00:00:00", std::nullopt},
        {"2024-06-31", std::nullopt},
        {"2024-06-27 24:00:00", std::nullopt},
        {"2024-06-27 12:60", std::nullopt},
        {"2024-06-27 19:00:00Z", std::nullopt},
        {"2024-06-27 19", std::nullopt},
        {"2024-06/27", std::nullopt},
        {"24-06-27", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"2024-06-27 19:00:00 ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDateTime(c.text), c.parsed);
    }
}

TEST(LocalDateTimeTest, ALocalTimeIsConvertedToUtcWithTheDevicesOffset) {
    const DateTime limit{2024, 6, 27, 19, 0, 0};
    // The offset is subtracted: 19:00 at eight hours ahead is 11:00 UTC, and 1719514800 - 28800 =
    // 1719486000.
    EXPECT_EQ(ToUnixEpochDate(limit, 8 * 3600), 1719486000);
    EXPECT_EQ(ToUnixEpochDate(limit, 0), 1719514800);
    EXPECT_EQ(ToUnixEpochDate(limit, -5 * 3600), 1719532800);
    // One second before the epoch, so -1 is a valid result here and cannot be read as a failure.
    EXPECT_EQ(ToUnixEpochDate(DateTime{1969, 12, 31, 23, 59, 59}, 0), -1);

    // There and back must give the same second, also for a half-hour offset, for a time before
    // 1970, where rounding towards zero would pick the wrong day, and for a value beyond the
    // signed 32-bit range.
    for (int offset : {0, 8 * 3600, -5 * 3600 - 1800})
        for (int64_t t : {int64_t{-1}, int64_t{0}, int64_t{1719486000}, int64_t{4102444799}}) {
            SCOPED_TRACE(testing::Message() << t << " at offset " << offset);
            EXPECT_EQ(ToUnixEpochDate(LocalDateTimeAt(t, offset), offset), t);
        }
    EXPECT_EQ(LocalDateTimeAt(1719486000, 8 * 3600), limit);
}

TEST(LocalDateTimeTest, NowIsTheDeviceClockWhateverItsTimeZone) {
    engine::Engine engine;
    engine.log().setStderr(false);
    // The fraction is dropped, not rounded up. The offset is added for the local time and taken
    // off again for the Unix seconds, which therefore equal the clock's whole seconds.
    engine.clock().unixSeconds = 1719486000.75;
    engine.clock().utcOffsetSeconds = 8 * 3600;
    EXPECT_EQ(LocalNow(engine), (DateTime{2024, 6, 27, 19, 0, 0}));
    EXPECT_EQ(LocalNowUnixSeconds(engine), 1719486000);
}

}  // namespace
