// The sandbox scenes played headless by the game runner from scenario files.
#include "game/GameRunner.h"

#include "sandbox/GravityContral.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string ScenarioPath(const char* name) {
    return std::string(BATTLEFALL_SOURCE_DIR) + "/tests/scenarios/" + name;
}

float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

TEST(SandboxTiltScenario, TiltsBothWaysClearsAndCapturesTheScreen) {
    RunOptions options;
    options.scenario = ScenarioPath("sandbox_tilt.json");
    GameRunner runner(options);
    const GameRunner::Result result = runner.run();
    ASSERT_EQ(result.status, kExitDone) << result.message;
    engine::Engine& e = *runner.engine();

    // Front-back at -0.5 turned the cube to -30 degrees about x; the clear stopped the
    // test there, so the last tilt changed nothing.
    engine::SceneObject* cube = e.findActive("Cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_NEAR(Signed(cube->euler().x), -30, 1e-3);
    EXPECT_NEAR(Signed(cube->euler().z), 0, 1e-3);
    auto* tilt = e.findComponent<GravityContral>();
    ASSERT_NE(tilt, nullptr);
    EXPECT_EQ(tilt->isleftright, 0);
    EXPECT_EQ(tilt->str, "");

    // The capture shows in its image, and the copier mirrors it with an opaque tint.
    auto* capture = e.findActive("Canvas/CaptureImage")->get<engine::Picture>();
    auto* copy = e.findActive("Canvas/CopyImage")->get<engine::Picture>();
    ASSERT_TRUE(capture->runtimeSprite);
    EXPECT_TRUE(copy->showsSameAs(*capture));
    EXPECT_EQ(copy->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(capture->runtimeSprite->texture()->width(), 240);
}

}  // namespace
