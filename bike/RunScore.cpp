/*
 * Keeps a run's score and riding figures and puts them on the HUD and the end summary. Each
 * physics step takes top speed and distance from the player's bike, then checks the traffic for
 * close passes and the lane for wrong-side riding; gate awards arrive separately through
 * AddPoints. The three point sums stay apart until score() adds them up. Frames just time the
 * pop-up. Finish sets finished_, after which AddPoints and the physics step return early and the
 * figures stand still.
 */
#include "bike/RunScore.h"

#include "bike/SpeedFeel.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "moto/Motorbike.h"
#include "moto/Sounds.h"
#include "moto/Traffic.h"
#include "moto/TrafficSpawner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

void RunScore::Describe(engine::ClassBuilder<RunScore>& c) {
    c.field("nearMissDistance", &RunScore::nearMissDistance)
        .field("nearMissSpeed", &RunScore::nearMissSpeed)
        .field("nearMissScore", &RunScore::nearMissScore)
        .field("chainTime", &RunScore::chainTime)
        .field("maxMultiplier", &RunScore::maxMultiplier)
        .field("nearMissSound", &RunScore::nearMissSound)
        .field("wrongSideScore", &RunScore::wrongSideScore)
        .field("wrongSideSpeed", &RunScore::wrongSideSpeed)
        .field("scoreText", &RunScore::scoreText)
        .field("nearMissPopup", &RunScore::nearMissPopup)
        .field("nearMissText", &RunScore::nearMissText)
        .field("nearMissScoreText", &RunScore::nearMissScoreText)
        .field("wrongSideText", &RunScore::wrongSideText)
        .field("popupTime", &RunScore::popupTime)
        .field("summaryDistance", &RunScore::summaryDistance)
        .field("summaryTopSpeed", &RunScore::summaryTopSpeed)
        .field("summaryNearMisses", &RunScore::summaryNearMisses)
        .field("summaryWrongSide", &RunScore::summaryWrongSide)
        .field("summaryScore", &RunScore::summaryScore)
        .field("summaryBest", &RunScore::summaryBest)
        .field("newBestMark", &RunScore::newBestMark)
        .method("AddPoints", &RunScore::AddPoints)
        .method("Finish", &RunScore::Finish);
}

namespace {
// A handle that points to nothing is passed over, here and in the two helpers below, so a scene
// may leave out a pop-up or a label.
void Show(const engine::Handle<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* p = o.get()) p->setActive(on);
}
void Write(const engine::Handle<engine::TextLabel>& label, std::string text) {
    if (engine::TextLabel* t = label.get()) t->text = std::move(text);
}
void ShowLabel(const engine::Handle<engine::TextLabel>& label, bool on) {
    if (engine::TextLabel* t = label.get()) t->object().setActive(on);
}
}  // namespace

int RunScore::score() const { return gatePoints_ + nearMissPoints_ + static_cast<int>(wrongSidePoints_); }

void RunScore::onEnabled() {
    // Enabling the component again must not hide a pop-up that is showing or read the stored best
    // a second time.
    if (started_) return;
    started_ = true;
    best_ = engine().prefs().getInt(kBestScoreKey);
    if (nearMissSound)
        nearMissSource_ = moto::MakeSoundPlayer(object(), nearMissSound, 0.9f, false)->handle<engine::SoundPlayer>();
    Show(nearMissPopup, false);
    ShowLabel(wrongSideText, false);
    Show(newBestMark, false);
    showScore();
}

void RunScore::showScore() { Write(scoreText, std::to_string(score())); }

void RunScore::AddPoints(int points) {
    if (finished_) return;
    gatePoints_ += points;
    showScore();
}

void RunScore::onPhysicsStep() {
    if (finished_) return;
    const moto::VehicleState* me = moto::Traffic::Of(engine()).player();
    // Without a player `bike` is null too and the step ends below. watchTraffic and rideWrongSide
    // rely on that: they use player() without testing it.
    const moto::Motorbike* bike = me ? me->object->get<moto::Motorbike>() : nullptr;
    // Once the bike has crashed (switched off) the run's figures stay as they were.
    if (!bike || !bike->isActiveAndEnabled()) return;
    topSpeed_ = std::max(topSpeed_, bike->currentSpeed);
    distance_ = bike->distance;
    watchTraffic(bike->currentSpeed);
    rideWrongSide(bike->currentSpeed, static_cast<float>(engine().time().fixedDeltaTime));
}

// Follows a car from the step its box first overlaps the bike's along z until it no longer does,
// keeping the smallest side gap. Gaps of 1.4, 0.7 and 1.1 leave 0.7: a near miss under the default
// limit of 1, if the bike does more than 100 km/h at the step that finds the car behind.
void RunScore::watchTraffic(float speedKmh) {
    moto::Traffic& traffic = moto::Traffic::Of(engine());
    const moto::VehicleState* me = traffic.player();
    for (const moto::VehicleState& car : traffic.states()) {
        if (car.player) continue;
        auto it = std::find_if(alongside_.begin(), alongside_.end(), [&](const Alongside& a) { return a.car.get() == car.object; });
        // Both tests are strict: boxes whose ends just meet are not beside each other, which is
        // why `passed` below compares with <=.
        const bool beside = car.box.minZ() < me->box.maxZ() && car.box.maxZ() > me->box.minZ();
        if (beside) {
            const float room = moto::SideGap(me->box, car.box);
            if (it == alongside_.end())
                alongside_.push_back({car.object->handle(), room});
            else
                it->closest = std::min(it->closest, room);
            continue;
        }
        if (it == alongside_.end()) continue;
        const bool passed = car.box.maxZ() <= me->box.minZ();
        // A gap of zero or less at one step stays the minimum and rules the pass out. A car that
        // pulled away ahead is not `passed`, so its entry goes without points.
        if (passed && it->closest > 0 && it->closest <= nearMissDistance && speedKmh > nearMissSpeed) nearMiss();
        alongside_.erase(it);
    }
    // An entry whose car no longer exists cannot be matched to a state again, so it is cleared
    // here.
    std::erase_if(alongside_, [](const Alongside& a) { return !a.car.get(); });
}

void RunScore::nearMiss() {
    const double now = engine().time().time;
    // lastNearMiss_ starts at -1e9, so the first near miss begins a chain of 1.
    chain_ = now - lastNearMiss_ <= chainTime ? chain_ + 1 : 1;
    lastNearMiss_ = now;
    // chain_ grows past the limit and just the multiplier is capped: with the defaults the sixth
    // of a chain pays 100 x 5 = 500. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp requires.
    const int multiplier = std::clamp(chain_, 1, std::max(1, maxMultiplier));
    const int points = nearMissScore * multiplier;
    nearMissPoints_ += points;
    ++nearMisses_;
    Write(nearMissText, "+近距离超车");
    Write(nearMissScoreText, multiplier > 1 ? fmt::format("+{}  连击 x{}", points, multiplier) : fmt::format("+{}", points));
    Show(nearMissPopup, true);
    popupLeft_ = popupTime;
    if (nearMissSound) moto::PlayOnce(*this, nearMissSource_.get(), nearMissSound, "RunScore.nearMissSound");
    if (auto* feel = engine().findComponent<SpeedFeel>()) feel->Kick();
    engine().log().info(fmt::format("近距离超车 +{} x{}", points, multiplier));
    showScore();
}

void RunScore::rideWrongSide(float speedKmh, float dt) {
    // The scene's spawner, looked up once: every object is made by the first step.
    if (!spawnerSought_) {
        // Set whether or not a spawner is found, so a scene without one is not searched again at
        // each step; wrong-side riding then scores nothing.
        spawnerSought_ = true;
        if (auto* s = engine().findComponent<moto::TrafficSpawner>()) spawner_ = s->handle<moto::TrafficSpawner>();
    }
    const moto::TrafficSpawner* spawner = spawner_.get();
    bool wrong = false;
    // The search below starts from lane 0, so an empty list must be ruled out first.
    if (spawner && spawner->twoWay() && speedKmh >= wrongSideSpeed && !spawner->lanes.empty()) {
        const float x = moto::Traffic::Of(engine()).player()->box.center.x;
        size_t nearest = 0;
        // Lanes at -4.5, -1.5, 1.5 and 4.5 with the bike at -0.2 give distances of 4.3, 1.3, 1.7
        // and 4.7, so lane 1 is nearest. On a tie the lower index stays.
        for (size_t i = 1; i < spawner->lanes.size(); ++i)
            if (std::fabs(spawner->lanes[i] - x) < std::fabs(spawner->lanes[nearest] - x)) nearest = i;
        wrong = spawner->isOncoming(nearest);
    }
    if (!wrong) {
        // The next stretch counts from 0 on the label, while wrongSidePoints_ keeps what was
        // earned.
        stretchPoints_ = 0;
        ShowLabel(wrongSideText, false);
        return;
    }
    // At 40 points a second a step of 0.02 s brings 0.8, which whole-number sums would drop; hence
    // the floats.
    const float points = wrongSideScore * dt;
    wrongSideSeconds_ += dt;
    wrongSidePoints_ += points;
    stretchPoints_ += points;
    Write(wrongSideText, fmt::format("逆行 +{}", static_cast<int>(stretchPoints_)));
    ShowLabel(wrongSideText, true);
    showScore();
}

void RunScore::onFrame() {
    if (popupLeft_ <= 0) return;
    // Real seconds: a crash's slow motion right after a near miss does not hold the
    // pop-up over the crash for three times as long.
    popupLeft_ -= static_cast<float>(engine().time().unscaledDeltaTime);
    if (popupLeft_ <= 0) Show(nearMissPopup, false);
}

void RunScore::Finish() {
    if (finished_) return;
    finished_ = true;
    const int final = score();
    // Equalling the best is not a new best. best_ is raised before the labels are written, so the
    // summary shows the new value.
    const bool better = final > best_;
    if (better) {
        best_ = final;
        engine().prefs().setInt(kBestScoreKey, final);
    }
    Write(summaryDistance, fmt::format("{:.2f} km", distance_ / 1000));
    Write(summaryTopSpeed, engine::FormatF0(topSpeed_) + " km/h");
    Write(summaryNearMisses, std::to_string(nearMisses_));
    Write(summaryWrongSide, fmt::format("{:.1f} s", wrongSideSeconds_));
    Write(summaryScore, std::to_string(final));
    Write(summaryBest, std::to_string(best_));
    Show(newBestMark, better);
    Show(nearMissPopup, false);
    ShowLabel(wrongSideText, false);
    showScore();
}
