#pragma once
// Holds the enemy spawner on its object back until the match has started: the
// spawner's attempts make no enemy while the match state's isGameStart is false
// (or while there is no match state). In the frame it first sees the match started
// it makes the spawner attempt at once, so the enemies are counted as the player
// lands rather than up to one attempt interval later.
#include "engine/core/Component.h"

class EnemySpawnGate : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<EnemySpawnGate>& c);

protected:
    void onCreate() override;
    void onFrame() override;

private:
    bool started_ = false;
};
