// The mobile input layer and the hooks of the input controller.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "framework/Hooks.h"
#include "framework/InputBinding.h"
#include "framework/MobileInput.h"

#include <gtest/gtest.h>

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

}  // namespace
