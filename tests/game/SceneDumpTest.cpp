// The dump's view of a model: its asset on its object, and its animator's state with
// the clip it plays and the seconds it has played.
#include "game/GameClasses.h"
#include "game/SceneDump.h"
#include "tests/support/ModelFixtures.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Builds a tiny game folder with one model and one looping state, runs it for half a second and
// reads the dump.
TEST(SceneDump, ShowsAModelsAssetAndItsAnimatorsClipAndTime) {
    // mkdtemp writes the unique name over the six X's, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "dumptest-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(pattern.data());
    std::filesystem::create_directories(dir / "models");
    // These streams are temporaries: each closes at the end of its statement, so the files are
    // complete before the engine reads them.
    std::ofstream(dir / "models/bar.glb", std::ios::binary) << testsupport::TwoBoneBar().bytes();
    std::ofstream(dir / "bar.json") << R"({"states": [{"name": "Bending", "clip": "Bend", "loop": true}]})";
    std::ofstream(dir / "build.json") << R"({"scenes": ["s.json"]})";
    std::ofstream(dir / "s.json") << R"({"objects": [{"name": "Soldier", "components": [
        {"class": "Model", "asset": "models/bar.glb"}, {"class": "Animator", "controller": "bar.json"}]}]})";
    {
        // Lives in its own block so that it is destroyed before the folder is removed.
        engine::Engine e(dir);
        e.log().setStderr(false);
        // Comes before the scene loads, whose components are given by class name.
        RegisterGameClasses(e.classes());
        e.setBuildList({"s.json"});
        ASSERT_NE(e.loadSceneNow(0), nullptr);
        // 25 frames of 0.02 s make the 0.5 s expected below; the tolerance absorbs rounding in the
        // sum.
        for (int i = 0; i < 25; ++i) e.frame(0.02);
        const engine::Json objects = DumpObjects(e);
        ASSERT_FALSE(objects.empty());
        const engine::Json& soldier = objects[0];
        EXPECT_EQ(soldier["path"], "Soldier");
        EXPECT_EQ(soldier["model"], "models/bar.glb");
        EXPECT_EQ(soldier["animator"]["state"], "Bending");
        EXPECT_EQ(soldier["animator"]["clip"], "Bend");
        EXPECT_NEAR(soldier["animator"]["time"].get<double>(), 0.5, 1e-3);
        bool tip = false;
        // Searches the whole dump, so the order of the model's nodes does not matter.
        for (const auto& o : objects) tip = tip || o["path"] == "Soldier/Armature/Root/Tip";
        EXPECT_TRUE(tip) << "the model's nodes are objects of the dump";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
