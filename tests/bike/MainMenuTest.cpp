// The bike menu: first-run seeding, the coins display, colour grading, debug keys,
// button actions and store links.
#include "BikeTestSupport.h"
#include "engine/json/Json.h"

#include "bike/MainMenu.h"
#include "engine/input/Input.h"
#include "engine/render/ColorGrading.h"

namespace biketest {
namespace {

// Opens a menu scene, lets the menu component start, and judges it by what it leaves behind:
// stored preferences, the label's text, log lines, active objects and opened addresses. The
// preferences are the state that outlives a scene, so values stored before Open decide whether the
// menu sees a first run, and they carry over to a second Open in the same test. Anything the start
// has to see or report to, such as a preference or a write hook, must be in place before Open. The
// three pointers refer to the scene opened last; the final test builds its own scene and leaves
// them null.
class BikeMenu : public BikeTest {
protected:
    // The menu scene: "VivoManager" with the ads service, a colour grading, the coins
    // label and the menu (started at once).
    MainMenu& Open(int startingScore = 500) {
        engine::Scene& scene = engine.createScene("Garage");
        engine::SceneObject* ads = scene.createObject("VivoManager");
        ads->add(*engine.classes().find("VivoRpkSDK"));
        ads->add(*engine.classes().find("Admanager"));
        grading = scene.createObject("ColorGrading")->add<engine::ColorGrading>();
        coins = scene.createObject("totalCoins")->add<engine::TextLabel>();
        engine::SceneObject* o = scene.createObject("MainMenu");
        // Being inactive holds the menu's start back until its label and starting score are
        // assigned; setActive(true) at the end lets it run with both.
        o->setActive(false);
        menu = o->add<MainMenu>();
        menu->totalCoins = coins->handle<engine::TextLabel>();
        menu->startingScore = startingScore;
        o->setActive(true);
        return *menu;
    }
    MainMenu* menu = nullptr;
    engine::TextLabel* coins = nullptr;
    engine::ColorGrading* grading = nullptr;
};

TEST_F(BikeMenu, TheFirstRunSeedsTheSettingsOnceInOrder) {
    std::vector<std::string> written;
    // Installed before Open because seeding happens inside it. A key written twice would appear
    // twice, so the list checks for repeats as well as order.
    prefs().onSet = [&](const engine::PrefEntry& p) { written.push_back(p.key); };
    Open(500);
    const std::vector<std::string> order{"NativeWidth", "NativeHeight", "FirstRun", "Aspect", "Music", "Level0",
                                         "DriveType0", "ThrottleMode", "Vibrate", "MusicVolume", "FXVolume",
                                         "SteerSpeed", "Bike0", "Coins"};
    EXPECT_EQ(written, order);
    EXPECT_EQ(prefs().getInt("FirstRun"), 3);
    EXPECT_EQ(Coins(), 500);
    EXPECT_FLOAT_EQ(prefs().getFloat("SteerSpeed"), 3.7f);
    EXPECT_EQ(prefs().getInt("ThrottleMode"), 1);
    EXPECT_FLOAT_EQ(prefs().getFloat("NativeWidth"), 1280);
    EXPECT_EQ(coins->text, "500");
    EXPECT_EQ(LogCount("原生"), 1u);
    EXPECT_EQ(LogCount("更新金币0"), 1u);
}

TEST_F(BikeMenu, ASecondStartSeedsNothingAndShowsTheBalance) {
    // This is the value that seeding leaves behind, so the menu takes this start for a later one.
    prefs().setInt("FirstRun", 3);
    prefs().setInt("Coins", 820);
    prefs().setFloat("NativeWidth", 640);
    prefs().setFloat("NativeHeight", 360);
    size_t writes = 0;
    // The hook comes after the test's own writes, so the counter sees just the menu's.
    prefs().onSet = [&](const engine::PrefEntry&) { ++writes; };
    Open(500);
    EXPECT_EQ(writes, 0u);
    EXPECT_EQ(coins->text, "820");
    // This key was not stored above, so its absence shows that seeding is skipped as a whole and
    // not filled in key by key.
    EXPECT_FALSE(prefs().hasKey("SteerSpeed"));
}

TEST_F(BikeMenu, ColourGradingIsOnExactlyWhenEffectIsThree) {
    // The values 0 and 1 are both off, which rules out a test for any non-zero effect.
    for (const auto& [effect, on] : {std::pair{3, true}, std::pair{0, false}, std::pair{1, false}}) {
        prefs().setInt("Effect", effect);
        Open();
        EXPECT_EQ(grading->enabled(), on) << effect;
    }
    prefs().deleteKey("Effect");
    Open();
    EXPECT_FALSE(grading->enabled());
}

TEST_F(BikeMenu, CoinsPaidWhileTheMenuIsUpShowWithinASecond) {
    Open(0);
    // The menu runs one frame at a balance of 0, so the payment has to be picked up by a later
    // refresh and not by the start.
    Frames(1);
    prefs().setInt("Coins", 30);  // as a rewarded video pays
    Seconds(1.02);
    EXPECT_EQ(coins->text, "30");
    EXPECT_EQ(LogCount("更新金币30"), 1u);
}

TEST_F(BikeMenu, DebugKeysAddCoinsAndDeleteEveryKey) {
    Open(0);
    // A balance other than 0 shows that the key adds and does not set: 5 + 2 × 10000 = 20005.
    prefs().setInt("Coins", 5);
    for (int i = 0; i < 2; ++i) {
        engine.input().feedKey("E");
        Frames(1);
    }
    EXPECT_EQ(Coins(), 20005);
    EXPECT_EQ(LogCount("10.000 coins added "), 2u);

    // The menu does not seed this key, so its removal shows that H clears more than the menu's own
    // settings.
    prefs().setString("nextPowerUp", "1767000300");
    engine.input().feedKey("H");
    Frames(1);
    EXPECT_FALSE(prefs().hasKey("Coins"));
    EXPECT_FALSE(prefs().hasKey("FirstRun"));
    EXPECT_FALSE(prefs().hasKey("nextPowerUp"));
    // With FirstRun gone, the next start is a first run again and seeds everything anew.
    Open(500);
    EXPECT_EQ(prefs().getInt("FirstRun"), 3);
    EXPECT_EQ(Coins(), 500);

    // Both in one frame: everything goes, then 10000 coins are stored.
    engine.input().feedKey("H");
    engine.input().feedKey("E");
    Frames(1);
    // The balance was 500, so the result tells the orders apart: adding before deleting would
    // leave no coins, and 10500 would mean the old balance had survived.
    EXPECT_EQ(Coins(), 10000);
    EXPECT_FALSE(prefs().hasKey("FirstRun"));
}

TEST_F(BikeMenu, ToggleObjectHidesAShownObjectAndShowsItAgain) {
    Open();
    engine::SceneObject* panel = engine.activeScene()->createObject("Panel");
    menu->ToggleObject(panel);
    EXPECT_FALSE(panel->activeSelf());
    menu->ToggleObject(panel);
    EXPECT_TRUE(panel->activeSelf());
    menu->SetFalse(panel);
    EXPECT_FALSE(panel->activeSelf());
    menu->SetTrue(panel);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(BikeMenu, StoreLinksCarryThePackageNameAsAnEncodedValue) {
    Open();
    // Set after the menu has started, since the address is read when a link is opened.
    engine.settings()["store_web_address"] = "https://store.example/";
    // Unencoded, the & would begin a second id parameter and the # a fragment; encoded as %26, %3D
    // and %23 they stay part of the one value.
    const std::string name = "com.example.moto&id=evil#top";
    engine::Platform& platform = engine.platform();
    platform.platformName = "Android";
    menu->OpenAPP(name);
    menu->OpenDeveloper("com.example.moto");
    platform.platformName = "Linux";
    menu->OpenAPP(name);
    menu->OpenDeveloper(name);
    EXPECT_EQ(platform.openedUrls, (std::vector<std::string>{
                                       "market://details?id=com.example.moto%26id%3Devil%23top",
                                       "market://developer?id=com.example.moto",
                                       "https://store.example/store/apps/details?id=com.example.moto%26id%3Devil%23top",
                                       "https://store.example/store/apps/developer?id=com.example.moto%26id%3Devil%23top",
                                   }));
    // Without an https store address nothing opens off Android.
    engine.settings()["store_web_address"] = "javascript:alert(1)";
    menu->OpenAPP("com.example.moto");
    EXPECT_EQ(platform.openedUrls.size(), 4u);
}

TEST_F(BikeMenu, WithoutItsAdsServiceTheMenuStopsItsSetUp) {
    engine::Scene& scene = engine.createScene("Garage");
    auto* label = scene.createObject("totalCoins")->add<engine::TextLabel>();
    engine::SceneObject* o = scene.createObject("MainMenu");
    o->setActive(false);
    // The label is still assigned, so the ads service is the one thing this scene lacks compared
    // with Open.
    o->add<MainMenu>()->totalCoins = label->handle<engine::TextLabel>();
    o->setActive(true);
    EXPECT_FALSE(prefs().hasKey("FirstRun"));
    EXPECT_EQ(engine.log().count(engine::LogLevel::Error), 1u);
}

}  // namespace
}  // namespace biketest
