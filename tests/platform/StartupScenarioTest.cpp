// The whole start-up through the game runner: for each device file a fresh start
// from build index 0 to build index 1, with the agreement accepted by a click; and
// the same through the boot consent screen.
#include "game/GameRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Scenario files are played from start to menu, and the stream of events is reduced to short
// lists. The lists are compared whole, so an extra, missing or reordered request, scene, click or
// preference write fails a test. Play fills a PlayedRun from the runner's callback while the game
// runs. The two times start at -1, meaning not seen, and their difference gives the wait before
// the menu.
struct PlayedRun {
    GameRunner::Result result;
    std::vector<int64_t> requests;
    std::vector<int> scenes;           // build indices made active, in order
    std::vector<std::string> clicks;   // "path: hit"
    std::vector<std::string> prefs;    // "key=value"
    double gameCentreAnswer = -1;      // time of the game centre's answer
    double menuLoad = -1;              // time the load of build index 1 began
};

PlayedRun Play(const std::string& scenario) {
    PlayedRun run;
    RunOptions options;
    options.scenario = std::string(BATTLEFALL_SOURCE_DIR) + "/tests/scenarios/" + scenario;
    options.onEvent = [&](const engine::Json& e) {
        const std::string kind = e.value("kind", "");
        const double time = e.value("time", -1.0);
        if (kind == "native-out") run.requests.push_back(e["id"].get<int64_t>());
        // Only the first game-centre answer is kept; once the time is set, later ones are passed
        // over.
        if (kind == "native-in" && run.gameCentreAnswer < 0) {
            // A text that is not JSON gives a value that is no object, so it is skipped without an
            // exception. Ids such as 102 and 302 both leave 2, which makes the check independent
            // of the channel.
            const engine::Json answer = engine::Json::parse(e.value("text", ""), nullptr, false);
            if (answer.is_object() && answer.value("iMsgId", 0) % 100 == 2) run.gameCentreAnswer = time;
        }
        // A scene event whose index is not a whole number is left out of the list.
        if (kind == "scene" && e.value("op", "") == "active" && e["index"].is_number_integer())
            run.scenes.push_back(e["index"].get<int>());
        if (kind == "scene" && e.value("op", "") == "load" && e["index"] == 1) run.menuLoad = time;
        // The hit is written as JSON, so the expected ": true" also proves that the click landed
        // on the button and was not just attempted.
        if (kind == "click") run.clicks.push_back(e.value("path", "") + ": " + e["hit"].dump());
        if (kind == "pref") run.prefs.push_back(e.value("key", "") + "=" + e["value"].dump());
    };
    GameRunner runner(options);
    run.result = runner.run();
    return run;
}

TEST(StartupScenario, EachChannelStartsFreshAcceptsTheAgreementAndArrivesInTheMenu) {
    struct Case {
        const char* file;
        std::vector<int64_t> requests;
        bool waitsAfterGameCentre;
    };
    // Huawei differs from the others: its game centre comes second and login steps follow, so the
    // three-second wait is not checked there.
    const Case cases[] = {
        {"startup_oppo.json", {101, 106, 102}, true},
        {"startup_vivo.json", {201, 206, 202}, true},
        {"startup_huawei.json", {301, 302, 307, 306}, false},
        {"startup_ohayoo.json", {401, 402}, true},
        {"startup_xiaomi.json", {501, 502}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const PlayedRun run = Play(c.file);
        ASSERT_EQ(run.result.status, kExitDone) << run.result.message;
        EXPECT_EQ(run.clicks, std::vector<std::string>{"pag_Protocol/pag_btn/btn_ok: true"});
        // Accepting the agreement is the only preference write in the whole start-up.
        EXPECT_EQ(run.prefs, std::vector<std::string>{"IsAgree=1"});
        EXPECT_EQ(run.requests, c.requests);
        EXPECT_EQ(run.scenes, (std::vector<int>{0, 1}));
        // Without this check a missing answer would leave -1 in the subtraction below and distort
        // the wait.
        ASSERT_GE(run.gameCentreAnswer, 0);
        if (c.waitsAfterGameCentre) {
            // The small tolerance absorbs rounding in the difference of two floating-point times.
            EXPECT_GE(run.menuLoad - run.gameCentreAnswer, 3 - 1e-6);
            EXPECT_LT(run.menuLoad - run.gameCentreAnswer, 3.1);
        }
    }
}

TEST(StartupScenario, TheConsentScreenAsksOnceAndGoesToTheMenu) {
    const PlayedRun run = Play("startup_consent.json");
    ASSERT_EQ(run.result.status, kExitDone) << run.result.message;
    EXPECT_EQ(run.clicks, std::vector<std::string>{"StartAllPanel/YS/ysok: true"});
    EXPECT_EQ(run.prefs, std::vector<std::string>{"pelto=1"});
    // On this route the player reaches the menu without a single request to the device.
    EXPECT_TRUE(run.requests.empty());
    EXPECT_EQ(run.scenes, (std::vector<int>{0, 1}));
}

}  // namespace
