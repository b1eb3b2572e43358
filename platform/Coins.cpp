/*
 * Adds a signed amount to a stored integer, computing the sum in 64 bits and clamping it to what
 * an int holds before it is written back.
 */
#include "platform/Coins.h"

#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"

#include <cstdint>
#include <limits>

int AddToBalance(engine::Engine& engine, const std::string& key, int amount) {
    if (key.empty()) {
        engine.log().errorf("a balance change of {} has no preferences key; nothing is stored", amount);
        return 0;
    }
    engine::Preferences& prefs = engine.prefs();
    const int before = prefs.getInt(key);
    // Widening comes before the addition, as an int overflow would be undefined: 2147483647 + 1
    // gives 2147483648 here, which is cut to 2147483647.
    const int64_t exact = static_cast<int64_t>(before) + amount;
    constexpr int64_t kMin = std::numeric_limits<int>::min();
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    const int sum = static_cast<int>(exact < kMin ? kMin : exact > kMax ? kMax : exact);
    if (sum != exact)
        engine.log().warningf("\"{}\": {} + {} leaves the 32-bit range; the balance stops at {}", key, before, amount,
                              sum);
    prefs.setInt(key, sum);
    return sum;
}
