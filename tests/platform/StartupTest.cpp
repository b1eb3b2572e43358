// The boot object's first frame, the agreement screen and the channel start-up
// sequence, and the scene loader behind the advice page.
#include "PlatformTestSupport.h"

#include "engine/ui/Ui.h"

#include <string>
#include <vector>

namespace {

using platformtest::Info;
using platformtest::PlatformTest;
using platformtest::Rig;
using Ids = std::vector<int64_t>;

// Position i stands for the same channel in both arrays, and the channel test walks them with one
// index up to 5, so they must keep the same order and length. Channel 3 is index 2: "hwImage" with
// "huaweipro".
const char* const kLogos[] = {"oppoImage", "vivoImage", "hwImage", "ohayooImage", "xiaomiImage"};
const char* const kAgreements[] = {"oppopro", "vivopro", "huaweipro", "ohayoopro", "xiaomipro"};

// Counts matches that do not overlap, because each search resumes behind the last match: "aa" is
// found once in "aaa". The part must not be empty, or the search would stay at the same position.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

using StartupTest = PlatformTest;

TEST_F(StartupTest, OnShowShowsTheChannelsLogoAgreementAndAdvicePage) {
    struct Case {
        int channel;
        int logo;       // index in kLogos, -1 none
        int variant;    // child of pag_Advise shown
    };
    // Channels 1, 4 and 5 have their own logos but share the advice variant 0; only 2 and 3 have a
    // variant of their own. 0 and 9 stand for no channel and an unknown one: no logo index ever
    // equals -1, so every logo must be hidden.
    const Case cases[] = {{1, 0, 0}, {2, 1, 1}, {3, 2, 2}, {4, 3, 0}, {5, 4, 0}, {0, -1, 0}, {9, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel));
        Rig t;
        // The agreement is left open on purpose: Visible looks at the whole tree, so the agreement
        // texts count as shown only while pag_Protocol above them is shown too.
        t.Boot(Info(c.channel), /*agreed=*/false);
        t.Frames(1);
        // The platform information was read before OnShow, in the same first frame.
        EXPECT_EQ(PlatformMessage::mChannel, c.channel);
        EXPECT_EQ(PlatformMessage::mServertype, "public_server");
        EXPECT_EQ(PlatformMessage::mCompany, "Test Company");
        EXPECT_EQ(PlatformMessage::mQQ, "10001");

        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(t.Visible(std::string("pag_Advise/") + kLogos[i]), i == c.logo) << kLogos[i];
            EXPECT_EQ(t.Visible(std::string("pag_Protocol/rt_mask/rt_content/") + kAgreements[i]), i == c.logo)
                << kAgreements[i];
        }
        engine::SceneObject& advise = t.Canvas("pag_Advise");
        // The variants are found by position, so they must stay the first three children of
        // pag_Advise, in this order.
        for (size_t v = 0; v < 3; ++v) EXPECT_EQ(advise.child(v)->activeSelf(), v == size_t(c.variant)) << v;

        // The general text shows only without a channel, but is filled in every place.
        engine::SceneObject& general = t.Canvas("pag_Protocol/rt_mask/rt_content/text_protocol");
        EXPECT_EQ(general.activeSelf(), c.logo < 0);
        const std::string& text = general.get<engine::TextLabel>()->text;
        EXPECT_EQ(Count(text, "Test Company"), 2u);
        EXPECT_EQ(Count(text, "10001"), 1u);
        EXPECT_EQ(Count(text, "@Pararm"), 0u);
    }
}

TEST_F(StartupTest, TheCompanyAndVersionLinesAndTheAgeBadge) {
    Boot(Info(2));
    Frames(1);
    EXPECT_EQ(Canvas("pag_Advise/adviseComp").get<engine::TextLabel>()->text, Ui().comp);
    // The version line is a child of the company line, which is why hiding the company line takes
    // it off the screen as well.
    EXPECT_EQ(Ui().adviseNUM.get(), &Canvas("pag_Advise/adviseComp/adviseNUM"));
    EXPECT_EQ(Canvas("pag_Advise/adviseComp/adviseNUM").get<engine::TextLabel>()->text, Ui().versionNum);
    // The expected texts above come from the component's own fields; without this check two empty
    // texts would match and prove nothing.
    EXPECT_FALSE(Ui().comp.empty());

    struct Case {
        int ageIndex;
        const char* shown;  // nullptr: none
    };
    // Only 1 to 3 choose a badge. 0, 4 and -1 are the values just outside that range and must show
    // none.
    for (const Case& c : {Case{0, nullptr}, Case{1, "age8"}, Case{2, "age12"}, Case{3, "age16"}, Case{4, nullptr},
                          Case{-1, nullptr}}) {
        SCOPED_TRACE(c.ageIndex);
        Rig t;
        t.Boot(Info(2));
        // Set between Boot, which creates the component, and the first frame, whose result is
        // checked.
        t.Ui().ageIndex = c.ageIndex;
        t.Frames(1);
        // Each badge is compared with the expected one; the null test has to come first, as a
        // std::string must not be built from a null pointer.
        for (const char* badge : {"age8", "age12", "age16"})
            EXPECT_EQ(t.Visible(std::string("pag_Advise/age/") + badge), c.shown && std::string(c.shown) == badge)
                << badge;
    }
}

TEST_F(StartupTest, AnEmptyCompanyLineHidesItAndTheVersionLine) {
    Boot(Info(1));
    Ui().comp = "";
    // Loading the scene can log errors of its own, such as the one for the empty switch host, so
    // the lines are dropped and Errors() counts only those of the next frame.
    engine->log().clearLines();
    Frames(1);
    EXPECT_FALSE(Visible("pag_Advise/adviseComp"));
    EXPECT_FALSE(Visible("pag_Advise/adviseComp/adviseNUM"));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(StartupTest, OnTheFirstRunNothingStartsUntilThePlayerAccepts) {
    Boot(Info(2), /*agreed=*/false);
    Frames(3);
    EXPECT_TRUE(Visible("pag_Protocol"));
    EXPECT_TRUE(Visible("pag_Protocol/pag_btn"));
    EXPECT_FALSE(Visible("pag_Protocol/btn_close"));
    EXPECT_TRUE(device->sent.empty());
    // Asks for the key itself, as getInt alone could not tell a stored 0 from nothing stored.
    EXPECT_FALSE(engine->prefs().hasKey("IsAgree"));

    // The offset must differ from zero here, or the check below that accepting scrolls the text
    // back to the top would pass by itself.
    Ui().rt_content->anchoredPosition = engine::Vec2(0, 240);  // scrolled down
    Ui().btn_ok->press();
    EXPECT_EQ(engine->prefs().getInt("IsAgree"), 1);
    EXPECT_FALSE(Visible("pag_Protocol"));
    // The page is closed by now and Visible would be false for both buttons, so their own flags
    // are read: the accept row is off and the close button is ready for the next opening.
    EXPECT_FALSE(Canvas("pag_Protocol/pag_btn").activeSelf());
    EXPECT_TRUE(Canvas("pag_Protocol/btn_close").activeSelf());
    EXPECT_EQ(Ui().rt_mask->offsetMin(), engine::Vec2(20, 10));
    EXPECT_EQ(Ui().rt_content->anchoredPosition, engine::Vec2(0, 0));
    // No frame has run since the press, so the first request is sent from within the button's
    // handler. Message numbers are the channel times 100 plus an event: 201 is event 1 of channel
    // 2.
    EXPECT_EQ(device->ids(), Ids{201});

    // Reopened later (as the settings panel does), the page closes with btn_close.
    Canvas("pag_Protocol").setActive(true);
    Ui().btn_close->press();
    EXPECT_FALSE(Visible("pag_Protocol"));
}

TEST_F(StartupTest, RefusingTheAgreementQuits) {
    Boot(Info(2), /*agreed=*/false);
    Frames(1);
    Ui().btn_no->press();
    EXPECT_TRUE(engine->platform().quitRequested);
    EXPECT_FALSE(engine->prefs().hasKey("IsAgree"));
    EXPECT_TRUE(device->sent.empty());
}

TEST_F(StartupTest, EachChannelRunsItsSequenceAndArrivesInSceneOne) {
    struct Case {
        int channel;
        Ids ids;
        bool afterLogin;  // scene 1 loads right after the login, not 3 s after the game centre
    };
    // FakeActivity answers events 1, 2 and 7 with code 1 here but never event 6, so the sequence
    // must not wait for one: channel 1 goes on from 106 to 102 unanswered. Channel 3 logs in with
    // 307 after its game centre and sends 306 last.
    const Case cases[] = {
        {1, {101, 106, 102}, false}, {2, {201, 206, 202}, false}, {3, {301, 302, 307, 306}, true},
        {4, {401, 402}, false},      {5, {501, 502}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel));
        Rig t;
        t.Boot(Info(c.channel));
        ASSERT_TRUE(t.RunUntil([&] { return t.ActiveIndex() == 1; }));
        EXPECT_EQ(t.device->ids(), c.ids);
        for (auto& s : t.device->sent) EXPECT_EQ(s.json, std::nullopt);
        EXPECT_TRUE(t.Logged("安卓传来信息 广告 : 1"));
        // Boot clears the list after loading index 0, so the single entry is the load that the
        // sequence began.
        ASSERT_EQ(t.sceneLoads.size(), 1u);
        EXPECT_EQ(t.sceneLoads[0].index, 1);
        const double gameCentre = t.TimeLogged("安卓传来信息 游戏中心 : 1");
        // TimeLogged gives -1 for a line that was never logged, which would make the wait below
        // meaningless.
        ASSERT_GE(gameCentre, 0);
        const double wait = t.sceneLoads[0].time - gameCentre;
        if (c.afterLogin) {
            EXPECT_LT(wait, 0.1);
        } else {
            // Time moves in frames of 1/60 s, so the 3 s are checked with a margin, from about
            // 2.992 to 3.025 s.
            EXPECT_GT(wait, 3 - 0.5 * kFrame);
            EXPECT_LT(wait, 3 + 1.5 * kFrame);
        }
        // The boot object came along; the advice page is down from the next frame on.
        EXPECT_TRUE(t.Visible("pag_Advise"));
        t.Frames(1);
        EXPECT_TRUE(GameEntry::UI);
        // The boot object has moved to the engine's kept scene, which is why it outlives the
        // start-up scene.
        EXPECT_EQ(&GameEntry::UI->mysdk->scene(), &t.engine->keptScene());
        EXPECT_FALSE(t.Visible("pag_Advise"));
    }
}

TEST_F(StartupTest, AFailedHuaweiLoginOffersRetryAndQuit) {
    // The first 307 fails; the second gets 1, which then stays as the repeating answer.
    device->answers[307] = {0, 1};
    Boot(Info(3));
    ASSERT_TRUE(RunUntil([&] { return Visible("pag_hwlogin"); }));
    EXPECT_EQ(device->ids(), (Ids{301, 302, 307}));
    // Longer than the 3 s of the other waits, so a retry or load started without the player would
    // show up here.
    Seconds(4);
    EXPECT_TRUE(sceneLoads.empty());

    Canvas("pag_hwlogin/BtnEnter").get<engine::Button>()->press();
    EXPECT_FALSE(Visible("pag_hwlogin"));
    EXPECT_EQ(device->ids(), (Ids{301, 302, 307, 307}));
    ASSERT_TRUE(RunUntil([&] { return ActiveIndex() == 1; }));
    EXPECT_EQ(device->ids(), (Ids{301, 302, 307, 307, 306}));

    // A second engine is needed for the other button, since the first one has already gone on to
    // scene 1.
    Rig t;
    t.device->answers[307] = {0};
    t.Boot(Info(3));
    ASSERT_TRUE(t.RunUntil([&] { return t.Visible("pag_hwlogin"); }));
    t.Canvas("pag_hwlogin/BtnExit").get<engine::Button>()->press();
    EXPECT_TRUE(t.engine->platform().quitRequested);
}

TEST_F(StartupTest, AFailedInitialisationIsTriedTwiceMoreThenSkipped) {
    struct Case {
        const char* what;
        int channel;
        std::map<int64_t, std::deque<int>> answers;
        Ids ids;
        const char* warning;  // nullptr: none
    };
    // Event 6 is sent only if the ads came up: after three failures of 101 the list goes straight
    // to 102, while one failure followed by a success still has 106.
    const Case cases[] = {
        {"ads fail once", 1, {{101, {0, 1}}}, {101, 101, 106, 102}, nullptr},
        {"ads never ready", 1, {{101, {0}}}, {101, 101, 101, 102}, "GameEntry/Canvas: UIComponent goes on without ads: their initialisation failed 3 times"},
        {"game centre never ready", 2, {{202, {0}}}, {201, 206, 202, 202, 202},
         "GameEntry/Canvas: UIComponent goes on without the game centre: its initialisation failed 3 times"},
        {"Huawei game centre never ready", 3, {{302, {-1}}}, {301, 302, 302, 302, 307, 306},
         "GameEntry/Canvas: UIComponent goes on without the game centre: its initialisation failed 3 times"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t;
        t.device->answers = c.answers;
        t.Boot(Info(c.channel));
        // Two retries take 6 s and the wait after the game centre another 3 s, about 9 s in all,
        // which is too close to the usual limit of 10.
        ASSERT_TRUE(t.RunUntil([&] { return t.ActiveIndex() == 1; }, 20));
        EXPECT_EQ(t.device->ids(), c.ids);
        if (c.warning) {
            EXPECT_TRUE(t.Logged(c.warning));
            EXPECT_EQ(t.engine->log().count(engine::LogLevel::Warning), 1u);
        }
        // Each try comes 3 s after the failure before it (the failure arrives a frame
        // after its request).
        for (size_t i = 1; i < t.device->sent.size(); ++i)
            if (t.device->sent[i].id == t.device->sent[i - 1].id) {
                // Only neighbours with the same number are a request and its retry. The gap
                // includes the frame that brings the failure, so it is always above 3 s, and at
                // most about 3.042 s.
                const double gap = t.device->sent[i].time - t.device->sent[i - 1].time;
                EXPECT_GT(gap, 3);
                EXPECT_LT(gap, 3 + 2.5 * kFrame);
            }
    }
}

TEST_F(StartupTest, AnAnswerToAStepThatIsNotAwaitedIsIgnored) {
    struct Case {
        const char* what;
        int channel;
        std::vector<std::pair<int64_t, int>> late;  // answered once scene 1 is shown
    };
    // Each late answer must leave exactly one "ignores an answer" line, so the case that sends 201
    // twice expects two.
    const Case cases[] = {
        {"game centre succeeds again", 1, {{102, 1}}},
        {"game centre fails late", 2, {{202, 0}}},
        {"ads fail late", 1, {{101, 0}}},
        {"ads succeed again", 2, {{201, 1}, {201, 1}}},
        {"login succeeds again", 3, {{307, 1}}},
        {"login fails late", 3, {{307, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig t;
        t.Boot(Info(c.channel));
        ASSERT_TRUE(t.RunUntil([&] { return t.ActiveIndex() == 1; }));
        t.device->sent.clear();
        t.sceneLoads.clear();
        for (auto [id, code] : c.late) t.device->Answer(id, code);
        // More than twice the 3 s wait, so that a delayed retry or scene load would have happened
        // by then.
        t.Seconds(8);
        EXPECT_TRUE(t.device->sent.empty());
        EXPECT_TRUE(t.sceneLoads.empty());
        EXPECT_FALSE(t.Visible("pag_hwlogin"));
        EXPECT_EQ(t.LinesStartingWith("GameEntry/Canvas: UIComponent ignores an answer").size(), c.late.size());
    }

    // A failure repeated while its retry waits is tried again once.
    Rig t;
    t.device->answers[101] = {0, 1};
    t.Boot(Info(1));
    t.Frames(2);
    // The first frame sends 101 and the second delivers its failure, so this second failure
    // arrives while the retry is waiting. 101 must appear twice in the list, not three times.
    t.device->Answer(101, 0);
    ASSERT_TRUE(t.RunUntil([&] { return t.ActiveIndex() == 1; }));
    EXPECT_EQ(t.device->ids(), (Ids{101, 101, 106, 102}));
}

TEST_F(StartupTest, DevServerSkipsTheSequenceAndLoadsAtOnce) {
    // Channel 2 is set and the agreement is missing, so the server type alone must be what skips
    // the logo, the agreement and the requests.
    Boot(Info(2, "dev_server"), /*agreed=*/false);
    Frames(1);
    EXPECT_FALSE(Visible("pag_Protocol"));
    EXPECT_TRUE(Visible("pag_Advise"));
    ASSERT_EQ(sceneLoads.size(), 1u);
    EXPECT_EQ(sceneLoads[0].index, 1);
    for (const char* logo : kLogos) EXPECT_FALSE(Visible(std::string("pag_Advise/") + logo)) << logo;
    ASSERT_TRUE(RunUntil([&] { return ActiveIndex() == 1; }));
    Seconds(4);
    EXPECT_TRUE(device->sent.empty());
    EXPECT_FALSE(engine->prefs().hasKey("IsAgree"));
}

TEST_F(StartupTest, WithoutAChannelNothingIsRequestedOrLoaded) {
    // The agreement is accepted here, so only the missing channel can hold the sequence back.
    Boot(Info(0));
    Seconds(5);
    EXPECT_TRUE(device->sent.empty());
    EXPECT_TRUE(sceneLoads.empty());
    for (const char* logo : kLogos) EXPECT_FALSE(Visible(std::string("pag_Advise/") + logo)) << logo;
}

TEST_F(StartupTest, PlatformInformationThatIsNotTheFourMembersChangesNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Broken as a whole, by a missing member, or by a wrong type; 2.5 is no whole number and 1e400
    // is beyond the range of a double. Where the error is null, only the single log line is
    // checked, not its wording.
    const Case cases[] = {
        {"", "platform information: the native layer returned an empty text; nothing stored"},
        {"{not json", nullptr},
        {"[2]", nullptr},
        {R"({"mServertype": "public_server", "mChannel": 2, "mCompany": "C"})",
         R"(platform information: missing or of the wrong type: "mQQ" (a text); nothing stored in {"mServertype": "public_server", "mChannel": 2, "mCompany": "C"})"},
        {R"({"mServertype": "public_server", "mChannel": "2", "mCompany": "C", "mQQ": "1"})", nullptr},
        {R"({"mServertype": "public_server", "mChannel": 2.5, "mCompany": "C", "mQQ": "1"})", nullptr},
        {R"({"mServertype": 1, "mChannel": 2, "mCompany": "C", "mQQ": 1})", nullptr},
        {R"({"mServertype": "public_server", "mChannel": 1e400, "mCompany": "C", "mQQ": "1"})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rig t;
        // An empty text still counts as a value for Boot, so the activity stays and returns it;
        // nullopt would remove the activity instead.
        t.Boot(std::string(c.text));
        t.Frames(1);
        EXPECT_EQ(t.LinesStartingWith("platform information: ").size(), 1u);
        if (c.error) {
            EXPECT_TRUE(t.Logged(c.error));
        }
        // These members are static, so the check would also fail if values from an earlier engine
        // in the same process were carried over.
        EXPECT_EQ(PlatformMessage::mChannel, 0);
        EXPECT_EQ(PlatformMessage::mServertype, "");
        EXPECT_EQ(PlatformMessage::mCompany, "");
        EXPECT_TRUE(t.device->sent.empty());
    }
}

TEST_F(StartupTest, TheSceneLoaderCoversTheLoadWithTheAdvicePage) {
    // Without a channel the start-up sequence loads nothing, so the loads below are the loader's
    // own.
    Boot(Info(0));
    Frames(1);
    SceneComponent& loader = *GameEntry::Scene;
    engine::SceneObject& advise = Canvas("pag_Advise");
    advise.setActive(false);
    // Spreads the load over several frames; otherwise the page could not be observed while it
    // runs.
    engine->asyncObjectsPerFrame = 1;

    loader.LoadSceneAsync(std::string("next"));
    EXPECT_FALSE(loader.IsID);
    EXPECT_EQ(loader.sceneName, "next");
    EXPECT_EQ(&GameEntry::UI->mysdk->scene(), &engine->keptScene());
    // Shown while the load runs, including the frame it activates the scene in.
    int frames = 0;
    // The bound of 100 frames ends the test if the scene never becomes active.
    while (engine->activeScene()->name() != "next" && frames < 100) {
        EXPECT_TRUE(advise.activeSelf());
        Frames(1);
        ++frames;
    }
    EXPECT_GT(frames, 1);
    // The page outlasts the activation by one frame: still up after the frame that switched
    // scenes, down after the next.
    EXPECT_TRUE(advise.activeSelf());
    Frames(1);
    EXPECT_FALSE(advise.activeSelf());

    // A later load by index sets IsID again; a second request while it runs is ignored.
    loader.LoadSceneAsync(1);
    loader.LoadSceneAsync(std::string("startup"));
    // The ignored request was by name and would have set IsID to false, so true shows that it left
    // the running load's fields alone.
    EXPECT_TRUE(loader.IsID);
    EXPECT_EQ(loader.sceneID, 1);
    EXPECT_EQ(LinesStartingWith("GameEntry/SceneMgr: SceneComponent is already running a scene load").size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return !loader.loading(); }));
    // One load by name and one by index; the ignored request adds none.
    EXPECT_EQ(sceneLoads.size(), 2u);
    EXPECT_EQ(ActiveIndex(), 1);
    EXPECT_FALSE(advise.activeSelf());
}

}  // namespace
