/*
 * Polls the stored balance every frame and rewrites the label only when the number differs from
 * the last one written.
 */
#include "platform/CoinsLabel.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Ui.h"
#include "platform/Coins.h"

#include <string>

void CoinsLabel::Describe(engine::ClassBuilder<CoinsLabel>&) {}

void CoinsLabel::onFirstFrame() {
    if (!object().get<engine::TextLabel>()) reportError("has no text label on its object; the coins are not shown");
}

void CoinsLabel::onFrame() {
    auto* text = object().get<engine::TextLabel>();
    if (!text) return;
    const int coins = engine().prefs().getInt(COINS_KEY);
    // shown_ starts empty and so equals no integer: a balance of 0 is still written on the first
    // frame.
    if (shown_ == coins) return;
    shown_ = coins;
    text->text = std::to_string(coins);
}
