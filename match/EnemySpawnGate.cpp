/*
 * Installs a start condition on the spawner beside it, then polls the same flag each frame to
 * trigger a single attempt.
 */
#include "match/EnemySpawnGate.h"
#include "engine/core/ClassRegistry.h"

#include "app/DataItem.h"
#include "engine/core/Check.h"
#include "framework/EnemySpawner.h"

void EnemySpawnGate::Describe(engine::ClassBuilder<EnemySpawnGate>&) {}

void EnemySpawnGate::onCreate() {
    EnemySpawner* spawner = object().get<EnemySpawner>();
    CHECK_OR_RETURN(spawner, "no EnemySpawner on this object; nothing to hold back");
    spawner->canSpawn = [] { return DataItem::Instance && DataItem::Instance->isGameStart; };
}

void EnemySpawnGate::onFrame() {
    if (started_ || !DataItem::Instance || !DataItem::Instance->isGameStart) return;
    // Never cleared, so if isGameStart drops and rises again no second attempt is forced.
    started_ = true;
    if (EnemySpawner* spawner = object().get<EnemySpawner>()) spawner->Attempt();
}
