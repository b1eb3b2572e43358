// The coins balance and the ad component: rewarded videos that pay on success on
// every channel that has one, native ads and the more-games page per channel.
#include "AdsTestSupport.h"

#include "platform/Coins.h"

#include <climits>
#include <optional>

namespace {

using namespace adstest;

// Starts every test on one channel with the ad component in place. Tests for other channels change
// PlatformMessage::mChannel directly, which works because the component looks at the channel when
// it is called.
class AdmanagerTest : public AdsTest {
protected:
    void SetUp() override {
        BootOn(VIVO);
        MakeVivoManager();
    }
};

// Only code 1 pays: the balance goes from 120 to 150, while 0 and also 2 leave it alone. On a
// channel without a video no request goes out, so the prepared code 1 has nothing to answer and no
// coins are added.
TEST_F(AdmanagerTest, ARewardedVideoPaysItsCoinsOnlyWhenTheChannelAnswersOne) {
    struct Case {
        int channel;
        int64_t message;  // 0: no video on this channel
        int code;
        int coins;
    };
    const Case cases[] = {
        {VIVO, 205, 1, 150},   {VIVO, 205, 0, 120},   {OPPO, 105, 1, 150},   {OPPO, 105, 0, 120},
        {HUAWEI, 305, 1, 150}, {HUAWEI, 305, 0, 120}, {XiaoMi, 505, 1, 150}, {XiaoMi, 505, 2, 120},
        {Ohayoo, 0, 1, 120},   {0, 0, 1, 120},        {7, 0, 1, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << ", code " << c.code);
        PlatformMessage::mChannel = c.channel;
        // Set anew for each row, since a payment from the row before would otherwise be counted
        // in.
        engine->prefs().setInt("Coins", 120);
        device->answers[c.message] = {c.code};

        ads->watchvide(30);
        EXPECT_TRUE(Logged("观看视频"));
        EXPECT_EQ(TakeSent(), c.message ? std::vector<int64_t>{c.message} : std::vector<int64_t>{});
        EXPECT_EQ(Coins(), 120) << "nothing is paid before the answer";
        Frames(2);
        EXPECT_EQ(Coins(), c.coins);
    }
}

// The player may leave the scene while the video runs. The payment must therefore not need the
// component that made the request, only what was remembered with it.
TEST_F(AdmanagerTest, AVideoWatchedToTheEndPaysAlsoWhenTheAdsObjectHasGone) {
    device->defaultCode = std::nullopt;  // the answer comes when the test sends it
    engine->prefs().setInt("Coins", 120);
    ads->watchvide(30);
    ads->object().destroy();
    // Destroying takes effect in a frame; the check after it makes sure that the object is really
    // gone before the answer arrives.
    Frames(1);
    ASSERT_FALSE(ads);

    device->Answer(205, 1);
    Frames(1);
    EXPECT_EQ(Coins(), 150);
}

// An answer of 0 does not use up the request, so the first 1 still pays and brings 120 to 150. The
// second 1 in the same frame and the third in a later one are ignored and logged, which makes two
// log lines.
TEST_F(AdmanagerTest, ARewardedVideoPaysAtMostOncePerRequest) {
    device->defaultCode = std::nullopt;
    engine->prefs().setInt("Coins", 120);
    ads->watchvide(30);
    device->Answer(205, 0);  // closed early, then watched after all: one payment
    device->Answer(205, 1);
    device->Answer(205, 1);
    Frames(1);
    device->Answer(205, 1);
    Frames(1);
    EXPECT_EQ(Coins(), 150);
    EXPECT_EQ(Count("VIVO: another answer 1 to the rewarded video that already paid; ignored"), 2u);

    // The limit is per request and not per session, so this one brings 150 to 180.
    ads->watchvide(30);  // a new request pays again
    device->Answer(205, 1);
    Frames(1);
    EXPECT_EQ(Coins(), 180);
}

// A missing balance counts as 0. A negative amount is refused in both methods with one error each,
// and watchvide refuses it before any video is requested.
TEST_F(AdmanagerTest, VideoRewardAddsAtOnceAndARewardIsNeverNegative) {
    ASSERT_FALSE(engine->prefs().hasKey("Coins"));
    ads->videoReward(5);
    EXPECT_EQ(Coins(), 5);

    ads->videoReward(-5);
    ads->watchvide(-30);
    EXPECT_EQ(Coins(), 5);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(ErrorsMentioning("cannot be negative"), 2u);
}

// The key is taken from the component's field, so the reward must reach "Gems" and must not even
// create "Coins".
TEST_F(AdmanagerTest, TheRewardGoesToTheBalanceNamedByPlayerCoins) {
    ads->Player_Coins = "Gems";
    ads->watchvide(30);
    Frames(2);
    EXPECT_EQ(engine->prefs().getInt("Gems"), 30);
    EXPECT_FALSE(engine->prefs().hasKey("Coins"));
}

// The message numbers do not follow one pattern: one channel uses 210 where the others end in 04.
// Channels without a native ad send nothing.
TEST_F(AdmanagerTest, ANativeAdIsTheChannelsOwnRequestAndOppoSkipsItUnderTop) {
    struct Case {
        int channel;
        bool top;
        std::vector<int64_t> sent;
    };
    const Case cases[] = {
        {OPPO, false, {104}}, {OPPO, true, {}},   {VIVO, false, {210}}, {HUAWEI, false, {304}},
        {XiaoMi, false, {504}}, {Ohayoo, false, {}}, {0, false, {}},
    };
    engine::SceneObject* topObject = engine->activeScene()->createObject("top");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << (c.top ? " with top" : ""));
        PlatformMessage::mChannel = c.channel;
        // Rows without the object need an empty handle, or the one set by an earlier row would
        // stay.
        ads->top = c.top ? topObject->handle() : engine::Handle<engine::SceneObject>();
        ads->showNativeAD();
        EXPECT_EQ(TakeSent(), c.sent);
    }
}

TEST_F(AdmanagerTest, MoreGamesAndItsButtonAreOppoOnly) {
    for (int channel : {OPPO, VIVO, HUAWEI, Ohayoo, XiaoMi, 0}) {
        SCOPED_TRACE(testing::Message() << "channel " << channel);
        PlatformMessage::mChannel = channel;
        ads->moregame();
        EXPECT_EQ(TakeSent(), channel == OPPO ? std::vector<int64_t>{112} : std::vector<int64_t>{});

        // The button's visibility is settled in the manager's first frames, so each channel gets a
        // new manager. The button has to be assigned before the frame below runs.
        engine::SceneObject& manager = MakeVivoManager();
        engine::SceneObject* more = engine->activeScene()->createObject("moreBtn");
        ads->moreBtn = more->handle();
        Frames(1);
        EXPECT_EQ(more->activeSelf(), channel == OPPO);
        manager.destroy();
    }
}

// Needs no ad component, because AddToBalance works on the engine's stored values alone.
class CoinsTest : public AdsTest {};

// A sum outside the range of int stops at the bound and logs a warning instead of wrapping round.
// INT_MAX - 10 plus 10 lands exactly on the bound and is no overflow, while plus 30 is cut off and
// warned about. Unlike a video reward, the amount may be negative here, and so may the balance.
TEST_F(CoinsTest, AnAdditionStopsAtTheBoundOfThe32BitRange) {
    struct Case {
        std::optional<int> before;
        int amount;
        int after;
        bool warned;
    };
    const Case cases[] = {
        {std::nullopt, 7, 7, false},   {100, -130, -30, false},          {INT_MAX - 10, 10, INT_MAX, false},
        {INT_MAX - 10, 30, INT_MAX, true}, {INT_MIN + 5, -30, INT_MIN, true}, {INT_MAX, INT_MAX, INT_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.before ? std::to_string(*c.before) : "absent") << " + " << c.amount);
        engine->prefs().deleteAll();
        if (c.before) engine->prefs().setInt("Coins", *c.before);
        // The warnings are counted per row, so those of earlier rows have to go first.
        engine->log().clearLines();
        EXPECT_EQ(AddToBalance(*engine, "Coins", c.amount), c.after);
        EXPECT_EQ(engine->prefs().getInt("Coins"), c.after);
        EXPECT_EQ(engine->log().count(engine::LogLevel::Warning), c.warned ? 1u : 0u);
    }
}

}  // namespace
