#pragma once
// The run's own score, beside the coins the score gates pay: near misses, riding on
// the wrong side and the gates' awards, shown in the HUD while riding and, when the
// run ends, in a summary on the end panel with the best score so far. The score pays
// no coins.
//
// Near miss: the player's bike passes a traffic car (the car goes from beside the
// bike to behind it) with at most `nearMissDistance` metres of sideways room between
// them at the closest, never touching, at more than `nearMissSpeed` km/h. It scores
// `nearMissScore` times the chain's multiplier: a near miss within `chainTime`
// seconds of the last one lengthens the chain, whose multiplier is its length, up to
// `maxMultiplier`. Each shows `nearMissPopup` for `popupTime` seconds of real time,
// slow motion or not ("+近距离超车" in `nearMissText`, the points and the multiplier
// in `nearMissScoreText`), plays `nearMissSound` and jolts the camera's speed feel.
//
// Wrong side: in a two-way run (the traffic spawner's drive type), riding nearer an
// oncoming lane than any other at `wrongSideSpeed` km/h or more adds
// `wrongSideScore` points a second; `wrongSideText` shows "逆行" and the points of
// the stretch while it lasts.
//
// Score gates: the points of each award (GameManager::AddScore) count as they are.
//
// Finish (the run's end): the figures stop, the summary labels show the distance
// ("1.23 km"), top speed ("168 km/h"), near misses, seconds on the wrong side
// ("4.5 s"), the score and the best score, which is stored under "BikeBestScore"
// when the run beats it (then `newBestMark` shows).
#include "engine/audio/SoundPlayer.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

#include <memory>
#include <vector>

namespace moto {
class TrafficSpawner;
}

class RunScore : public engine::Component {
public:
    static constexpr const char* kBestScoreKey = "BikeBestScore";

    // [Near misses]
    float nearMissDistance = 1;
    float nearMissSpeed = 100;
    int nearMissScore = 100;
    float chainTime = 3;
    int maxMultiplier = 5;
    std::shared_ptr<const engine::SoundClip> nearMissSound;
    // [Wrong side]
    float wrongSideScore = 40;
    float wrongSideSpeed = 60;
    // [HUD]
    engine::Handle<engine::TextLabel> scoreText;
    engine::Handle<engine::SceneObject> nearMissPopup;
    engine::Handle<engine::TextLabel> nearMissText;
    engine::Handle<engine::TextLabel> nearMissScoreText;
    engine::Handle<engine::TextLabel> wrongSideText;
    float popupTime = 1.2f;
    // [Summary]
    engine::Handle<engine::TextLabel> summaryDistance;
    engine::Handle<engine::TextLabel> summaryTopSpeed;
    engine::Handle<engine::TextLabel> summaryNearMisses;
    engine::Handle<engine::TextLabel> summaryWrongSide;
    engine::Handle<engine::TextLabel> summaryScore;
    engine::Handle<engine::TextLabel> summaryBest;
    engine::Handle<engine::SceneObject> newBestMark;

    // The run's figures so far.
    int score() const;
    int nearMisses() const { return nearMisses_; }
    int chain() const { return chain_; }
    float topSpeed() const { return topSpeed_; }             // km/h
    float distance() const { return distance_; }             // metres
    float wrongSideSeconds() const { return wrongSideSeconds_; }
    int bestScore() const { return best_; }
    bool finished() const { return finished_; }

    // Points of a score gate's award.
    void AddPoints(int points);
    // The run has ended: the summary shows and a better score is stored.
    void Finish();

    static void Describe(engine::ClassBuilder<RunScore>& c);

protected:
    void onEnabled() override;
    void onPhysicsStep() override;
    void onFrame() override;

private:
    struct Alongside {
        engine::Handle<engine::SceneObject> car;
        float closest = 1e9f;  // metres of sideways room at the closest
    };
    void watchTraffic(float speedKmh);
    void rideWrongSide(float speedKmh, float dt);
    void nearMiss();
    void showScore();

    bool started_ = false;
    bool finished_ = false;
    int gatePoints_ = 0;
    int nearMissPoints_ = 0;
    float wrongSidePoints_ = 0;
    float stretchPoints_ = 0;  // of the present stretch on the wrong side
    int nearMisses_ = 0;
    int chain_ = 0;
    double lastNearMiss_ = -1e9;
    float popupLeft_ = 0;
    float topSpeed_ = 0;
    float distance_ = 0;
    float wrongSideSeconds_ = 0;
    int best_ = 0;
    std::vector<Alongside> alongside_;
    engine::Handle<engine::SoundPlayer> nearMissSource_;
    engine::Handle<moto::TrafficSpawner> spawner_;
    bool spawnerSought_ = false;
};
