// The run's own score: near misses and their chains, riding on the wrong side, the
// summary on the end panel and the best score kept in the preferences store.
#include "BikeTestSupport.h"

#include "bike/RunScore.h"
#include "engine/physics/Collider.h"
#include "moto/Traffic.h"
#include "moto/TrafficCar.h"

namespace biketest {
namespace {

class Score : public BikeTest {
protected:
    // A run with its score, the HUD's and the summary's labels, and a bike of the
    // template's size riding straight on at `speed` km/h (no speeding up).
    void SetUpRun(float speed) {
        MakeRun();
        engine::SceneObject* canvas = engine.activeScene()->findExact("Canvas");
        engine::SceneObject* popup = engine.activeScene()->createObject("NearMissPopup", canvas);
        gm->object().setActive(false);
        score = gm->object().add<RunScore>();
        score->nearMissSound = Clip("sounds/near_miss.wav");
        score->scoreText = Label(*canvas, "runScoreText")->handle<engine::TextLabel>();
        score->nearMissPopup = popup->handle();
        score->nearMissText = Label(*popup, "nearMissText")->handle<engine::TextLabel>();
        score->nearMissScoreText = Label(*popup, "nearMissScoreText")->handle<engine::TextLabel>();
        score->wrongSideText = Label(*canvas, "wrongSideText")->handle<engine::TextLabel>();
        for (auto [field, name] : {std::pair{&RunScore::summaryDistance, "summaryDistance"},
                                   {&RunScore::summaryTopSpeed, "summaryTopSpeed"},
                                   {&RunScore::summaryNearMisses, "summaryNearMisses"},
                                   {&RunScore::summaryWrongSide, "summaryWrongSide"},
                                   {&RunScore::summaryScore, "summaryScore"},
                                   {&RunScore::summaryBest, "summaryBest"}})
            score->*field = Label(*canvas, name)->handle<engine::TextLabel>();
        score->newBestMark = engine.activeScene()->createObject("NewBest", canvas)->handle();
        gm->object().setActive(true);
        MakeBike(speed, 0);
        bike->acceleration = 0;
        bike->coastDeceleration = 0;
        Box(bike->object(), engine::Vec3(0.7f, 1.2f, 2));
    }
    static void Box(engine::SceneObject& o, engine::Vec3 size) {
        auto* box = o.add<engine::BoxCollider>();
        box->setSize(size);
        box->setCenter(engine::Vec3(0, size.y / 2, 0));
    }
    // A standing traffic car at `z` whose side leaves `room` metres beside the bike
    // riding at X 0 (on its right when `right`).
    engine::SceneObject* CarBeside(float z, float room, bool right = true) {
        engine::SceneObject* o = engine.activeScene()->createObject("Car");
        o->setTag("Traffic Car");
        o->setPosition(engine::Vec3((right ? 1 : -1) * (0.35f + 0.95f + room), 0, z));
        Box(*o, engine::Vec3(1.9f, 1.4f, 4.2f));
        o->add<moto::TrafficCar>()->speed = 0;
        return o;
    }
    void RideTo(float z) {
        while (bike->object().position().z < z) Frames(1);
    }
    std::string Text(const engine::Handle<engine::TextLabel>& l) const { return l->text; }
    RunScore* score = nullptr;
};

TEST_F(Score, ANearMissNeedsLittleRoomAndSpeedAndChainsWithinThreeSeconds) {
    SetUpRun(120);
    struct Pass {
        float z, room;
        float speed;       // km/h while passing
        int nearMisses;    // counted after the pass
        int score;
        const char* popup; // the points shown, "" for none new
    };
    // 120 km/h is 33.3 m/s: the cars 30 m apart pass about a second apart.
    const Pass passes[] = {
        {30, 0.6f, 120, 1, 100, "+100"},
        {60, 0.9f, 120, 2, 300, "+200  连击 x2"},  // within 3 s: a chain of two
        {90, 1.3f, 120, 2, 300, ""},               // too much room
        {120, 0.5f, 120, 3, 600, "+300  连击 x3"},
        {330, 0.5f, 120, 4, 700, "+100"},          // six seconds on: a new chain
        {360, 0.5f, 95, 4, 700, ""},               // too slow
    };
    for (const Pass& p : passes) CarBeside(p.z, p.room, p.z < 100);
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.z);
        bike->currentSpeed = p.speed;
        RideTo(p.z + 8);
        EXPECT_EQ(score->nearMisses(), p.nearMisses);
        EXPECT_EQ(score->score(), p.score);
        EXPECT_EQ(Text(score->scoreText), std::to_string(p.score));
        if (*p.popup) {
            EXPECT_TRUE(score->nearMissPopup->activeSelf());
            EXPECT_EQ(Text(score->nearMissText), "+近距离超车");
            EXPECT_EQ(Text(score->nearMissScoreText), p.popup);
        }
    }
    EXPECT_EQ(SoundCount("once sounds/near_miss.wav"), 4u);
    EXPECT_EQ(Coins(), 0) << "near misses pay no coins";
    Seconds(1.5);
    EXPECT_FALSE(score->nearMissPopup->activeSelf()) << "the pop-up goes after its time";
}

struct WrongSideCase {
    int driveType;
    float speed;
    bool counts;
};

class WrongSide : public Score, public testing::WithParamInterface<WrongSideCase> {};

TEST_P(WrongSide, ScoresOnlyOnOncomingLanesOfATwoWayRunAtSpeed) {
    const WrongSideCase c = GetParam();
    prefs().setInt("SelectedDriveType", c.driveType);
    SetUpRun(c.speed);
    bike->object().setPosition(engine::Vec3(-1.75f, 0, 0));  // an oncoming lane in two-way runs
    Seconds(2);
    EXPECT_NEAR(score->wrongSideSeconds(), c.counts ? 2 : 0, 0.05);
    EXPECT_NEAR(score->score(), c.counts ? 2 * score->wrongSideScore : 0, 2);
    EXPECT_EQ(score->wrongSideText->object().activeSelf(), c.counts);
    if (c.counts) {
        EXPECT_EQ(Text(score->wrongSideText).rfind("逆行 +", 0), 0u);
    }
    // Back on its own side the count stops and the sign goes.
    bike->object().setPosition(engine::Vec3(1.75f, 0, bike->object().position().z));
    const float seconds = score->wrongSideSeconds();
    Seconds(1);
    EXPECT_EQ(score->wrongSideSeconds(), seconds);
    EXPECT_FALSE(score->wrongSideText->object().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Runs, WrongSide,
                         testing::Values(WrongSideCase{3, 100, true}, WrongSideCase{2, 100, true},
                                         WrongSideCase{1, 100, false}, WrongSideCase{3, 50, false}));

TEST_F(Score, ACrashShowsTheSummaryWithTheRunsFiguresBesideThePartsCoins) {
    prefs().setInt("Coins", 500);
    SetUpRun(120);
    engine::SceneObject* car = CarBeside(30, 0.4f);
    RideTo(40);
    gm->AddScore(220);  // a score gate
    crash->OnContact(*car, engine::Vec3(0, 0, 40));
    Seconds(0.5);
    EXPECT_FALSE(score->finished()) << "the summary comes with the end panel";
    Seconds(3);
    ASSERT_TRUE(gm->ended());
    EXPECT_TRUE(gm->finishMenu->activeSelf());
    EXPECT_EQ(Text(gm->endMenuScore), "500") << "the coins figure is the balance the run started with";
    EXPECT_EQ(Coins(), 522);
    EXPECT_EQ(Text(score->summaryNearMisses), "1");
    EXPECT_EQ(Text(score->summaryScore), "320");
    EXPECT_EQ(Text(score->summaryBest), "320");
    EXPECT_EQ(Text(score->summaryTopSpeed), "120 km/h");
    EXPECT_EQ(Text(score->summaryWrongSide), "0.0 s");
    EXPECT_EQ(Text(score->summaryDistance), "0.04 km");
    EXPECT_TRUE(score->newBestMark->activeSelf());
    EXPECT_EQ(prefs().getInt(RunScore::kBestScoreKey), 320);
}

TEST_F(Score, ARunBelowTheBestKeepsItAndShowsNoNewBest) {
    prefs().setInt(RunScore::kBestScoreKey, 5000);
    SetUpRun(120);
    gm->AddScore(220);
    gm->EndGame();
    EXPECT_EQ(Text(score->summaryScore), "220");
    EXPECT_EQ(Text(score->summaryBest), "5000");
    EXPECT_FALSE(score->newBestMark->activeSelf());
    EXPECT_EQ(prefs().getInt(RunScore::kBestScoreKey), 5000);
}

}  // namespace
}  // namespace biketest
