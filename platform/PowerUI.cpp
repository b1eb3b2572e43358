/*
 * Runs the stamina refill as a chain of timed checks. The first frame fills in missing values,
 * settles a refill that fell due and starts the chain; each check reads the due time from the
 * preferences, pays out once it is reached and stores a new one. The component keeps no copy of
 * the stamina, so the label is always written from the preferences.
 */
#include "platform/PowerUI.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "platform/Coins.h"

#include <charconv>

int64_t PowerUI::ToUnixEpochDate(const DateTime& t) {
    return ::ToUnixEpochDate(t, engine().clock().utcOffsetSeconds);
}

int64_t PowerUI::Now() { return LocalNowUnixSeconds(engine()); }

void PowerUI::onFirstFrame() {
    if (!power) {
        engine().log().errorf("{}: PowerUI has no power text; the stamina is not shown or refilled", object().path());
        return;
    }
    engine().setTimeScale(1);
    engine::Preferences& prefs = engine().prefs();
    if (!prefs.hasKey(Player_Coins)) prefs.setInt(Player_Coins, INITIAL_POWER);

    // The key is tested first so that a first run does not log StoredNext's warning.
    std::optional<int64_t> stored = prefs.hasKey(NEXT_KEY) ? StoredNext() : std::nullopt;
    const int64_t now = Now();
    if (stored) {
        nextPowerUp = *stored;
        if (now >= nextPowerUp) {
            AddToBalance(engine(), Player_Coins, 1);
            // The new time counts from now, not from the missed one: due at 900 and seen at 1000
            // gives 1300. Missed intervals are therefore not paid one by one.
            StoreNext(now + REFILL_SECONDS);
        }
        engine().log().infof("设定下一次体力补充时间===={}", nextPowerUp);
    } else {
        StoreNext(now + REFILL_SECONDS);
        engine().log().infof("创建新的体力补充时间===={}", nextPowerUp);
    }
    engine().log().infof("体力{}", prefs.getInt(Player_Coins));
    Show();
    callLater("ComputePower", CHECK_SECONDS);
}

void PowerUI::ComputePower() {
    // Returning before callLater ends the chain, so refills stop once the label is gone.
    if (!power) return;
    Show();
    // Scheduled before the work so that the early returns below do not end the chain.
    callLater("ComputePower", CHECK_SECONDS);

    const int64_t now = Now();
    const std::optional<int64_t> stored = StoredNext();
    if (!stored) {
        StoreNext(now + REFILL_SECONDS);
        return;
    }
    nextPowerUp = *stored;
    if (now < nextPowerUp) return;
    // now >= nextPowerUp here, so the overdue time is compared without a subtraction
    // that could overflow on a stored value far in the past.
    const bool longOverdue = nextPowerUp <= now - CATCH_UP_SECONDS;
    const int stamina = engine().prefs().getInt(Player_Coins);
    // With now = 10000 a due time of 6400 or earlier is long overdue. Stamina 3 then becomes 10,
    // while 10 or more takes the other branch and gains one point.
    if (longOverdue && stamina < CATCH_UP_VALUE)
        engine().prefs().setInt(Player_Coins, CATCH_UP_VALUE);
    else
        AddToBalance(engine(), Player_Coins, 1);
    StoreNext(now + REFILL_SECONDS);
    // The label was written before the refill, so it is written again with the new value.
    Show();
}

std::optional<int64_t> PowerUI::StoredNext() {
    const std::string text = engine().prefs().getString(NEXT_KEY);
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Comparing ptr with end refuses trailing characters such as "300s"; ec catches text without a
    // number and values beyond 64 bits.
    if (text.empty() || ec != std::errc() || ptr != end) {
        engine().log().warningf("\"{}\" holds \"{}\", not a decimal integer; a new refill time is set", NEXT_KEY,
                                text);
        return std::nullopt;
    }
    return value;
}

void PowerUI::StoreNext(int64_t next) {
    // Sets the field and the stored text together; text keeps the full 64-bit value.
    nextPowerUp = next;
    engine().prefs().setString(NEXT_KEY, std::to_string(next));
}

void PowerUI::Show() {
    if (engine::TextLabel* label = power.get()) label->text = std::to_string(engine().prefs().getInt(Player_Coins));
}

void PowerUI::Describe(engine::ClassBuilder<PowerUI>& c) {
    c.field("power", &PowerUI::power)
        .field("Player_Coins", &PowerUI::Player_Coins)
        .method("ComputePower", &PowerUI::ComputePower);
}
