// The run manager: awards turned into coins, the HUD and end panel, the countdown
// and its end, checkpoints, untimed drive types.
#include "BikeTestSupport.h"

#include "bike/ScoreTrigger.h"
#include "moto/ScorePopup.h"

namespace biketest {
namespace {

// Plays short runs and checks how points, coins and time move through the manager. Points arrive
// from a gate's OnEnter or straight from AddScore and are added to the stored coins at one per
// ten, while totalScore keeps the balance the run began with. The countdown follows game time,
// which the end of the run brings to a stop. Start builds a fresh run and gate, so it must come
// before a test uses them, and a preference that shapes the run, such as the drive type, must be
// stored before Start.
class RunManager : public BikeTest {
protected:
    // A run with "Coins" at `coins`, started (one frame run), and a score gate.
    void Start(int coins, float speed = 0) {
        // Start can run several times in one test, so earlier sounds are dropped to keep the
        // counts per run.
        sounds.clear();
        // Stored before the run is made, because the manager takes its starting balance from here.
        prefs().setInt("Coins", coins);
        MakeRun();
        MakeBike(speed);
        engine::SceneObject* at = engine.activeScene()->createObject("ScorePosition", &bike->object());
        at->setLocalPosition(engine::Vec3(0, 2, 1));
        crash->scorePrefab = engine::AssetRef{"Prefabs/Moto/ScorePopup"};
        crash->scorePosition = at->handle();
        gate = engine.activeScene()->createObject("Gate")->add<ScoreTrigger>();
        Frames(1);
    }
    std::vector<std::string> Popups() const {
        std::vector<std::string> texts;
        for (auto* t : engine.findComponents<moto::WorldText>()) texts.push_back(t->text);
        return texts;
    }
    // A missing audio source counts as no warning, so this can be asked at any point once gm
    // exists.
    bool Warning() const { return gm->audioSourceTime && gm->audioSourceTime->isPlaying(); }
    ScoreTrigger* gate = nullptr;
};

TEST_F(RunManager, AGatePassedFastEnoughAwardsOnceAndPaysOneCoinPerTenPoints) {
    struct Case {
        float speed;
        bool wheelie;
        int coinsGained;
        const char* popup;
    };
    // The speed loses its fraction before it is multiplied: 2 × 60.7 would give 221 points, not
    // 220. At 43 the award is 100 + 2 × 43 = 186 points, which pays 18 coins and drops the other
    // 6.
    const Case cases[] = {
        {60.7f, false, 22, "220 +"},  // 100 + 2 × 60
        {60.7f, true, 34, "340 +"},   // 100 + 4 × 60
        {43.0f, false, 18, "186 +"},  // the threshold itself awards
        {42.9f, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // A gate remembers that it was entered, so each case needs a new one.
        Start(500, c.speed);
        bike->isWheelie = c.wheelie;
        gate->OnEnter(bike->object());
        EXPECT_EQ(Coins(), 500 + c.coinsGained);
        EXPECT_EQ(gate->entered, c.popup != nullptr);
        EXPECT_EQ(Popups(), c.popup ? std::vector<std::string>{c.popup} : std::vector<std::string>{});
        EXPECT_EQ(SoundCount("once sounds/wind.wav"), c.popup ? 1u : 0u);
        // Each gate awards at most once.
        gate->OnEnter(bike->object());
        EXPECT_EQ(Coins(), 500 + c.coinsGained);
    }
}

TEST_F(RunManager, ASlowPassLeavesTheGateForALaterFasterOne) {
    Start(0, 42.9f);
    gate->OnEnter(bike->object());
    EXPECT_FALSE(gate->entered);
    bike->currentSpeed = 43;
    gate->OnEnter(bike->object());
    EXPECT_TRUE(gate->entered);
    // The gate keeps the full points, while the coins are the whole tens of them.
    EXPECT_EQ(gate->scoreTemp, 186);
    EXPECT_EQ(Coins(), 18);
}

TEST_F(RunManager, OnlyThePlayersBikeScores) {
    // A speed of 80 is well above the threshold, so the refusal can come only from what entered
    // the gate.
    Start(0, 80);
    engine::SceneObject* car = engine.activeScene()->createObject("Car");
    car->setTag("Traffic Car");
    gate->OnEnter(*car);
    EXPECT_FALSE(gate->entered);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(RunManager, AwardsLogTheBalanceAndDropTheRemainder) {
    Start(500);
    // 229 points pay 22 coins, not a rounded 23, so 500 becomes 522. The first log line carries
    // the points, not the coins.
    gm->AddScore(229);
    EXPECT_EQ(Coins(), 522);
    EXPECT_EQ(LogCount("原原始金币===500增加金币==229"), 1u);
    EXPECT_EQ(LogCount("最终金币==522"), 1u);
    EXPECT_EQ(SoundCount("once sounds/wind.wav"), 1u);
    EXPECT_FLOAT_EQ(gm->audioSourceWind->pitch, 1.7f);
}

TEST_F(RunManager, TheHudShowsTheBalanceAndTheEndPanelTheStartingOne) {
    Start(500, 60.7f);
    EXPECT_EQ(gm->totalScoreText->text, "500");
    gm->AddScore(220);
    // The second award builds on the stored balance: 500 + 22 + 22 = 544. Working from the
    // starting one would show 522.
    gm->AddScore(220);
    EXPECT_EQ(gm->totalScoreText->text, "544");
    EXPECT_EQ(gm->totalScore, 500);
    gm->EndGame();
    EXPECT_EQ(gm->endMenuScore->text, "500");
    EXPECT_TRUE(gm->finishMenu->activeSelf());
    EXPECT_EQ(Coins(), 544);
}

TEST_F(RunManager, TheCountdownWarnsAtNineAndEndsTheRunOnMinusOne) {
    Start(0);
    EXPECT_EQ(gm->timeCountText->text, "30 s");
    EXPECT_TRUE(gm->timeTrialMenu->activeSelf());
    Seconds(1);
    EXPECT_EQ(gm->timeCountText->text, "29 s");
    Seconds(19);
    EXPECT_EQ(gm->timeCountText->text, "10 s");
    EXPECT_FALSE(Warning());
    Seconds(1);
    EXPECT_EQ(gm->timeCountText->text, "9 s");
    EXPECT_TRUE(Warning());
    // The count has now run 30 s from 30 down to 0, and the run still goes on; the end comes with
    // the next tick, 31 s after the start.
    Seconds(9);
    EXPECT_EQ(gm->timeCountText->text, "0 s");
    EXPECT_FALSE(gm->ended());
    EXPECT_EQ(SoundCount("play sounds/time_down.wav"), 1u) << "started once at 9, looping since";
    EXPECT_TRUE(gm->audioSourceTime->loop);
    // Earlier steps may have logged the same line, so only the increase at the end of the run is
    // checked.
    const size_t adsBefore = LogCount("原生");
    Seconds(1);
    EXPECT_TRUE(gm->ended());
    // The counter itself goes to -1, but the text stays at the last value shown.
    EXPECT_EQ(gm->timeCountText->text, "0 s");
    EXPECT_EQ(gm->checkpointTime, -1);
    EXPECT_FALSE(Warning());
    EXPECT_EQ(engine.time().timeScale, 0);
    EXPECT_EQ(LogCount("原生"), adsBefore + 1);
    EXPECT_TRUE(gm->finishMenu->activeSelf());
    // Game time stands still: nothing more happens.
    Seconds(5);
    EXPECT_EQ(gm->checkpointTime, -1);
    EXPECT_EQ(LogCount("原生"), adsBefore + 1);
}

TEST_F(RunManager, ACheckpointSetsTheCountdownAndStopsTheWarning) {
    Start(0);
    Seconds(25);
    ASSERT_EQ(gm->timeCountText->text, "5 s");
    ASSERT_TRUE(Warning());
    // The new time replaces the 5 s left and is not added to them: a second later 19 is shown, not
    // 24.
    gm->CheckpointTime(20);
    EXPECT_FALSE(Warning());
    Seconds(1);
    EXPECT_EQ(gm->timeCountText->text, "19 s");
    EXPECT_FALSE(Warning());
}

TEST_F(RunManager, UntimedDriveTypesHideTheCountdownAndNeverTimeOut) {
    struct Case {
        int driveType;
        bool panel;
        bool countsDown;
    };
    // Type 5 counts down without showing the panel, so the panel and the countdown are decided
    // separately.
    for (const Case c : {Case{1, false, false}, Case{3, false, false}, Case{2, true, true}, Case{5, false, true}}) {
        SCOPED_TRACE(c.driveType);
        prefs().setInt("SelectedDriveType", c.driveType);
        Start(0);
        EXPECT_EQ(gm->timeTrialMenu->activeSelf(), c.panel);
        Seconds(2);
        // Two seconds take 30 down to 28; an untimed run keeps its initial 30.
        EXPECT_EQ(gm->checkpointTime, c.countsDown ? 28 : 30);
    }
}

}  // namespace
}  // namespace biketest
