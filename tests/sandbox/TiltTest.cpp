/*
 * Feeds accelerometer readings to a GravityContral one frame at a time and checks how the target
 * turns, what the log string and its label hold, and when both stay as they were. The fixture
 * joins three scene objects through handles, and each test picks a mode by calling OnTest or by
 * writing isleftright. A reading is fed before the frame that is to use it, so read() is the step
 * that moves a test forward.
 */
#include "sandbox/GravityContral.h"
#include "tests/sandbox/SandboxTestSupport.h"

#include "engine/ui/Ui.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

struct Tilt : sandboxtest::SandboxTest {
    Tilt() {
        // The component sits on an object apart from the target, so a test can tell whose angle
        // the log prints.
        engine::SceneObject* own = scene->createObject("GravityContral");
        target = scene->createObject("Target");
        label = scene->createObject("Log")->add<engine::TextLabel>();
        tilt = own->add<GravityContral>();
        tilt->global = target->handle();
        tilt->tex = label->handle<engine::TextLabel>();
    }
    // One frame with this accelerometer reading.
    void read(Vec3 accel) {
        e.input().feedAcceleration(accel);
        frames();
    }
    engine::SceneObject* target = nullptr;
    engine::TextLabel* label = nullptr;
    GravityContral* tilt = nullptr;
};

using sandboxtest::SignedDegrees;

TEST_F(Tilt, OnTestFromOffGivesLeftRightThenAlternates) {
    EXPECT_EQ(tilt->isleftright, 0);
    std::vector<int> modes;
    for (int i = 0; i < 3; ++i) {
        tilt->OnTest();
        modes.push_back(tilt->isleftright);
    }
    // The first call leaves 0 behind for good; going back to 0 is the work of OnClear.
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 1}));
}

TEST_F(Tilt, ReadingsTurnTheTargetByTruncatedAngles) {
    struct Case {
        int mode;
        Vec3 accel;
        Vec3 expectedEuler;  // signed degrees
        const char* line;    // added to the log, or "" for none
    };
    const Case cases[] = {
        {1, {0.11f, 0, -1}, {0, 0, -6}, "0:左右: 0.11\n"},   // 0.11 * -60 = -6.6 -> -6
        {1, {0.05f, 0, -1}, {0, 0, 0}, ""},                   // inside the dead zone: no rotation
        {1, {-0.5f, 0.9f, -1}, {0, 0, 30}, "0:左右: -0.5\n"}, // only x counts in mode 1
        {2, {0.9f, -0.5f, -1}, {-30, 0, 0}, "0:前后: -0.5\n"},
        {2, {0, 0.1f, -1}, {0, 0, 0}, ""},                    // exactly 0.1 is still inside
        {2, {0, 0.2f, -1}, {12, 0, 0}, "0:前后: 0.2\n"},
    };
    for (const Case& c : cases) {
        tilt->isleftright = c.mode;
        // This pose matches no expected result, so a target left alone fails: readings inside the
        // dead zone must turn it to 0, not skip it.
        target->setEuler({10, 20, 30});
        const std::string before = tilt->str;
        read(c.accel);
        const Vec3 got = target->euler();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(SignedDegrees(got[axis]), c.expectedEuler[axis], 1e-3) << c.accel.x << "," << c.accel.y;
        EXPECT_EQ(tilt->str, before + c.line);
        EXPECT_EQ(label->text, tilt->str);
    }
    // The mode 2 cases had x at 0.9, 0 and 0, yet a still holds the -0.5 of the last mode 1 case.
    EXPECT_FLOAT_EQ(tilt->a, -0.5f);
    EXPECT_FLOAT_EQ(tilt->b, 0.2f);
}

TEST_F(Tilt, LogShowsTheOwnObjectsAngleAndGrowsEveryFrameAboveTheDeadZone) {
    // Different angles about x and z show which axis a line prints: z (45) for left-right, x (15)
    // for front-back.
    tilt->object().setEuler({15, 0, 45});
    tilt->OnTest();
    for (int i = 0; i < 3; ++i) read({0.25f, 0, -1});
    // Built from the angle read back, since 45 may return slightly off after conversion to a
    // rotation and the text must match exactly.
    const std::string line = engine::FormatDefault(tilt->object().euler().z) + ":左右: 0.25\n";
    EXPECT_NEAR(tilt->object().euler().z, 45, 1e-4);
    EXPECT_EQ(label->text, line + line + line);
    EXPECT_EQ(tilt->q, tilt->object().rotation());
    // Clearing also sets the mode to 0, so mode 2 has to be written after it.
    tilt->OnClear();
    tilt->isleftright = 2;
    read({0, 0.25f, -1});
    // The engine's own Euler angle about x, in the default number format.
    EXPECT_EQ(label->text, engine::FormatDefault(tilt->object().euler().x) + ":前后: 0.25\n");
    EXPECT_NEAR(tilt->object().euler().x, 15, 1e-4);
}

TEST_F(Tilt, TheLogKeepsEveryLineAndTheLabelShowsTheNewestFew) {
    tilt->OnTest();
    std::vector<std::string> lines;
    for (int i = 1; i <= 40; ++i) {
        // Readings run from 0.21 to 0.6, all beyond the 0.1 dead zone, so each adds one line.
        const float reading = 0.2f + 0.01f * static_cast<float>(i);
        read({reading, 0, -1});
        lines.push_back(engine::FormatDefault(tilt->object().euler().z) + ":左右: " + engine::FormatDefault(reading) + "\n");
        std::string newest;
        // The comparison comes first because the unsigned subtraction would wrap while there are
        // fewer than kShownLines lines.
        for (size_t k = lines.size() > GravityContral::kShownLines ? lines.size() - GravityContral::kShownLines : 0;
             k < lines.size(); ++k)
            newest += lines[k];
        ASSERT_EQ(label->text, newest) << "after " << i << " readings";
    }
    std::string all;
    for (const std::string& l : lines) all += l;
    EXPECT_EQ(tilt->str, all);
}

TEST_F(Tilt, OnClearInFrontBackModeEmptiesTheLogAndStopsTurning) {
    tilt->OnTest();
    tilt->OnTest();
    read({0, -0.5f, -1});
    ASSERT_FALSE(label->text.empty());
    const engine::Quat turned = target->rotation();
    tilt->OnClear();
    EXPECT_EQ(tilt->isleftright, 0);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(tilt->str, "");
    // These would turn the target in mode 2, level it in mode 2 and turn it in mode 1; with the
    // mode at 0 it keeps its -30 degrees.
    for (Vec3 accel : {Vec3(0, 0.8f, -1), Vec3(0, 0.01f, -1), Vec3(0.7f, 0, -1)}) read(accel);
    EXPECT_EQ(target->rotation(), turned);
    EXPECT_EQ(label->text, "");
}

TEST_F(Tilt, MissingTargetAndLabelAreReportedAndNothingBreaks) {
    tilt->global.reset();
    tilt->tex.reset();
    tilt->OnTest();
    read({0.5f, 0, -1});
    read({0.01f, 0, -1});
    EXPECT_EQ(tilt->str, "0:左右: 0.5\n");
    // Two frames ran, but each empty handle is reported once, the target before the label.
    ASSERT_EQ(errors().size(), 2u);
        EXPECT_NE(errors()[0].find("GravityContral.global"), std::string::npos);
    EXPECT_NE(errors()[1].find("GravityContral.tex"), std::string::npos);
}

}  // namespace
