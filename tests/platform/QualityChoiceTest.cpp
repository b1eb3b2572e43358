// The picture quality chosen in the menu's settings panel: drawn from the next frame,
// kept in the preferences store, and read at the next start unless --quality says
// otherwise.
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Ui.h"
#include "game/GameRunner.h"
#include "platform/QualityChoice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class QualityChoiceTest : public ::testing::Test {
protected:
    QualityChoiceTest() : dir_(fs::temp_directory_path() / ("battlefall-quality-" + std::to_string(getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~QualityChoiceTest() override { fs::remove_all(dir_); }

    // Plays the menu with `prefs` seeded into the data folder all runs share, then
    // `steps`; the runner stays for the test to look at.
    GameRunner& Play(const std::string& prefs, const std::string& steps,
                     std::optional<engine::Quality> flag = std::nullopt) {
        const fs::path scenario = dir_ / "scenario.json";
        std::ofstream(scenario) << R"({"data_dir": ")" << (dir_ / "data").string() << R"(", "prefs": )" << prefs
                                << R"(, "steps": [{"wait_for": {"screen": "StartUI"}, "timeout": 30})" << steps << "]}";
        RunOptions options;
        options.scenario = scenario.string();
        options.quality = flag;
        logged_.clear();
        options.onEvent = [this](const engine::Json& e) {
            if (e.value("kind", "") == "log") logged_.push_back(e.value("text", ""));
        };
        runner_ = std::make_unique<GameRunner>(options);
        const GameRunner::Result result = runner_->run();
        EXPECT_EQ(result.status, kExitDone) << result.message;
        return *runner_;
    }
    static engine::Quality Drawn(GameRunner& r) { return r.engine()->service<engine::RenderSettings>().quality; }
    // True when the last run logged a line holding `part`.
    bool Logged(const std::string& part) const {
        for (const std::string& line : logged_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

private:
    fs::path dir_;
    std::unique_ptr<GameRunner> runner_;
    std::vector<std::string> logged_;
};

constexpr const char* kOpenSettings = R"(, {"click": "StartUI/Background/StartGame"},
    {"wait_for": {"screen": "MainUI"}, "timeout": 5}, {"click": "MainUI/Background/Setting"}, {"wait": 0.2})";

TEST_F(QualityChoiceTest, AClickDrawsAtItsLevelAtOnceShowsItChosenAndTheNextStartKeepsIt) {
    {
        GameRunner& r = Play(R"({"IsAgree": 1})", std::string(kOpenSettings) + R"(,
            {"click": "GameMainSet/start/Quality/low"}, {"wait": 0.1},
            {"call": {"object": "GameMainSet/start/Quality", "component": "QualityChoice", "method": "Choose",
                      "arg": "ultra"}})");
        EXPECT_EQ(Drawn(r), engine::Quality::Low);
        EXPECT_EQ(r.engine()->prefs().getString(engine::RenderSettings::kPreferenceKey), "low");
        EXPECT_TRUE(Logged("has no quality \"ultra\" (low, medium or high); the quality stays low"));
        for (const auto& [name, sprite] : {std::pair{"low", QualityChoice::CHOSEN_SPRITE},
                                           std::pair{"medium", QualityChoice::OTHER_SPRITE},
                                           std::pair{"high", QualityChoice::OTHER_SPRITE}}) {
            engine::SceneObject* button = r.engine()->findActive(std::string("GameMainSet/start/Quality/") + name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_EQ(button->get<engine::Picture>()->sprite.path, sprite) << name;
        }
    }
    // The next start draws at the stored level; the command line's overrides it.
    EXPECT_EQ(Drawn(Play("{}", "")), engine::Quality::Low);
    EXPECT_EQ(Drawn(Play("{}", "", engine::Quality::High)), engine::Quality::High);
    // The panel opened again shows the level drawn.
    GameRunner& again = Play("{}", kOpenSettings, engine::Quality::High);
    EXPECT_EQ(again.engine()->findActive("GameMainSet/start/Quality/high")->get<engine::Picture>()->sprite.path,
              QualityChoice::CHOSEN_SPRITE);
}

TEST_F(QualityChoiceTest, AStoredLevelThatIsNoneIsReportedAndMediumIsDrawn) {
    GameRunner& r = Play(R"({"IsAgree": 1, "RenderQuality": "ultra"})", "");
    EXPECT_EQ(Drawn(r), engine::Quality::Medium);
    EXPECT_TRUE(Logged("preferences: RenderQuality \"ultra\" is not low, medium or high; drawing at medium"));
}

}  // namespace
