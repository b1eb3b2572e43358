#pragma once
// The run manager of the motorbike traffic run: sets up the run's sounds and HUD,
// runs the checkpoint countdown in timed drive types, turns awarded score into coins
// (one coin per 10 points) and ends the run. A RunScore beside it counts each
// award's points into the run's own score and shows its summary when the run ends.
#include "engine/audio/SoundPlayer.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Ui.h"

namespace moto {
class Motorbike;
}

class GameManager : public engine::Component {
public:
    // [Visuals]
    engine::Handle<engine::SceneObject> healthImage;
    engine::Handle<engine::SceneObject> finishMenu;
    engine::Handle<engine::SceneObject> timeTrialMenu;
    engine::Handle<engine::TextLabel> totalScoreText;
    engine::Handle<engine::TextLabel> currentSpeedText;  // written by the bike
    engine::Handle<engine::TextLabel> distanceText;      // written by the bike
    engine::Handle<engine::TextLabel> endMenuScore;
    engine::Handle<engine::TextLabel> timeCountText;
    // [Score]
    int totalHealth = 100;
    int totalScore = 0;  // the coins balance when the run started
    // [Sound]
    std::shared_ptr<const engine::SoundClip> timeDownSound;  // the countdown's warning
    std::shared_ptr<const engine::SoundClip> windSound;      // played at each award
    // Made on this object when the run starts: the looping warning, the award sound.
    engine::Handle<engine::SoundPlayer> audioSourceTime;
    engine::Handle<engine::SoundPlayer> audioSourceWind;
    // [Time Trial]
    int checkpointTime = 30;
    engine::Handle<engine::Component> vivoRpkSDK;  // the ads service
    engine::Handle<moto::Motorbike> bikeController;

    void AddScore(int Score);
    void EndGame();
    // Sets the countdown to `timeAdd` seconds and stops the warning sound.
    void CheckpointTime(int timeAdd);

    // True once EndGame has run.
    bool ended() const { return ended_; }

    static void Describe(engine::ClassBuilder<GameManager>& c);

protected:
    void onEnabled() override;

private:
    engine::Routine Run();
    void setCountText(int seconds);
    bool started_ = false;
    bool ended_ = false;
};
