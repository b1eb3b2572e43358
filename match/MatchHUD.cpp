/*
 * Turns the shared match data into two counters on screen. Each UpdateHUD call reads the DataItem
 * instance afresh, switches the counter objects by its start and over flags, and writes the
 * numbers into the labels. The death message takes a separate path, to the end screen through the
 * UIManager.
 */
#include "match/MatchHUD.h"
#include "engine/core/ClassRegistry.h"

#include "app/DataItem.h"
#include "app/EndUI.h"
#include "app/UIManager.h"
#include "framework/CharacterMotor.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"
#include "match/SetObjectActive.h"

void MatchHUD::Describe(engine::ClassBuilder<MatchHUD>& c) {
    c.field("player", &MatchHUD::player)
        .field("deadText", &MatchHUD::deadText)
        .field("fadeTime", &MatchHUD::fadeTime)
        .field("stillCountObject", &MatchHUD::stillCountObject)
        .field("stillCountText", &MatchHUD::stillCountText)
        .field("killedCountObject", &MatchHUD::killedCountObject)
        .field("killedCountText", &MatchHUD::killedCountText);
}

void MatchHUD::UpdateHUD() {
    DataItem* match = DataItem::Instance.get();
    if (!match) return;
    if (match->isGameStart) {
        SetObjectActive(stillCountObject, true);
        SetObjectActive(killedCountObject, true);
        if (engine::TextLabel* still = stillCountText.get()) {
            // The 1 added is the player: with ai_count 12 this gives 13 remaining.
            stillCount = static_cast<float>(match->ai_count + 1);
            still->text = engine::FormatDefault(stillCount);
        }
        if (engine::TextLabel* killed = killedCountText.get()) {
            // Uses the stillCount set just above, so the order matters: 20 - 13 gives 7 killed.
            killedCount = kPlayersInAll - stillCount;
            killed->text = engine::FormatDefault(killedCount);
        }
    }
    // Tested after the start flag, so hiding wins when both are set.
    if (match->isGameOver) {
        SetObjectActive(stillCountObject, false);
        SetObjectActive(killedCountObject, false);
    }
}

void MatchHUD::DeadMessageShown() {
    if (UIManager* manager = UIManager::Current(*this)) manager->ShowUI<EndUI>("EndUI");
}
