#pragma once
// The coins balance: a 32-bit integer in the preferences store under "Coins" (an
// absent key reads as 0). Every writer changes it through AddToBalance, so that each
// change is one read-add-store of the stored value.
#include <string>

namespace engine {
class Engine;
}

inline constexpr const char* COINS_KEY = "Coins";

// Reads the integer under `key`, adds `amount` and stores the sum, which is
// returned. A sum beyond the 32-bit range stops at the bound it passed (with a
// warning): a balance that wrapped round would turn a fortune into a debt. Serves
// every integer balance of the store (the coins, the stamina).
int AddToBalance(engine::Engine& engine, const std::string& key, int amount);
