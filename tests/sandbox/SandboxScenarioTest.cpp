// The sandbox scenes played headless by the game runner from scenario files.
#include "game/GameRunner.h"

#include "sandbox/GravityContral.h"
#include "tests/sandbox/SandboxTestSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string ScenarioPath(const char* name) {
    return std::string(BATTLEFALL_SOURCE_DIR) + "/tests/scenarios/" + name;
}

using sandboxtest::SignedDegrees;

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
    EXPECT_NEAR(SignedDegrees(cube->euler().x), -30, 1e-3);
    EXPECT_NEAR(SignedDegrees(cube->euler().z), 0, 1e-3);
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

// The objects of a dump whose path is `name` (roots of the scene).
std::vector<engine::Json> Named(const engine::Json& dump, const std::string& name) {
    std::vector<engine::Json> out;
    for (const engine::Json& o : dump["objects"])
        if (o["path"] == name) out.push_back(o);
    return out;
}

TEST(SandboxDrawScenario, DrawsWithBothComponentsDropsBodiesClearsAndMovesOn) {
    RunOptions options;
    options.scenario = ScenarioPath("sandbox_draw.json");
    engine::Json drawn, drawn2;
    options.onEvent = [&](const engine::Json& e) {
        if (e.value("kind", "") != "dump") return;
        (e.value("label", "") == "drawn" ? drawn : drawn2) = e;
    };
    GameRunner runner(options);
    const GameRunner::Result result = runner.run();
    ASSERT_EQ(result.status, kExitDone) << result.message;
    ASSERT_TRUE(drawn.contains("objects") && drawn2.contains("objects"));

    // Two strokes of segments; balls and boxes dropped meanwhile (one every 3 s).
    EXPECT_EQ(Named(drawn, "Line").size(), 2u);
    EXPECT_GE(Named(drawn, "Ball").size() + Named(drawn, "Box").size(), 2u);
    // The clear took the segment lines; the stroke of the other component is one line.
    const auto lines = Named(drawn2, "Line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(std::find(lines[0]["components"].begin(), lines[0]["components"].end(), "EdgeShape2D"),
              lines[0]["components"].end());
    EXPECT_EQ(runner.engine()->activeScene()->name(), "SandboxTilt");
}

}  // namespace
