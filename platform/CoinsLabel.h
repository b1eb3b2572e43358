#pragma once
// Shows the coins balance in the text label on its own object (a menu's top bar),
// kept up to date as the balance changes.
#include "engine/core/Component.h"

#include <optional>

class CoinsLabel : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<CoinsLabel>& c);
    void onFirstFrame() override;
    void onFrame() override;

private:
    std::optional<int> shown_;
};
