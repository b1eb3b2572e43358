/*
 * Fills the end screen from the match state and starts the way back to the start-up scene. Widgets
 * are looked up at creation, before the first frame writes their texts; a missing label is skipped
 * there.
 */
#include "app/EndUI.h"

#include "app/DataItem.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <string>

namespace {
constexpr int kStartupScene = 0;
constexpr const char* kAdsServiceClass = "VivoRpkSDK";
}

void EndUI::onCreate() {
    if (FindUnder(hint_text, "Text") && FindUnder(returnMain_btn, "ReturnMain"))
        BindClick(*this, returnMain_btn.get(), &EndUI::ReturnMain);
    FindUnder(kills_text, "Kills");
}

void EndUI::onFirstFrame() {
    if (DataItem* match = DataItem::Instance.get()) {
        ai_count = match->ai_count;
        if (ai_count > 0) {
            if (engine::TextLabel* text = hint_text.get()) text->text = "菜！";
        }
        // The + 1 takes the player out of the 20: with 4 enemies left, 20 - (4 + 1) = 15 were
        // killed, with none left 19. From 20 enemies on the result would be negative, so 0 is
        // shown.
        if (engine::TextLabel* kills = kills_text.get())
            kills->text = kKillsCaption + std::to_string(std::max(0, DataItem::kPlayersInAll - (ai_count + 1)));
    } else {
        reportError("finds no match state (DataItem) in the scene");
    }

    // The ads service is found by its registered class name: the screens do not
    // depend on the ads code, and a scene without one simply requests no ad.
    for (engine::Component* c : engine().findComponents<engine::Component>())
        if (c->className() == kAdsServiceClass) {
            // The first match ends the method, so one service is asked and the warning below is
            // skipped.
            c->callMethod("showNativeAD");
            return;
        }
    reportWarningf("finds no active {} in the scene; no native ad is requested", kAdsServiceClass);
}

void EndUI::ReturnMain() { startRoutine(LoadSceneAsync(kStartupScene)); }

void EndUI::Describe(engine::ClassBuilder<EndUI>& c) {
    c.method("ReturnMain", &EndUI::ReturnMain);
}
