#pragma once
// The match state: the enemies still alive, the start and game-over flags, the
// jump HUD's freefall and parachute requests, and the two detection objects shown
// once the player has landed. When the enemy count comes back to exactly zero it
// opens "EndUI" in its next frame step.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

#include <cstdint>

class DataItem : public engine::Component {
public:
    // Players in a match, the enemies and the player: the HUD counts those killed
    // out of these.
    static constexpr int kPlayersInAll = 20;

    static void Describe(engine::ClassBuilder<DataItem>& c);
    // The match state of the current match scene; empty once that scene is gone.
    static engine::Handle<DataItem> Instance;

    int32_t ai_count = 0;
    bool isGameOver = false;
    bool isGameStart = false;
    engine::Handle<engine::SceneObject> dete_obj1;
    engine::Handle<engine::SceneObject> dete_obj2;
    bool checkCanFreefall = false;
    bool checkCanParachute = false;

    int GetAICount() { return ai_count; }
    // Adds `count` (positive or negative) to the enemy count, stopping at the bounds
    // of its range (with a warning); landing on exactly 0 raises isGameOver.
    void AICountSet(int count);
    // Shows both detection objects.
    void ShowDete();

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    void SetDetectionActive(bool on);
};
