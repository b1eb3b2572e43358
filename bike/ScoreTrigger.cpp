/*
 * Pays a one-time award when the player's bike enters the gate fast enough. The physics callback
 * hands the collider's object to OnEnter, which checks tag, bike and speed, passes the points to
 * the run manager found at the first enabling, and has the crash controller show them.
 */
#include "bike/ScoreTrigger.h"

#include "bike/CollisionController.h"
#include "bike/GameManager.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "moto/Motorbike.h"

void ScoreTrigger::Describe(engine::ClassBuilder<ScoreTrigger>& c) {
    c.field("awardedScore", &ScoreTrigger::awardedScore)
        .field("scoreSpeed", &ScoreTrigger::scoreSpeed)
        .field("entered", &ScoreTrigger::entered);
}

void ScoreTrigger::onEnabled() {
    if (found_) return;
    found_ = true;
    if (GameManager* m = engine().findComponent<GameManager>()) manager = m->handle<GameManager>();
}

void ScoreTrigger::onTriggerEnter(engine::Collider& other) { OnEnter(other.object()); }

void ScoreTrigger::OnEnter(engine::SceneObject& collider) {
    if (entered || collider.tag() != "Player") return;
    const moto::Motorbike* bike = collider.getInParents<moto::Motorbike>();
    if (!bike) {
        reportErrorf("was entered by a \"Player\" collider without a bike ({}); no award", collider.path());
        return;
    }
    if (bike->currentSpeed < scoreSpeed) return;
    const int speed = static_cast<int>(bike->currentSpeed);
    // Uses whole km/h: 60.9 counts as 60, so the default award is 100 + 2 x 60 = 220, or 340 on a
    // wheelie.
    const int Score = awardedScore + (bike->isWheelie ? 4 : 2) * speed;
    scoreTemp = Score;
    if (GameManager* m = manager.get())
        m->AddScore(Score);
    else
        reportErrorf("finds no run manager; the award of {} is lost", Score);
    // The gate is spent even if no manager took the award.
    entered = true;
    if (auto* crash = collider.getInParents<CollisionController>()) crash->SpawnScorePrefab(scoreTemp);
}
