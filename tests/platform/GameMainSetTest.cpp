// The settings panel: its channel texts, the test functions of each channel, which
// test buttons work where, the rewarded-video counter and the pages.
#include "AdsTestSupport.h"

#include "app/MainUI.h"
#include "app/UIManager.h"
#include "platform/Coins.h"
#include "platform/GameEntry.h"
#include "platform/SceneComponent.h"
#include "platform/GameMainSet.h"
#include "platform/UIComponent.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace adstest;

// Puts the settings panel on different channels and server types and checks its texts, usable
// buttons, pages, video counter and sent messages. MakePanel builds a panel by hand and runs its
// first frame, in which the panel adapts to PlatformMessage's static values, so a test sets those
// before calling it. Requests end up in the recording device, and TakeSent reads and empties that
// record. Answers scripted on the device reach the panel within two frames and move the video
// counter. The last test goes through the menu scene instead of a hand-made panel.
class GameMainSetTest : public AdsTest {
protected:
    // VIVO is the starting channel; tests that need another one overwrite
    // PlatformMessage::mChannel themselves.
    void SetUp() override { BootOn(VIVO); }

    // A panel laid out as the menu has it, made on the channel in force; its first
    // frame has run.
    GameMainSet& MakePanel() {
        engine::Scene& s = *engine->activeScene();
        engine::SceneObject* root = s.createObject("GameMainSet");
        engine::SceneObject* start = s.createObject("start", root);
        engine::SceneObject* test = s.createObject("test", root);
        // The test page starts hidden, so finding it active later shows that something opened it.
        test->setActive(false);
        auto label = [&](const char* name, engine::SceneObject* parent, const char* text) {
            auto* t = s.createObject(name, parent)->add<engine::TextLabel>();
            t->text = text;
            return t->handle<engine::TextLabel>();
        };
        auto button = [&](const std::string& name, engine::SceneObject* parent) {
            return s.createObject(name, parent)->add<engine::Button>()->handle<engine::Button>();
        };
        GameMainSet* p = root->add<GameMainSet>();
        p->start = start->handle();
        p->test = test->handle();
        p->channel = label("channel", start, "渠道");
        // The text holds a placeholder that the panel replaces with the contact number. The label
        // hangs under a parent of its own, so the line can also be hidden through that parent; the
        // check of it therefore uses activeInTree.
        p->emil = label("emil", s.createObject("contact", start), "客服QQ:@Pararm1");
        engine::SceneObject* cube = s.createObject("cube", start);
        // One unit away from the origin, so that circling the origin changes its position.
        cube->setPosition({1, 0, 0});
        p->cube = cube->handle();
        p->btn_more = button("btn_more", start);
        p->btn_yszc = button("btn_yszc", start);
        p->btn_start = button("btn_start", start);
        p->btn_sandbox = button("btn_sandbox", start);
        p->video = label("video", test, "视频奖励数:0");
        // The list counts from 0 and the functions from 1: btns[2] is SDK3.
        for (int i = 0; i < GameMainSet::TEST_FUNCTIONS; ++i) p->btns.push_back(button("SDK" + std::to_string(i + 1), test));
        Frames(1);
        // Lines logged while the panel started are dropped, so a test counts just those that come
        // after.
        engine->log().clearLines();
        return *p;
    }

    // Returns positions in btns, counted from 0, so 4 stands for SDK5.
    static std::set<size_t> NotInteractable(const GameMainSet& panel) {
        std::set<size_t> off;
        for (size_t i = 0; i < panel.btns.size(); ++i)
            if (!panel.btns[i]->interactable) off.insert(i);
        return off;
    }
};

TEST_F(GameMainSetTest, EachTestFunctionSendsItsChannelsRequest) {
    // Message numbers of SDK1 to SDK11; 0: nothing is sent.
    const std::map<int, std::vector<int64_t>> expected = {
        {OPPO, {106, 104, 105, 108, 0, 103, 111, 109, 110, 109, 110}},
        {VIVO, {206, 204, 205, 208, 0, 203, 211, 109, 110, 0, 110}},
        {HUAWEI, {306, 304, 305, 308, 0, 303, 0, 109, 110, 0, 110}},
        {Ohayoo, {406, 404, 405, 0, 0, 403, 0, 109, 110, 0, 110}},
        {XiaoMi, {506, 508, 505, 504, 0, 503, 0, 109, 110, 509, 110}},
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& [channel, messages] : expected) {
        PlatformMessage::mChannel = channel;
        GameMainSet& panel = MakePanel();
        for (int id = 1; id <= GameMainSet::TEST_FUNCTIONS; ++id) {
            SCOPED_TRACE(testing::Message() << "channel " << channel << ", SDK" << id);
            // Called directly and not through a button, so functions whose buttons are switched
            // off on this channel are tried too.
            panel.OnClickBtns(id);
            // Function numbers start at 1 and the list at 0: for VIVO, SDK3 reads index 2, which
            // is 205.
            const int64_t m = messages[static_cast<size_t>(id - 1)];
            EXPECT_EQ(TakeSent(), m ? std::vector<int64_t>{m} : std::vector<int64_t>{});
        }
        // The old panel goes before the next one is made, with a frame for the removal to take
        // effect.
        panel.object().destroy();
        Frames(1);
    }
}

TEST_F(GameMainSetTest, TheButtonsOfFunctionsTheChannelLacksCannotBePressed) {
    // Position 4 is off on all five channels: it belongs to SDK5, which sends nothing on them
    // according to the table in the test above.
    const std::map<int, std::set<size_t>> off = {
        {OPPO, {4, 7, 8}}, {VIVO, {4, 9, 10}}, {HUAWEI, {4, 6, 7, 8, 9, 10}}, {Ohayoo, {4}}, {XiaoMi, {4}},
    };
    for (const auto& [channel, positions] : off) {
        SCOPED_TRACE(testing::Message() << "channel " << channel);
        PlatformMessage::mChannel = channel;
        GameMainSet& panel = MakePanel();
        EXPECT_EQ(NotInteractable(panel), positions);
        // The button at position 2 runs SDK3, the channel's rewarded video.
        panel.OnClickBtnStart();
        panel.btns[2]->press();
        // The channel's number gives the hundreds: for HUAWEI, 100 * 3 + 5 is 305.
        EXPECT_EQ(TakeSent(), std::vector<int64_t>{100 * channel + 5});
        panel.object().destroy();
        Frames(1);
    }
}

TEST_F(GameMainSetTest, OnADevServerNoChannelButtonWorksAndPrivacyAndMoreGamesAreHidden) {
    PlatformMessage::mChannel = OPPO;
    // The server type has to be in place before MakePanel, because the panel decides at start-up
    // what to hide and what to bind.
    PlatformMessage::mServertype = PlatformMessage::SERVER_DEV;
    GameMainSet& panel = MakePanel();
    EXPECT_EQ(NotInteractable(panel).size(), panel.btns.size());
    EXPECT_FALSE(panel.btn_yszc->object().activeSelf());
    EXPECT_FALSE(panel.btn_more->object().activeSelf());
    // Firing onClick directly goes past the interactable flag, so silence here means that nothing
    // sending a message is attached, not just that a press was refused.
    for (auto& b : panel.btns) b->onClick.fire();
    EXPECT_TRUE(TakeSent().empty()) << "no test function is bound";

    // The start button depends on no channel function and still opens the test page.
    panel.btn_start->press();
    EXPECT_TRUE(panel.test->activeSelf());
}

TEST_F(GameMainSetTest, OnlyADevServerOffersTheSandbox) {
    for (const char* server : {PlatformMessage::SERVER_PUBLIC, PlatformMessage::SERVER_DEV}) {
        PlatformMessage::mServertype = server;
        GameMainSet& panel = MakePanel();
        EXPECT_EQ(panel.btn_sandbox->object().activeSelf(), PlatformMessage::IsDevServer()) << server;
        // Hiding alone is not enough: off a dev server the button must carry no listener either.
        EXPECT_EQ(panel.btn_sandbox->onClick.size(), PlatformMessage::IsDevServer() ? 1u : 0u) << server;
    }
}

TEST_F(GameMainSetTest, ThePanelNamesTheChannelAndHidesTheContactLineOnHuawei) {
    struct Case {
        int channel;
        const char* name;
        bool contact;
        bool more;
    };
    // For channel 0 the expected name is the label's own starting text, which stays when no known
    // channel matches. 华为 is Huawei.
    const Case cases[] = {
        {OPPO, "OPPO", true, true},     {VIVO, "VIVO", true, false},     {HUAWEI, "华为", false, false},
        {Ohayoo, "Ohayoo", true, false}, {XiaoMi, "XiaoMi", true, false}, {0, "渠道", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel);
        PlatformMessage::mChannel = c.channel;
        GameMainSet& panel = MakePanel();
        EXPECT_EQ(panel.channel->text, c.name);
        EXPECT_EQ(panel.emil->text, "客服QQ:10001");
        EXPECT_EQ(panel.emil->object().activeInTree(), c.contact);
        EXPECT_EQ(panel.btn_more->object().activeSelf(), c.more);
        if (c.more) {
            panel.btn_more->press();
            EXPECT_EQ(TakeSent(), std::vector<int64_t>{112});
        }
        panel.object().destroy();
        Frames(1);
    }
}

TEST_F(GameMainSetTest, CompletedRewardedVideosAreCounted) {
    GameMainSet& panel = MakePanel();
    // No answer is scripted yet and the video still counts as completed, so success is what the
    // device replies by default.
    panel.SDK3();
    Frames(2);
    EXPECT_EQ(panel.video->text, "视频奖励数:1");

    // Scripted answers are keyed by message number, and 205 is VIVO's rewarded video: 0 means it
    // failed, 1 that it was completed.
    device->answers[205] = {0};
    panel.SDK3();
    Frames(2);
    EXPECT_EQ(panel.video->text, "视频奖励数:1") << "a failed video changes nothing";

    device->answers[205] = {1};
    panel.SDK3();
    Frames(2);
    EXPECT_EQ(panel.video->text, "视频奖励数:2");

    panel.SDK4();  // VIVO's interstitial video is not waited for
    Frames(2);
    EXPECT_EQ(panel.videoNum, 2);

    // The channel changes while the panel is already running, so SDK4 has to look at the channel
    // at the moment it is called.
    PlatformMessage::mChannel = OPPO;  // OPPO's is counted
    panel.SDK4();
    Frames(2);
    EXPECT_EQ(panel.video->text, "视频奖励数:3");
}

TEST_F(GameMainSetTest, OnlyTheElevenTestFunctionsCanBeRunByNumber) {
    GameMainSet& panel = MakePanel();
    panel.OnClickBtns(3);
    EXPECT_EQ(TakeSent(), std::vector<int64_t>{205});

    // These are the numbers just below and just above the range 1 to 11, a negative one and the
    // largest 32-bit int. None may send a message, and the four together leave four warnings.
    for (int id : {0, 12, -1, 2147483647}) panel.OnClickBtns(id);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(engine->log().count(engine::LogLevel::Warning), 4u);
}

TEST_F(GameMainSetTest, ThePagesShowOneAtATimeAndPrivacyReopensTheAgreement) {
    GameMainSet& panel = MakePanel();
    panel.btn_start->press();
    EXPECT_TRUE(panel.test->activeSelf());
    EXPECT_FALSE(panel.start->activeSelf());
    panel.OnClickBtnReturn();
    EXPECT_FALSE(panel.test->activeSelf());
    EXPECT_TRUE(panel.start->activeSelf());
    panel.OnClickBtnClose();
    EXPECT_FALSE(panel.start->activeSelf());
    // After closing, return brings the start page back, and with it the privacy button pressed
    // below.
    panel.OnClickBtnReturn();

    engine::SceneObject* agreement = GameEntry::UI->pag_Protocol.get();
    ASSERT_NE(agreement, nullptr);
    // Hidden first, so that finding it active afterwards is the work of the button.
    agreement->setActive(false);
    panel.btn_yszc->press();
    EXPECT_TRUE(agreement->activeSelf());
}

TEST_F(GameMainSetTest, TheCubeCirclesTheOriginAndTurnsAboutItsOwnUpAxis) {
    GameMainSet& panel = MakePanel();
    engine::SceneObject& cube = *panel.cube;
    const engine::Quat before = cube.rotation();
    const engine::Vec3 start = cube.position();
    Frames(60);  // one second
    const engine::Quat turn = glm::angleAxis(glm::radians(100.0f), engine::Vec3(0, 0, 1));
    const engine::Quat spin = glm::angleAxis(glm::radians(30.0f), engine::Vec3(0, 1, 0));
    const engine::Vec3 p = cube.position();
    // 100 degrees about Z takes (1, 0, 0) to about (-0.17, 0.98, 0).
    const engine::Vec3 expectedPosition = turn * start;
    EXPECT_NEAR(glm::length(start), 1, 1e-5);
    EXPECT_NEAR(p.x, expectedPosition.x, 1e-4);
    EXPECT_NEAR(p.y, expectedPosition.y, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    // With turn on the left the cube turns about the world's Z axis, with spin on the right about
    // its own up axis; swapping them would describe another motion. A quaternion and its negative
    // are the same rotation, so the absolute value of the dot product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(cube.rotation(), turn * before * spin)), 1, 1e-5);
}

TEST_F(GameMainSetTest, TheMainMenusSettingsButtonOpensThePanelOfTheMenuScene) {
    // The position in this list is the scene index, so the menu is 1.
    engine->setBuildList({"scenes/startup.json", "scenes/menu.json"});
    GameEntry::Scene->LoadSceneAsync(1);
    // The load is asynchronous, so frames run until the menu is the active scene and the UIManager
    // used next exists.
    ASSERT_TRUE(RunUntil([&] { return ActiveIndex() == 1 && UIManager::Instance; }));
    Frames(1);
    ASSERT_NE(UIManager::Instance->ShowUI<MainUI>("MainUI"), nullptr);
    Frames(1);
    // Drops whatever was sent on the way here, so the check after SDK3 sees just that button's
    // message.
    TakeSent();

    engine::SceneObject* stamina = engine->findActive("PowerUI/PowerBar/power");
    ASSERT_NE(stamina, nullptr);
    EXPECT_EQ(stamina->get<engine::TextLabel>()->text, "5");
    // The top bar's coins follow the balance.
    engine::SceneObject* coins = engine->findActive("PowerUI/CoinsBar/coins");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->get<engine::TextLabel>()->text, "0");
    // The balance changes outside the bar, which must show the new value after one frame.
    AddToBalance(*engine, COINS_KEY, 30);
    Frames(1);
    EXPECT_EQ(coins->get<engine::TextLabel>()->text, "30");

    engine->findActive("MainUI/Background/Setting")->get<engine::Button>()->press();
    auto* panel = engine->findComponent<GameMainSet>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->start->activeInTree());
    EXPECT_EQ(panel->channel->text, "VIVO");
    EXPECT_EQ(panel->emil->text, "客服QQ：10001");

    panel->btn_start->press();
    ASSERT_TRUE(panel->test->activeInTree());
    // Pressed by its path in the loaded scene, so this also checks that the scene's SDK3 button is
    // wired to function 3.
    engine->findActive("GameMainSet/test/SDK3")->get<engine::Button>()->press();
    EXPECT_EQ(TakeSent(), std::vector<int64_t>{205});
    Frames(2);
    EXPECT_EQ(panel->video->text, "视频奖励数:1");

    // Return leads from the test page to the start page and close then hides that one, so both end
    // up hidden.
    engine->findActive("GameMainSet/test/btn_return")->get<engine::Button>()->press();
    engine->findActive("GameMainSet/start/btn_close")->get<engine::Button>()->press();
    EXPECT_FALSE(panel->start->activeSelf());
    EXPECT_FALSE(panel->test->activeSelf());
}

}  // namespace
