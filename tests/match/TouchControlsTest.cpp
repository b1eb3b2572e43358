// The match HUD's stick knob and swipe pad, driven through the pointer routing.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "game/GameClasses.h"
#include "match/StickController.h"
#include "match/Touchpad.h"

#include <gtest/gtest.h>

namespace {

// Each input helper feeds one event and runs one frame, so the controls have handled it when the
// helper returns. The stick takes the left half of the screen and the pad the right, from x = 640.
class TouchControlsTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    TouchControlsTest() {
        engine.log().setStderr(false);
        RegisterGameClasses(engine.classes());
        scene = &engine.createScene("HUD");
        canvas = scene->createObject("Canvas");
        canvas->add<engine::Canvas>();
    }
    // An area of the screen's left half (centre (320, 360)) with the knob at its centre.
    StickController& Stick() {
        // With zero sizeDelta the anchors alone give the size, 640 by 720 here. The knob's two
        // anchors coincide, so its sizeDelta of 80 is its whole size.
        engine::SceneObject* area = Rect("Stick", canvas, {0, 0}, {0.5f, 1});
        area->add<engine::Picture>();
        engine::SceneObject* knob = Rect("Knob", area, {0.5f, 0.5f}, {0.5f, 0.5f});
        knob->get<engine::UiRect>()->sizeDelta = {80, 80};
        // The knob lies over the middle of the area. As a raycast target it would take the press
        // itself, in place of the area that carries the stick.
        knob->add<engine::Picture>()->raycastTarget = false;
        auto* stick = area->add<StickController>();
        stick->knob = knob->handle();
        // Tests read originPos right after this call, so the layout and the stick's start must be
        // done by then.
        engine.frame(kFrame);
        return *stick;
    }
    // The screen's right half.
    Touchpad& Pad() {
        // No frame runs here, unlike in Stick: the caller can still set the pad's fields before
        // its first frame, and must run one before it touches the axes.
        engine::SceneObject* area = Rect("Pad", canvas, {0.5f, 0}, {1, 1});
        auto* pad = area->add<Touchpad>();
        pad->Player = scene->createObject("Player")->handle();
        return *pad;
    }
    engine::SceneObject* Rect(const char* name, engine::SceneObject* parent, engine::Vec2 min, engine::Vec2 max) {
        engine::SceneObject* o = scene->createObject(name, parent);
        auto* r = o->add<engine::UiRect>();
        r->anchorMin = min;
        r->anchorMax = max;
        r->sizeDelta = {0, 0};
        return o;
    }
    void Mouse(bool down, engine::Vec2 at) {
        engine.input().feedMouseButton(down, at);
        engine.frame(kFrame);
    }
    void MoveMouse(engine::Vec2 at) {
        engine.input().feedMouseMove(at);
        engine.frame(kFrame);
    }
    void Touch(engine::Vec2 at, bool began = false) {
        if (began)
            engine.input().feedTouchDown(0, at);
        else
            engine.input().feedTouchMove(0, at);
        engine.frame(kFrame);
    }
    void Lift() {
        engine.input().feedTouchUp(0);
        engine.frame(kFrame);
    }

    engine::Engine engine;
    engine::Scene* scene = nullptr;
    engine::SceneObject* canvas = nullptr;
};

// The direction is the knob's offset over the radius of 100, with a length of at most 1: an offset
// of 50 gives 0.5, one of 150 gives 1.
TEST_F(TouchControlsTest, TheKnobFollowsThePointerWithinItsRadiusIgnoresFarPointersAndSpringsBack) {
    StickController& stick = Stick();
    const engine::Vec3 rest(320, 360, 0);
    ASSERT_EQ(stick.originPos, rest);
    EXPECT_EQ(stick.radius, 100);

    Mouse(true, {320, 360});
    struct Case {
        float dx;
        engine::Vec3 knob;
        engine::Vec3 dire;
    } cases[] = {
        {50, {370, 360, 0}, {0.5f, 0, 0}},
        {150, {420, 360, 0}, {1, 0, 0}},   // held at the rim
        {250, {420, 360, 0}, {1, 0, 0}},   // ignored: the knob keeps its last place
    };
    // The cases share one drag and depend on their order: the last expects the knob at 420 because
    // the case before left it at the rim.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        MoveMouse({320 + c.dx, 360});
        EXPECT_NEAR(glm::distance(stick.KnobPosition(), c.knob), 0, 1e-3f);
        EXPECT_NEAR(glm::distance(stick.dire, c.dire), 0, 1e-5f);
    }
    // Diagonal within the radius: the direction keeps its length over the radius.
    MoveMouse({320 + 30, 360 + 40});
    // 30 / 100 and 40 / 100. A direction scaled to length 1 would give 0.6 and 0.8 instead.
    EXPECT_NEAR(stick.dire.x, 0.3f, 1e-5f);
    EXPECT_NEAR(stick.dire.y, 0.4f, 1e-5f);

    // Released away from the centre, so only the release itself can bring the knob back.
    Mouse(false, {350, 400});
    EXPECT_NEAR(glm::distance(stick.KnobPosition(), rest), 0, 1e-3f);
    EXPECT_EQ(stick.dire, engine::Vec3(0));
}

// Both axes start at 4 and the finger moves by (12, 7). An axis that is driven takes its part of
// the swipe in place of the 4, and the other keeps the 4.
TEST_F(TouchControlsTest, ASwipeDrivesOnlyTheAxesItIsSetTo) {
    struct Case {
        ControlMovementDirection axes;
        float horizontal, vertical;
    } cases[] = {
        {ControlMovementDirection::Vertical, 4, 7},  // horizontal untouched
        {ControlMovementDirection::Horizontal, 12, 4},
        {ControlMovementDirection::Both, 12, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.axes));
        Touchpad& pad = Pad();
        pad.ControlMoveAxis = c.axes;
        engine.frame(kFrame);
        // Written after the frame and directly before the touch, so no frame without a finger can
        // fade the values first.
        pad._horizintalAxis->Value = 4;
        pad._verticalAxis->Value = 4;
        Touch({900, 360}, true);
        EXPECT_TRUE(pad._isCurrentlyTweaking);
        Touch({912, 367});
        EXPECT_EQ(pad.horizontal(), c.horizontal);
        EXPECT_EQ(pad.vertical(), c.vertical);
        if (c.axes == ControlMovementDirection::Both) {
            // The aim point is the swipe times 0.3, here (3.6, 2.1).
            EXPECT_EQ(pad.aimPoint, engine::Vec2(12 * 0.3f, 7 * 0.3f));
        }
        // A finger that rests more than 2 frames zeroes the values.
        for (int i = 0; i < 3; ++i) engine.frame(kFrame);
        EXPECT_EQ(pad.horizontal(), 0);
        EXPECT_EQ(pad.vertical(), 0);
        // The finger goes up and the pad is destroyed before the next case puts a new pad in the
        // same place, so the next touch starts a swipe on that one alone.
        Lift();
        pad.object().destroy();
        engine.frame(kFrame);
    }
}

TEST_F(TouchControlsTest, AfterReleaseTheValuesFadeWithInertiaOrDropWithout) {
    Touchpad& pad = Pad();
    engine.frame(kFrame);
    pad._horizintalAxis->Value = 10;
    engine.frame(kFrame);
    // One frame takes off Friction times the frame time: 10 * (1 - 3 / 60) = 9.5.
    EXPECT_FLOAT_EQ(pad.horizontal(), 9.5f) << "Friction 3 at 60 frames a second";

    pad.PreserveInertia = false;
    Touch({900, 360}, true);
    Touch({920, 370});
    ASSERT_EQ(pad.horizontal(), 20);
    Lift();
    EXPECT_EQ(pad.horizontal(), 0);
    EXPECT_EQ(pad.vertical(), 0);
    EXPECT_FALSE(pad._isCurrentlyTweaking);
}

// 290 moves and the few extra touches take just under 5 s, so the resets at 2 s and 4 s fall
// inside the loop and the one at 6 s does not.
TEST_F(TouchControlsTest, ThePadResetsEveryTwoSecondsEvenDuringASwipe) {
    Touchpad& pad = Pad();
    const double enabledAt = engine.time().time;
    Touch({700, 360}, true);
    Touch({720, 360});
    std::vector<double> resets;
    for (int i = 0; i < 290; ++i) {
        // x grows and y alternates, so the finger never rests. Otherwise the zeroing of a resting
        // finger could pass for a reset.
        Touch({720.0f + i, 361.0f + (i % 2)});  // moving every frame
        if (!pad._isCurrentlyTweaking) {
            resets.push_back(engine.time().time - enabledAt);
            EXPECT_EQ(pad.horizontal(), 0);
            EXPECT_EQ(pad.vertical(), 0);
            // A reset ends the swipe, so the finger is lifted and put down again. Without a new
            // swipe the following passes would find the pad idle and count the same reset again.
            Lift();
            Touch({700, 360}, true);
            Touch({720, 360});
        }
    }
    ASSERT_EQ(resets.size(), 2u);
    EXPECT_NEAR(resets[0], 2, kFrame * 1.5);
    EXPECT_NEAR(resets[1], 4, kFrame * 1.5);

    // Switched off and on: one cycle from then on, not two.
    Lift();
    // The first cycle would next fire at 6 s, about 1 s from here. If it survived the switch, its
    // zeroing would come too early and make the count two.
    pad.setEnabled(false);
    pad.setEnabled(true);
    const double enabledAgain = engine.time().time;
    int zeroings = 0;
    for (int i = 0; i < 150; ++i) {
        // Set anew each frame: the fade only brings 1 down to 0.95, so a zero can come only from
        // the reset. 150 frames are 2.5 s, room for one reset at 2 s.
        pad._horizintalAxis->Value = 1;
        engine.frame(kFrame);
        if (pad.horizontal() == 0) {
            ++zeroings;
            EXPECT_NEAR(engine.time().time - enabledAgain, 2, kFrame * 1.5);
        }
    }
    EXPECT_EQ(zeroings, 1);
}

}  // namespace
