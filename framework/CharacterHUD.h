#pragma once
// The character's HUD: when its character dies it fades in the message
// "You are Dead!" over fadeTime seconds and then calls DeadMessageShown(); every
// frame it updates its texts through UpdateHUD(). A game changes both by deriving
// (the match shows its end screen and its counters).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class CharacterMotor;
namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine

class CharacterHUD : public engine::Component {
public:
    static constexpr const char* kDeadText = "You are Dead!";

    // The character whose death the HUD shows; the object tagged "Player" if unset.
    engine::Handle<CharacterMotor> player;
    // The label that shows the message; hidden until the death.
    engine::Handle<engine::TextLabel> deadText;
    float fadeTime = 2;  // seconds of game time

    static void Describe(engine::ClassBuilder<CharacterHUD>& c);

    bool deadMessageShown() const { return deadShown_; }

protected:
    void onFirstFrame() override;
    void onFrame() override;
    virtual void UpdateHUD() {}
    virtual void DeadMessageShown() {}

private:
    void OnPlayerDead();
    engine::Routine FadeDeadMessage();
    bool deadShown_ = false;
    bool fading_ = false;
};
