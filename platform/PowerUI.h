#pragma once
// The stamina display: shows the stamina under the preferences key `Player_Coins`
// ("power") and refills it over real time, measured by the device clock, so that
// the refill also counts while the game is closed. The time of the next refill is
// kept as decimal Unix seconds under "nextPowerUp".
//
// On its first frame a missing stamina starts at 5, and a refill that fell due while
// the game was closed gives exactly one point. Then, once a second of game time, a
// due refill gives one point, or brings the stamina up to 10 when it is 9 or less
// and the refill is at least an hour overdue (the game was in the background); the
// next refill is then due 300 s later. Nothing lowers the stamina.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Ui.h"
#include "platform/LocalDateTime.h"

#include <cstdint>
#include <optional>
#include <string>

class PowerUI : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<PowerUI>& c);
    static constexpr const char* NEXT_KEY = "nextPowerUp";
    static constexpr int64_t REFILL_SECONDS = 300;
    static constexpr int64_t CATCH_UP_SECONDS = 3600;
    static constexpr int CATCH_UP_VALUE = 10;
    static constexpr int INITIAL_POWER = 5;
    static constexpr double CHECK_SECONDS = 1;

    // Shows the stamina. Without it the component does nothing.
    engine::Handle<engine::TextLabel> power;
    // Unix seconds (UTC) of the next refill; a copy of the stored value.
    int64_t nextPowerUp = 0;
    // Preferences key of the stamina.
    std::string Player_Coins = "power";

    // One check; runs itself again one second (game time) later.
    void ComputePower();
    // Unix seconds of a local date and time of this device.
    int64_t ToUnixEpochDate(const DateTime& t);

protected:
    void onFirstFrame() override;

private:
    int64_t Now();
    // The stored refill time; nullopt (with a warning) when it is not a decimal integer.
    std::optional<int64_t> StoredNext();
    void StoreNext(int64_t next);
    void Show();
};
