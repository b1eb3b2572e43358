// Stamina: it starts at 5, refills one point every 300 s of the device clock while
// the screen is open, one point at a start however long the game was closed, and up
// to 10 when the game comes back from the background at least an hour overdue.
#include "AdsTestSupport.h"

#include "platform/PowerUI.h"

#include <climits>
#include <string>

namespace {

// The tests put stamina and refill time into the preferences, let time pass on a simulated engine,
// and read the same two keys back. Time moves in two ways: Run steps frames as if the screen were
// open, while Away shifts only the device clock. SetUp fixes the clock and creates the scene that
// Open builds in. Open already runs a frame, so stored values a start should see have to be
// written before it.
class PowerUITest : public adstest::AdsTest {
protected:
    static constexpr int64_t kStart = 1767225600;

    void SetUp() override {
        engine->clock().unixSeconds = kStart;
        engine->clock().utcOffsetSeconds = 8 * 3600;
        engine->createScene("Menu");
    }

    // The stamina screen; its first frame runs.
    PowerUI& Open(bool withText = true) {
        engine::SceneObject* o = engine->activeScene()->createObject("PowerUI");
        PowerUI* p = o->add<PowerUI>();
        // The label is attached before the first frame, because the screen already needs it when
        // it starts. Leaving it out is the case checked by the last test.
        if (withText) {
            engine::TextLabel* label = engine->activeScene()->createObject("power", o)->add<engine::TextLabel>();
            p->power = label->handle<engine::TextLabel>();
        }
        Frames(1);
        return *p;
    }
    // Runs the screen for `seconds`, in steps of a quarter second.
    void Run(double seconds) {
        // A quarter second is exact in binary, so the sum does not drift: Run(299) is exactly 1196
        // frames.
        for (double t = 0; t < seconds; t += 0.25) engine->frame(0.25);
    }
    // Time spent in the background: the device clock moves on, the game does not.
    void Away(int64_t seconds) { engine->clock().unixSeconds += static_cast<double>(seconds); }

    int Power() const { return engine->prefs().getInt("power"); }
    std::string Next() const { return engine->prefs().getString("nextPowerUp"); }
    int64_t Now() const { return engine->unixNow(); }
};

TEST_F(PowerUITest, AFirstStartGivesFiveAndSetsTheFirstRefill) {
    // A stopped time scale is left behind on purpose; opening the screen is expected to put it
    // back to 1.
    engine->setTimeScale(0);
    PowerUI& p = Open();
    EXPECT_EQ(Power(), 5);
    EXPECT_EQ(Next(), std::to_string(kStart + 300));
    EXPECT_EQ(p.power->text, "5");
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_TRUE(Logged("创建新的体力补充时间====" + std::to_string(kStart + 300)));
    EXPECT_TRUE(Logged("体力5"));
}

TEST_F(PowerUITest, WithTheScreenOpenAPointComesEveryThreeHundredSeconds) {
    PowerUI& p = Open();
    Run(299);
    EXPECT_EQ(Power(), 5);
    // 299 s is just short of the refill and 301 s just past it, so the point has to fall within
    // these two seconds.
    Run(2);
    EXPECT_EQ(Power(), 6);
    EXPECT_EQ(p.power->text, "6");
    const int64_t refill = std::stoll(Next());
    // The next refill counts from the moment the point was given, which is known only to within
    // those two seconds, hence a range and not one value.
    EXPECT_GE(refill, kStart + 600);
    EXPECT_LE(refill, kStart + 602);
    Run(300);
    EXPECT_EQ(Power(), 7);
}

TEST_F(PowerUITest, ARestartAfterThreeHoursGivesExactlyOnePoint) {
    engine->prefs().setInt("power", 2);
    // The refill is 10800 - 300 = 10500 s overdue, well beyond an hour, yet a start gives a single
    // point. The jump to ten belongs to a return from the background.
    engine->prefs().setString("nextPowerUp", std::to_string(kStart - 3 * 3600 + 300));
    Open();
    EXPECT_EQ(Power(), 3);
    EXPECT_EQ(Next(), std::to_string(kStart + 300));
    EXPECT_TRUE(Logged("设定下一次体力补充时间====" + std::to_string(kStart + 300)));
}

TEST_F(PowerUITest, BackFromTheBackgroundAnHourOverdueTheStaminaCatchesUpToTen) {
    struct Case {
        int before;
        int64_t overdue;
        int after;
    };
    // The row with 10 shows that the jump never lowers or caps a fuller stamina: it gets the
    // ordinary point and reaches 11. 3500 s leaves room for the second run afterwards without
    // touching the 3600 s limit.
    const Case cases[] = {{4, 70 * 60, 10}, {10, 70 * 60, 11}, {4, 50 * 60, 5}, {9, 3600, 10}, {4, 3500, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stamina " << c.before << ", " << c.overdue << " s overdue");
        engine->prefs().setInt("power", c.before);
        // The refill lies 300 s ahead, so opening the screen gives nothing and the case begins
        // from exactly c.before. Now() is used because the clock runs on from one case to the
        // next.
        engine->prefs().setString("nextPowerUp", std::to_string(Now() + 300));
        PowerUI& p = Open();
        ASSERT_EQ(Power(), c.before);
        Away(300 + c.overdue);
        Run(1);
        EXPECT_EQ(Power(), c.after);
        EXPECT_EQ(Next(), std::to_string(Now() + 300));
        // The old screen has to be gone before the next case opens its own, since both would work
        // on the same two stored keys.
        p.object().destroy();
        Frames(1);
    }
}

TEST_F(PowerUITest, ARefillTimeThatIsNotANumberIsReplacedWithANewOne) {
    engine->prefs().setInt("power", 3);
    engine->prefs().setString("nextPowerUp", "soon");
    Open();
    EXPECT_EQ(Power(), 3);
    EXPECT_EQ(Next(), std::to_string(kStart + 300));
    EXPECT_EQ(engine->log().count(engine::LogLevel::Warning), 1u);

    // The text begins with digits, so a lenient parse would read 12, a time long past, and give a
    // point. Stamina staying at 3 shows that the whole text has to be a number. It is also written
    // while the screen is open, so the running check must cope with it too.
    engine->prefs().setString("nextPowerUp", "12x");
    Run(1.5);
    EXPECT_EQ(Power(), 3);
    EXPECT_EQ(std::stoll(Next()), Now() + 300);
    EXPECT_EQ(engine->log().count(engine::LogLevel::Warning), 2u);
}

TEST_F(PowerUITest, TheStaminaStopsAtTheTopOfItsRange) {
    engine->prefs().setInt("power", INT_MAX);
    // Both values sit at the edge of their type: one more point would overflow the int, and
    // subtracting this time from the clock would overflow 64 bits.
    engine->prefs().setString("nextPowerUp", std::to_string(INT64_MIN));
    Open();
    EXPECT_EQ(Power(), INT_MAX);
    EXPECT_EQ(engine->log().count(engine::LogLevel::Warning), 1u);
}

TEST_F(PowerUITest, WithoutItsTextTheScreenDoesNothing) {
    engine->setTimeScale(0.5);
    Open(/*withText=*/false);
    Run(2);
    // Not even the starting values are stored, and the time scale stays at 0.5. The error appears
    // once, although the screen lives through two seconds of frames.
    EXPECT_FALSE(engine->prefs().hasKey("power"));
    EXPECT_FALSE(engine->prefs().hasKey("nextPowerUp"));
    EXPECT_EQ(engine->time().timeScale, 0.5);
    EXPECT_EQ(ErrorsMentioning("no power text"), 1u);
}

}  // namespace
