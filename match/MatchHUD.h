#pragma once
// The character HUD as the match changes it: once the match has started it shows
// the players remaining (the enemies and the player) and the players killed out of
// 20 in their counter objects, hides them when the match is over, and after the
// player's death message it opens the end screen.
#include "app/DataItem.h"
#include "framework/CharacterHUD.h"

namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine

class MatchHUD : public CharacterHUD {
public:
    static constexpr float kPlayersInAll = DataItem::kPlayersInAll;

    engine::Handle<engine::SceneObject> stillCountObject;
    engine::Handle<engine::TextLabel> stillCountText;
    engine::Handle<engine::SceneObject> killedCountObject;
    engine::Handle<engine::TextLabel> killedCountText;
    float stillCount = 0;
    float killedCount = 0;

    static void Describe(engine::ClassBuilder<MatchHUD>& c);

protected:
    void UpdateHUD() override;
    void DeadMessageShown() override;
};
