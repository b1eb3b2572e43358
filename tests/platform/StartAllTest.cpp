// The boot consent screen: the age notice, the first-run wipe and the policy page,
// a stored consent, and the three buttons.
#include "PlatformTestSupport.h"

#include "platform/StartAll.h"

#include <string>

namespace {

using platformtest::Rig;

// The consent scene is loaded with chosen preferences, moved through time and button presses, and
// judged by which panels show, what is stored and which scene loads were recorded. The stored
// "pelto" decides the path: 1 goes on after the notice, while other values lead to the wipe and
// the policy page. Load stops short of the first frame, so a test can still change the screen's
// fields before the screen starts. Each case builds its own rig and inherits nothing from the one
// before.
class ConsentRig : public Rig {
public:
    ConsentRig() : Rig("scenes/startup_consent.json") {}

    // Loads the consent scene with `prefs` stored first; the first frame is not run.
    StartAll& Load(const std::map<std::string, int>& prefs = {}) {
        for (auto& [key, value] : prefs) engine->prefs().setInt(key, value);
        EXPECT_NE(engine->loadSceneNow(0), nullptr);
        // Emptied here so that the tests count only loads begun after the consent scene is in
        // place.
        sceneLoads.clear();
        screen = engine->activeScene()->findExact("StartAll")->get<StartAll>();
        return *screen;
    }
    engine::SceneObject& Panel(const std::string& path) {
        engine::SceneObject* o = engine->activeScene()->findExact("StartAll/StartAllPanel/" + path);
        if (!o) ADD_FAILURE() << "no " << path;
        return *o;
    }
    bool Shown(const std::string& path) { return Panel(path).activeInTree(); }
    engine::Button& ButtonAt(const std::string& path) { return *Panel(path).get<engine::Button>(); }

    StartAll* screen = nullptr;
};

TEST(StartAllTest, WithoutConsentEverythingIsDeletedAndThePolicyFollowsAfterThreeSeconds) {
    struct Case {
        const char* what;
        std::map<std::string, int> stored;
    };
    // Only the value 1 counts as consent: a stored 0 or -1 is handled like a missing key.
    const Case cases[] = {
        {"first run", {}},
        {"consent 0", {{"pelto", 0}}},
        {"consent -1", {{"pelto", -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsentRig rig;
        std::map<std::string, int> prefs = c.stored;
        // These keys give the wipe something to delete, including the agreement flag that belongs
        // to another screen.
        prefs["Coins"] = 120;
        prefs["power"] = 4;
        prefs["IsAgree"] = 1;
        rig.Load(prefs);
        rig.Frames(1);
        EXPECT_TRUE(rig.engine->prefs().all().empty());
        EXPECT_TRUE(rig.Shown("advise"));
        EXPECT_FALSE(rig.Shown("YS"));
        // 2.9 s and then 0.2 s more bracket the three-second delay from both sides.
        rig.Seconds(2.9);
        EXPECT_FALSE(rig.Shown("YS"));
        rig.Seconds(0.2);
        EXPECT_TRUE(rig.Shown("YS"));
        EXPECT_FALSE(rig.Shown("advise"));
        EXPECT_TRUE(rig.Shown("YS/ysok"));
        EXPECT_TRUE(rig.Shown("YS/ysno"));
        EXPECT_FALSE(rig.Shown("YS/ysknow"));
        EXPECT_TRUE(rig.sceneLoads.empty());
    }
}

TEST(StartAllTest, AStoredConsentGoesStraightOnAfterTheNotice) {
    ConsentRig rig;
    rig.Load({{"pelto", 1}, {"Coins", 120}});
    // The scene is replaced during the loop, so the panel is held by a handle. Once the panel is
    // gone the handle tests false, where a plain pointer would dangle.
    const engine::Handle<engine::SceneObject> policy = rig.Panel("YS").handle();
    // Visibility is checked after every frame and not just at the end, so a policy page that
    // flashed up briefly would be caught.
    for (int i = 0; i < 4 / Rig::kFrame; ++i) {
        rig.Frames(1);
        ASSERT_FALSE(policy && policy->activeInTree());
    }
    EXPECT_TRUE(rig.Logged("页面跳转"));
    ASSERT_EQ(rig.sceneLoads.size(), 1u);
    EXPECT_EQ(rig.sceneLoads[0].index, 1);
    // The delayed call can only fire on a frame, so the load time is allowed one frame below three
    // seconds and two above.
    EXPECT_GT(rig.sceneLoads[0].time, 3 - Rig::kFrame);
    EXPECT_LT(rig.sceneLoads[0].time, 3 + 2 * Rig::kFrame);
    EXPECT_EQ(rig.engine->prefs().getInt("Coins"), 120);
    EXPECT_EQ(rig.engine->prefs().getInt("pelto"), 1);
}

TEST(StartAllTest, AcceptingStoresConsentAndLoadsSceneOneRefusingDoesNothing) {
    ConsentRig rig;
    rig.Load();
    rig.Seconds(3.1);
    ASSERT_TRUE(rig.Shown("YS"));
    rig.ButtonAt("YS/ysno").press();
    rig.Frames(2);
    EXPECT_TRUE(rig.Shown("YS"));
    // Refusing leaves the page open and stores nothing, so the player can still accept afterwards.
    EXPECT_FALSE(rig.engine->prefs().hasKey("pelto"));
    EXPECT_TRUE(rig.sceneLoads.empty());

    rig.ButtonAt("YS/ysok").press();
    // No frame runs between the press and these checks: consent is stored and the panel closed
    // within the press itself. Only the arrival in scene 1 takes further frames.
    EXPECT_EQ(rig.engine->prefs().getInt("pelto"), 1);
    EXPECT_FALSE(rig.screen->StartAllPanel->activeSelf());
    EXPECT_TRUE(rig.Logged("页面跳转"));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.ActiveIndex() == 1; }));
}

TEST(StartAllTest, ReReadingOffersOnlyTheAcknowledgementWhichLoadsNothing) {
    ConsentRig rig;
    rig.Load({{"pelto", 1}});
    rig.Frames(1);
    // With consent stored, the first frame has already scheduled the move to scene 1. It is
    // cancelled so that a load seen later could only come from the re-read page.
    rig.screen->cancelCall("finish");
    rig.screen->YSAgain();
    EXPECT_TRUE(rig.Shown("YS"));
    EXPECT_FALSE(rig.Shown("YS/ysok"));
    EXPECT_FALSE(rig.Shown("YS/ysno"));
    EXPECT_TRUE(rig.Shown("YS/ysknow"));
    rig.ButtonAt("YS/ysknow").press();
    EXPECT_FALSE(rig.screen->StartAllPanel->activeSelf());
    EXPECT_EQ(rig.engine->prefs().getInt("pelto"), 1);
    // Four seconds is longer than the three-second delay, so a load scheduled by the
    // acknowledgement would have shown up by now.
    rig.Seconds(4);
    EXPECT_TRUE(rig.sceneLoads.empty());
}

TEST(StartAllTest, TheBadgeOfTheAgeAndTheBuildsLines) {
    struct Case {
        int age;
        const char* shown;  // nullptr: none
    };
    // Ages 10 and 0 have no badge of their own, and no nearby one is shown in their place.
    for (const Case& c : {Case{8, "8"}, Case{12, "12"}, Case{16, "16"}, Case{10, nullptr}, Case{0, nullptr}}) {
        SCOPED_TRACE(c.age);
        ConsentRig rig;
        rig.Load({{"pelto", 1}}).age = c.age;
        rig.Frames(1);
        // c.shown is tested before it is used because a std::string cannot be built from a null
        // pointer; with null, all three badges are expected to be hidden.
        for (const char* badge : {"8", "12", "16"})
            EXPECT_EQ(rig.Shown(std::string("advise/age/") + badge), c.shown && std::string(c.shown) == badge)
                << badge;
    }

    ConsentRig rig;
    StartAll& screen = rig.Load({{"pelto", 1}});
    // The name is set before the first frame, when the screen writes it into the policy text in
    // place of the COMPANY marker.
    screen.YSCompany = "Example Games";
    rig.Frames(1);
    const std::string& policy = rig.Panel("YS/Scroll View/Viewport/Content/Text").get<engine::TextLabel>()->text;
    EXPECT_EQ(policy.find("COMPANY"), std::string::npos);
    EXPECT_NE(policy.find("Example Games"), policy.rfind("Example Games"));  // in two places
    EXPECT_EQ(rig.Panel("advise/accession").get<engine::TextLabel>()->text, screen.accession);
    EXPECT_EQ(rig.Panel("advise/company").get<engine::TextLabel>()->text, screen.company);
    EXPECT_EQ(screen.ageP.get(), &rig.Panel("advise/age"));
    EXPECT_EQ(rig.Errors(), 0u);
}

TEST(StartAllTest, WhenTheScreenDoesNotRunNothingHappens) {
    ConsentRig rig;
    StartAll& screen = rig.Load({{"Coins", 120}});
    // No consent is stored, so a running screen would wipe the preferences. With the flag off
    // before the first frame, the coins survive and neither delayed call is scheduled.
    screen.InAdvise = false;
    rig.Frames(1);
    EXPECT_FALSE(screen.StartAllPanel->activeSelf());
    EXPECT_FALSE(screen.isCallPending("YSshow"));
    EXPECT_FALSE(screen.isCallPending("finish"));
    rig.Seconds(4);
    EXPECT_EQ(rig.engine->prefs().getInt("Coins"), 120);
    EXPECT_TRUE(rig.sceneLoads.empty());
    EXPECT_FALSE(rig.Logged("页面跳转"));
}

}  // namespace
