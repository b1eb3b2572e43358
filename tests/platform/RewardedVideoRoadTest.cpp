// The whole game on the simulated device: from the start-up scene through the menu
// into the match, where one rewarded video worth 30 coins is asked for. The trace
// shows the request going out, the device's answer coming in, and the balance.
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "game/GameRunner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A scripted scenario is played once per channel and outcome, and the order of its events is
// checked along with the final balance. Play gathers the events into a Road, and Find searches
// them forwards. Each search begins at the index an earlier one returned, so the test proves
// sequence and not just presence: match scene, request, answer, payment.
const std::string kScenarios = std::string(BATTLEFALL_SOURCE_DIR) + "/tests/scenarios/";

struct Road {
    std::vector<engine::Json> trace;
    int coins = 0;
    GameRunner::Result result;
};

Road Play(const std::string& channel, bool refused) {
    Road road;
    RunOptions options;
    options.scenario = kScenarios + "rewarded_video.json";
    options.channel = channel;
    if (refused) options.device = kScenarios + "video_refused_device.json";
    // The callback writes into road by reference, so road is declared before the runner and
    // outlives it.
    options.onEvent = [&road](const engine::Json& e) { road.trace.push_back(e); };
    GameRunner runner(options);
    road.result = runner.run();
    // The balance is read from the engine's preferences, which needs the runner to be still alive
    // here.
    road.coins = runner.engine()->prefs().getInt("Coins");
    return road;
}

// Index of the first event at or after `from` that `match` accepts, or nullopt.
template <class F>
std::optional<size_t> Find(const std::vector<engine::Json>& trace, size_t from, F match) {
    for (size_t i = from; i < trace.size(); ++i)
        if (match(trace[i])) return i;
    return std::nullopt;
}

// An event without a kind yields the empty text and so matches none of the kinds asked for.
bool IsKind(const engine::Json& e, const char* kind) { return e.value("kind", "") == kind; }

TEST(RewardedVideoRoadTest, OneVideoInTheMatchPaysThirtyCoinsOnEachChannelThatHasOne) {
    struct Case {
        const char* channel;
        int message;  // 0: the channel has no rewarded video
        bool refused;
        int coins;
    };
    // The balance without a payment is 120, so a paid video ends at 120 + 30 = 150 and a refused
    // one stays at 120.
    const Case cases[] = {
        {"vivo", 205, false, 150}, {"vivo", 205, true, 120},   {"oppo", 105, false, 150}, {"oppo", 105, true, 120},
        {"huawei", 305, false, 150}, {"xiaomi", 505, false, 150}, {"xiaomi", 505, true, 120}, {"ohayoo", 0, false, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << (c.refused ? ", the video refused" : ""));
        const Road road = Play(c.channel, c.refused);
        ASSERT_EQ(road.result.status, kExitDone) << road.result.message;
        const auto& t = road.trace;

        const auto match = Find(t, 0, [](const engine::Json& e) {
            return IsKind(e, "scene") && e.value("op", "") == "active" && e.value("name", "") == "match";
        });
        ASSERT_TRUE(match) << "the match scene never became active";
        // The search begins at the match scene, so a request made earlier does not count. The last
        // two digits identify the request on whichever channel: 205 % 100 and 505 % 100 are both
        // 5. That also lets the channel without a video be checked for any such request.
        const auto video = Find(t, *match, [](const engine::Json& e) {
            return IsKind(e, "native-out") && e.value("id", 0) % 100 == 5;
        });
        EXPECT_EQ(road.coins, c.coins);
        if (!c.message) {
            EXPECT_FALSE(video) << "no rewarded video goes out";
            continue;
        }
        ASSERT_TRUE(video);
        EXPECT_EQ(t[*video]["id"], c.message);

        const engine::Json answer = {{"iMsgId", c.message}, {"iPararm1", c.refused ? 0 : 1}};
        // The texts are compared as parsed JSON, so spacing and member order do not matter.
        // Parsing runs without exceptions, and a text that is not JSON simply does not equal the
        // answer.
        const auto in = Find(t, *video, [&](const engine::Json& e) {
            return IsKind(e, "native-in") && engine::Json::parse(e.value("text", "null"), nullptr, false) == answer;
        });
        ASSERT_TRUE(in) << "the answer never came in";
        // This starts from the request and not from the answer, so a payment made too early is
        // still found and then fails the index comparison below.
        const auto paid = Find(t, *video, [](const engine::Json& e) {
            return IsKind(e, "pref") && e.value("key", "") == "Coins";
        });
        if (c.refused) {
            // A refusal must not write the balance at all, not even with its old value.
            EXPECT_FALSE(paid);
        } else {
            ASSERT_TRUE(paid);
            EXPECT_GT(*paid, *in);
            EXPECT_EQ(t[*paid]["value"], 150);
        }
    }
}

}  // namespace
