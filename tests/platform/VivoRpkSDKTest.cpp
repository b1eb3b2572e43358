// The ads service: quick-game mode until its first frame, native mode after it; the
// placement-id rotation, the banner loop, the time gate and the way home.
#include "AdsTestSupport.h"
#include "engine/json/Json.h"

#include <string>
#include <vector>

namespace {

using namespace adstest;

// Drives the ads service through its two modes and checks it by its log lines, its rotation
// indices and the messages taken with TakeSent. A new service is in quick-game mode, and the first
// Frames call turns it native and starts the banner loop, so where a test places that call decides
// which mode it checks. Tests that need special ids or periods set them on the service before
// using it. VivoRpkSDK::platform is static and outlives a test, so the fixture puts it back.
const std::string kIdA = "0123456789abcdef0123456789abcdef";
const std::string kIdB = "fedcba9876543210fedcba9876543210";

class VivoRpkSDKTest : public AdsTest {
protected:
    void SetUp() override {
        BootOn(VIVO);
        MakeVivoManager();
    }
    // Done in the destructor, so the platform is restored even when an assertion ends a test
    // early.
    ~VivoRpkSDKTest() override { VivoRpkSDK::platform = VivoRpkSDK::vivoRpk; }

    // The log lines that start with `prefix`, and how many.
    size_t CountStartingWith(const std::string& prefix) const { return LinesStartingWith(prefix).size(); }
};

TEST_F(VivoRpkSDKTest, PlacementIdsComeFromTheBuildSettingsAndBadOnesAreLeftOut) {
    EXPECT_EQ(sdk->BannerIDS, std::vector<std::string>{"7e58762acef396d4f4db5a3bb7eeb98e"});
    EXPECT_EQ(sdk->NativeIDS, std::vector<std::string>{"a3bef9d124fd6ec311106e55cd489d60"});
    EXPECT_EQ(sdk->RewardVideoID, std::vector<std::string>{"359ba9ccad00f5aa41d9a42d970b8294"});

    // Only the second entry is kept: the first is in upper case, the third is a number and the
    // last has 33 characters. These three and the erased reward list make the four errors expected
    // below.
    engine->settings()["ad_placements"]["banner"] = {"0123456789ABCDEF0123456789ABCDEF", kIdA, 42, kIdB + "0"};
    engine->settings()["ad_placements"].erase("reward");
    // Cleared so that the errors counted are those of the second manager alone.
    engine->log().clearLines();
    MakeVivoManager();
    EXPECT_EQ(sdk->BannerIDS, std::vector<std::string>{kIdA});
    EXPECT_TRUE(sdk->RewardVideoID.empty());
    EXPECT_EQ(ErrorsMentioning("ad_placements"), 4u);
}

TEST_F(VivoRpkSDKTest, BeforeItsFirstFrameANativeAdOnlyLogsAndRotatesTheNativeIds) {
    sdk->NativeIDS = {kIdA, kIdB};
    sdk->showNativeAD();
    sdk->showNativeAD();
    sdk->rewardAddCoin(50);
    // The index ends at 1 after two calls, so the first call stays on the first id and the second
    // moves on; each leaves two of the four lines.
    EXPECT_EQ(LinesStartingWith("当前NativeID==="),
              (std::vector<std::string>{"当前NativeID===" + kIdA, "当前NativeID===" + kIdA, "当前NativeID===" + kIdA,
                                        "当前NativeID===" + kIdB}));
    EXPECT_EQ(Count("原生"), 2u);
    EXPECT_EQ(sdk->lastNativeIndex, 1);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(VivoRpkSDKTest, AfterItsFirstFrameRequestsReachTheAdmanagerOncePerCall) {
    Frames(1);
    EXPECT_TRUE(Logged("现在是ANDROID"));
    EXPECT_TRUE(sdk->isNative);
    EXPECT_FALSE(sdk->isMiniGame);

    sdk->showNativeAD();
    sdk->showNativeAD();
    // Two equal requests must give two messages; they are not merged. TakeSent also empties the
    // list, so the reward check below sees only its own 205.
    EXPECT_EQ(TakeSent(), (std::vector<int64_t>{210, 210}));
    EXPECT_EQ(Count("native 原生广告"), 2u);

    sdk->rewardAddCoin(50);
    EXPECT_EQ(TakeSent(), std::vector<int64_t>{205});
    Frames(2);
    EXPECT_EQ(Coins(), 50);
}

TEST_F(VivoRpkSDKTest, WithoutAnAdmanagerOrIdsRequestsAreReportedNotForwarded) {
    sdk->NativeIDS.clear();
    // Native mode has to be entered before the Admanager goes, as quick-game requests would not
    // need it.
    Frames(1);
    engine::SceneObject::destroyComponent(ads.get());
    Frames(1);
    engine->log().clearLines();
    sdk->showNativeAD();
    sdk->rewardAddCoin(30);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(ErrorsMentioning("NativeIDS is empty"), 1u);
    // One for each call: showNativeAD reports the empty id list and still goes on to report the
    // absent Admanager.
    EXPECT_EQ(ErrorsMentioning("no Admanager"), 2u);
}

TEST_F(VivoRpkSDKTest, TwoBannerIdsAreUsedInTurn) {
    sdk->BannerIDS = {kIdA, kIdB};
    std::vector<int> indices;
    // Three calls for two ids, so that the step back to the first is seen too.
    for (int i = 0; i < 3; ++i) {
        sdk->showBannerAd();
        indices.push_back(sdk->lastBannerIndex);
    }
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(LinesStartingWith("当前BannerID==="),
              (std::vector<std::string>{"当前BannerID===" + kIdA, "当前BannerID===" + kIdB, "当前BannerID===" + kIdA}));

    // An index the scene set out of range starts again at the first id.
    sdk->lastBannerIndex = 7;
    sdk->showBannerAd();
    EXPECT_EQ(sdk->lastBannerIndex, 0);
}

TEST_F(VivoRpkSDKTest, TheBannerLoopRunsEveryThirtySecondsInBothModes) {
    Frames(1);
    Seconds(95);
    EXPECT_EQ(Count("bannerL"), 4u);  // at 0, 30, 60 and 90 s
    EXPECT_EQ(Count("Invoke bannerL"), 4u);
    EXPECT_EQ(CountStartingWith("当前BannerID==="), 0u) << "native mode requests no banner";

    // Set by hand after the first frame, which would otherwise switch the service to native mode
    // again.
    sdk->isMiniGame = true;
    sdk->isNative = false;
    sdk->BannerIDS = {kIdA, kIdB};
    engine->log().clearLines();
    // Asked for by name meanwhile, the loop still runs once per period.
    sdk->callMethod("loopBanner");
    // The call by name gives one run and the 61 seconds two more. A second loop left running
    // beside it would add its own at 120 and 150 s, making five.
    Seconds(61);
    EXPECT_EQ(Count("bannerL"), 3u);
    EXPECT_EQ(LinesStartingWith("当前BannerID==="),
              (std::vector<std::string>{"当前BannerID===" + kIdA, "当前BannerID===" + kIdB, "当前BannerID===" + kIdA}));
}

TEST_F(VivoRpkSDKTest, ALoopPeriodThatIsNotPositiveIsReportedAndThirtySecondsAreUsed) {
    // Set before the first frame, where the loop starts. With 30 s used instead, 31 s hold the
    // runs at 0 and 30.
    sdk->LoopBannerTime = 0;
    Frames(1);
    Seconds(31);
    EXPECT_EQ(Count("bannerL"), 2u);
    EXPECT_EQ(ErrorsMentioning("LoopBannerTime"), 1u);
}

TEST_F(VivoRpkSDKTest, TheTimeGateIsOpenBeforeAndAfterTheLimitAndATypoDoesNotStopTheLoop) {
    // The limit is 11:00 UTC, which these eight hours turn into 19:00 local time.
    engine->clock().utcOffsetSeconds = 8 * 3600;
    engine->clock().unixSeconds = 1719486000 - 60;  // a minute before 2024-06-27 19:00 local
    EXPECT_TRUE(sdk->timeAD());
    engine->clock().unixSeconds = 1719486000 + 60;
    EXPECT_TRUE(sdk->timeAD());
    EXPECT_EQ(ErrorsMentioning("limitTime"), 0u);

    // The trailing word makes the limit unreadable. The gate stays open, and the loop below still
    // runs at 0, 30 and 60 s.
    sdk->limitTime = "2024-06-27 19:00:00 tomorrow";
    EXPECT_TRUE(sdk->timeAD());
    EXPECT_TRUE(sdk->timeAD());
    EXPECT_EQ(ErrorsMentioning("limitTime"), 1u) << "reported once";

    Frames(1);
    Seconds(61);
    EXPECT_EQ(Count("bannerL"), 3u);
}

TEST_F(VivoRpkSDKTest, TheNextRewardedVideoIsPreparedOnlyInQuickGameMode) {
    sdk->RewardVideoID = {kIdA, kIdB};
    sdk->createVideoAD();
    EXPECT_EQ(sdk->lastRewardIndex, 0);
    EXPECT_EQ(Count("加载视频广告"), 1u);

    VivoRpkSDK::platform = VivoRpkSDK::oppoRpk;
    sdk->createVideoAD();
    EXPECT_EQ(sdk->lastRewardIndex, 1);
    EXPECT_EQ(Count("加载视频广告"), 1u) << "logged for the VIVO quick-game platform only";

    Frames(1);
    sdk->createVideoAD();
    // In native mode the index stays put; one more step would have wrapped it from 1 to 0.
    EXPECT_EQ(sdk->lastRewardIndex, 1);
}

TEST_F(VivoRpkSDKTest, GoHomeRestoresTheTimeScaleThenUnloadsTheScene) {
    engine->keepAcrossLoads(sdk->object());  // so that the ads service is not in the scene it unloads
    engine::Scene& extra = engine->createScene("Extra");
    extra.createObject("thing");
    engine->setTimeScale(0);
    sdk->goHome("Extra");
    EXPECT_EQ(engine->time().timeScale, 1);
    // The time scale is back as soon as goHome returns, but the unloading is checked only after a
    // frame.
    Frames(1);
    for (engine::Scene* s : engine->loadedScenes()) EXPECT_NE(s->name(), "Extra");
    EXPECT_TRUE(sdk);
}

}  // namespace
