/*
 * Drives one run from a single routine. The first enable starts Run, which fills the display,
 * makes the two sound players and, in timed drive types, takes one off checkpointTime per second
 * until it falls below zero and calls EndGame. Between ticks CheckpointTime may replace the time
 * left, and AddScore pays coins straight into the stored balance. EndGame stops game time first
 * and then switches the menus and closes the RunScore.
 */
#include "bike/GameManager.h"

#include "bike/AdsService.h"
#include "bike/RunScore.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "moto/Motorbike.h"
#include "moto/Sounds.h"
#include "moto/VehicleAudio.h"
#include "platform/Coins.h"

#include <fmt/format.h>

namespace {

bool IsUntimed(int driveType) { return driveType == 1 || driveType == 3; }

}  // namespace

void GameManager::Describe(engine::ClassBuilder<GameManager>& c) {
    c.field("healthImage", &GameManager::healthImage)
        .field("finishMenu", &GameManager::finishMenu)
        .field("timeTrialMenu", &GameManager::timeTrialMenu)
        .field("totalScoreText", &GameManager::totalScoreText)
        .field("currentSpeedText", &GameManager::currentSpeedText)
        .field("distanceText", &GameManager::distanceText)
        .field("endMenuScore", &GameManager::endMenuScore)
        .field("timeCountText", &GameManager::timeCountText)
        .field("totalHealth", &GameManager::totalHealth)
        .field("totalScore", &GameManager::totalScore)
        .field("timeDownSound", &GameManager::timeDownSound)
        .field("windSound", &GameManager::windSound)
        .field("checkpointTime", &GameManager::checkpointTime)
        .method("AddScore", &GameManager::AddScore)
        .method("EndGame", &GameManager::EndGame)
        .method("CheckpointTime", &GameManager::CheckpointTime);
}

// Enabling the object again must not start a second Run: two routines would share checkpointTime
// and take two seconds off it per second.
void GameManager::onEnabled() {
    if (started_) return;
    started_ = true;
    startRoutine(Run());
}

void GameManager::setCountText(int seconds) {
    if (auto* t = timeCountText.get()) t->text = fmt::format("{} s", seconds);
}

engine::Routine GameManager::Run() {
    engine::Preferences& prefs = engine().prefs();
    // Only 0 and 2 show the countdown; any value but 1 and 3 counts down (below).
    const int driveType = prefs.getInt("SelectedDriveType");
    // A drive type of 4, say, hides the panel here yet still counts down, as IsUntimed rejects
    // just 1 and 3.
    const bool shown = driveType == 0 || driveType == 2;
    if (shown) setCountText(checkpointTime);
    if (auto* panel = timeTrialMenu.get()) panel->setActive(shown);
    if (engine::Component* ads = FindAdsService(engine()))
        vivoRpkSDK = ads->handle();
    else
        reportError("finds no ads service (VivoRpkSDK) in the scene; the run's end asks for no ad");
    audioSourceTime = moto::MakeSoundPlayer(object(), timeDownSound, 0.7f, true)->handle<engine::SoundPlayer>();
    engine::SoundPlayer* wind = moto::MakeSoundPlayer(object(), windSound, 1, false);
    wind->pitch = 1.7f;
    audioSourceWind = wind->handle<engine::SoundPlayer>();
    totalScore = prefs.getInt(COINS_KEY);
    if (auto* t = totalScoreText.get()) t->text = std::to_string(totalScore);

    // bikeController stays empty until the first frame has ended, so its users must allow for
    // that.
    co_await engine::EndOfFrame{};
    if (auto* bike = engine().findComponent<moto::Motorbike>()) bikeController = bike->handle<moto::Motorbike>();
    if (IsUntimed(prefs.getInt("SelectedDriveType"))) co_return;

    while (true) {
        co_await engine::WaitSeconds{1};
        // The run ends below zero, not at it: from 30 the label reaches 0 on the 30th tick and the
        // run ends on the 31st.
        --checkpointTime;
        setCountText(checkpointTime);
        engine::SoundPlayer* warning = audioSourceTime.get();
        // The warning loops, so it is started only when silent. After CheckpointTime has stopped
        // it, the next tick at 9 or less starts it again.
        if (checkpointTime <= 9 && warning && !warning->isPlaying()) warning->play();
        if (checkpointTime < 0) {
            if (warning) warning->stop();
            EndGame();
            if (auto* audio = engine().findComponent<moto::VehicleAudio>()) audio->StopEngine();
            // Replaces the "-1 s" that this last tick has just written.
            setCountText(0);
            // Game time has stopped; a run that is over counts no further.
            co_return;
        }
    }
}

void GameManager::AddScore(int Score) {
    moto::PlayOnce(*this, audioSourceWind.get(), windSound, "GameManager.windSound");
    engine::Preferences& prefs = engine().prefs();
    engine().log().info(fmt::format("原原始金币==={}增加金币=={}", prefs.getInt(COINS_KEY), Score));
    // Whole division drops the remainder of each award: 125 points pay 12 coins and 9 points pay
    // none, while RunScore below still gets the full points.
    const int balance = AddToBalance(engine(), COINS_KEY, Score / 10);
    engine().log().info(fmt::format("最终金币=={}", balance));
    if (auto* t = totalScoreText.get()) t->text = std::to_string(balance);
    if (auto* run = object().get<RunScore>()) run->AddPoints(Score);
}

void GameManager::EndGame() {
    engine().setTimeScale(0);
    // Set before the calls below, so whatever they reach already sees ended() as true.
    ended_ = true;
    if (!AskNativeAd(vivoRpkSDK.get())) reportError("finds no ads service at the run's end; no native ad is asked for");
    if (auto* o = healthImage.get()) o->setActive(false);
    if (auto* o = finishMenu.get()) o->setActive(true);
    if (auto* t = endMenuScore.get()) t->text = std::to_string(totalScore);
    if (auto* run = object().get<RunScore>()) run->Finish();
}

// Replaces the time left instead of adding to it: with 12 seconds left, 30 gives 30, not 42. The
// label follows at the next tick, which shows 29.
void GameManager::CheckpointTime(int timeAdd) {
    checkpointTime = timeAdd;
    if (engine::SoundPlayer* warning = audioSourceTime.get()) warning->stop();
}
