#pragma once
// Holds the enemy spawner on its object back until the match has started: the
// spawner's attempts make no enemy while the match state's isGameStart is false
// (or while there is no match state).
#include "engine/core/Component.h"

class EnemySpawnGate : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<EnemySpawnGate>& c);

protected:
    void onCreate() override;
};
