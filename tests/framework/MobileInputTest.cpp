// The mobile input layer and the hooks of the input controller.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "framework/Hooks.h"
#include "framework/InputBinding.h"
#include "framework/MobileInput.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MobileInputTest, ASimulatedPressIsLoggedAndDownForOneFrame) {
    engine::Engine engine;
    engine.log().setStderr(false);
    InputBinding close{"Space", "Triggers", "Triggers"};
    MobileInput::SimulateButtonDown(engine, "Triggers");
    EXPECT_TRUE(engine.log().contains("Triggers"));
    std::vector<bool> down;
    for (int i = 0; i < 3; ++i) {
        engine.frame(1.0 / 60);
        down.push_back(close.GetButtonDown(engine));
    }
    EXPECT_EQ(down, (std::vector<bool>{true, false, false}));
}

TEST(MobileInputTest, HooksAddedTwiceUnderOneKeyRunOnceAndMayUnhookWhileFiring) {
    Hooks hooks;
    int a = 0, b = 0;
    int keyA = 0, keyB = 0;
    hooks.Add(&keyA, [&] { ++a; });
    hooks.Add(&keyA, [&] { ++a; });
    hooks.Add(&keyB, [&] {
        ++b;
        hooks.Remove(&keyB);
    });
    hooks.Fire();
    hooks.Fire();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(hooks.size(), 1u);
}

// What the camera reads in each frame: the look axes as the frame's calls see them.
// It hides `hide` in its fourth frame, as the game hides a HUD in the middle of a frame.
class LookProbe : public engine::Component {
public:
    std::vector<engine::Vec2> seen;
    engine::SceneObject* hide = nullptr;

protected:
    void onFrame() override {
        seen.push_back({engine().input().axis("Mouse X"), engine().input().axis("Mouse Y")});
        if (seen.size() == 4 && hide) hide->setActive(false);
    }
};

TEST(MobileInputTest, ASwipeOnTheLookAreaTurnsTheCameraAxesForTheFramesItMoves) {
    engine::Engine engine;
    engine.log().setStderr(false);
    engine::Scene& scene = engine.createScene("hud");
    engine::SceneObject* canvas = scene.createObject("Canvas");
    canvas->add<engine::Canvas>();
    engine::SceneObject* pad = scene.createObject("LookPad", canvas);
    auto* rect = pad->add<engine::UiRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    pad->add<engine::Picture>()->color = {1, 1, 1, 0};
    pad->add<VirtualLookArea>()->sensitivity = 0.5f;
    auto* probe = scene.createObject("Camera")->add<LookProbe>();
    probe->hide = pad;
    const double dt = 1.0 / 60;

    engine.input().feedTouchDown(0, {100, 100});
    engine.frame(dt);
    engine.input().feedTouchMove(0, {120, 90});  // right and down
    engine.frame(dt);
    engine.frame(dt);  // the finger rests
    engine.input().feedTouchMove(0, {124, 96});
    engine.frame(dt);  // the pad is hidden in this frame, after its drag
    engine.frame(dt);

    ASSERT_EQ(probe->seen.size(), 5u);
    EXPECT_EQ(probe->seen[0], engine::Vec2(0));
    EXPECT_EQ(probe->seen[1], engine::Vec2(10, -5));
    EXPECT_EQ(probe->seen[2], engine::Vec2(0)) << "a resting finger turns nothing";
    EXPECT_EQ(probe->seen[3], engine::Vec2(2, 3));
    EXPECT_EQ(probe->seen[4], engine::Vec2(0)) << "hidden in the middle of a swipe, nothing stays turned";
}

}  // namespace
