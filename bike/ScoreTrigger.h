#pragma once
// A score gate: awards score once when the player's bike passes through it at
// `scoreSpeed` km/h or more; a slower pass awards nothing and leaves it armed.
#include "engine/core/Component.h"
#include "engine/physics/ContactListener.h"

class GameManager;

class ScoreTrigger : public engine::Component, public engine::ContactListener {
public:
    engine::Handle<GameManager> manager;
    int awardedScore = 100;
    float scoreSpeed = 43;
    bool entered = false;
    int scoreTemp = 0;

    // A collider's object entered the gate's volume.
    void OnEnter(engine::SceneObject& collider);

    static void Describe(engine::ClassBuilder<ScoreTrigger>& c);

protected:
    void onEnabled() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    bool found_ = false;
};
