// The screen manager, the screen base and the click trigger, on plain templates made
// for the test (a root "Screen" with a clickable child "Panel").
#include "AppTestSupport.h"
#include "app/UIBase.h"
#include "app/LoadingUI.h"
#include "app/MainUI.h"
#include "app/UIEventTrigger.h"
#include "engine/scene/ResourceStore.h"
#include "engine/input/Input.h"

#include <fstream>

namespace {

// Global, so that events can still be recorded and read when the screen that caused them is gone.
// It outlives each test, so the fixture clears it.
std::vector<std::string> gScreenEvents;

class ProbeScreen : public UIBase {
protected:
    // The template's root is called "Screen", yet the tests expect "create StartUI" here, so the
    // manager must have given the object its name before onCreate runs.
    void onCreate() override { gScreenEvents.push_back("create " + object().name()); }
    void onDestroy() override { gScreenEvents.push_back("destroy " + object().name()); }
};

// Each test writes its templates to a folder named after itself, so tests do not share files. The
// function needs a running test, as it asks for the name of the current one.
std::filesystem::path TemplateDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::path(::testing::TempDir()) / "app_templates" / info->name();
    std::filesystem::create_directories(dir / "UI");
    for (const char* name : {"StartUI", "MainUI", "LoadingUI", "DailyUI", "SettingUI", "RankUI"}) {
        // The root has no screen class in the file; ShowUI adds the one that the caller asks for.
        // This lets the same template serve for every name.
        std::ofstream(dir / "UI" / (std::string(name) + ".json")) << R"({"object": {
            "name": "Screen", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            "children": [{"name": "Panel", "rect": {"sizeDelta": [200, 200]},
                          "components": [{"class": "Picture"}]}]}})";
    }
    return dir;
}

class ScreenManagerTest : public AppTest {
protected:
    // The order counts: the templates are written before the engine gets their folder, and the
    // engine is built before MakeScreenScene uses it to bind the manager reference.
    ScreenManagerTest() : AppTest(TemplateDir()), manager(MakeScreenScene()) {
        gScreenEvents.clear();
        engine.classes().add<ProbeScreen>("ProbeScreen");
    }
    UIBase* Show(const std::string& name) { return manager.ShowUI<ProbeScreen>(name); }
    std::vector<std::string> Names(const std::vector<UIBase*>& screens) {
        std::vector<std::string> names;
        for (UIBase* s : screens) names.push_back(s->object().name());
        return names;
    }
    UIManager& manager;
};

TEST_F(ScreenManagerTest, ShowingANameTwiceKeepsOneScreenAndBringsItToTheTop) {
    UIBase* start = Show("StartUI");
    Show("MainUI");
    // Hidden first, so that the second Show has to switch it on again as well as move it.
    start->Hide();

    EXPECT_EQ(Show("StartUI"), start);
    EXPECT_EQ(canvas->childCount(), 2u);
    EXPECT_TRUE(start->object().activeSelf());
    // Index 1 of two children is the last place, which is the top. The object was at 0 before
    // MainUI came after it.
    EXPECT_EQ(start->object().siblingIndex(), 1);
    EXPECT_EQ(gScreenEvents, (std::vector<std::string>{"create StartUI", "create MainUI"}));
    // A first showing is traced as "create"; "show" stands for a screen that was already there.
    EXPECT_EQ(ScreenEvents("show"), std::vector<std::string>{"StartUI"});
}

TEST_F(ScreenManagerTest, AScreenIsNamedExactlyAsAskedAndFoundByThatExactName) {
    for (const char* name : {"StartUI", "MainUI", "LoadingUI"}) {
        SCOPED_TRACE(name);
        UIBase* screen = Show(name);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->object().name(), name);
        EXPECT_EQ(screen->object().parent(), canvas);
        // The last child each time, so every new screen goes on top of the ones before it.
        EXPECT_EQ(screen->object().siblingIndex(), static_cast<int>(canvas->childCount()) - 1);
        EXPECT_EQ(manager.Find(name), screen);
    }
    // The lookup keeps case and spaces, so neither a lower-case name nor one with a trailing space
    // finds the screen.
    EXPECT_EQ(manager.Find("mainui"), nullptr);
    EXPECT_EQ(manager.Find("MainUI "), nullptr);
    EXPECT_EQ(ScreenEvents("create"), (std::vector<std::string>{"StartUI", "MainUI", "LoadingUI"}));
}

TEST_F(ScreenManagerTest, ShowingAfterClosingInTheSameFrameMakesAFreshScreen) {
    UIBase* first = Show("MainUI");
    // A handle, because the object is gone after the next frame and the handle can then be tested
    // for it.
    auto firstObject = first->object().handle();
    manager.CloseUI("MainUI");
    EXPECT_EQ(manager.Find("MainUI"), nullptr);
    ASSERT_TRUE(firstObject);  // destroyed only at the end of the frame

    UIBase* second = Show("MainUI");
    // Both screens are alive at this point, so different pointers do mean different screens.
    EXPECT_NE(second, first);
    EXPECT_EQ(manager.Find("MainUI"), second);
    EXPECT_EQ(gScreenEvents, (std::vector<std::string>{"create MainUI", "create MainUI"}));

    // The first screen is destroyed in this frame. Its end must not take the second one, of the
    // same name, off the list.
    Frames(1);
    EXPECT_FALSE(firstObject);
    EXPECT_EQ(canvas->childCount(), 1u);
    EXPECT_EQ(manager.uiList.size(), 1u);
}

TEST_F(ScreenManagerTest, ActiveScreensAreThoseWithTheirOwnFlagSet) {
    Show("StartUI");
    Show("MainUI");
    UIBase* loading = Show("LoadingUI");
    // Hiding clears the screen's own flag but leaves it registered, so Find still gives it.
    manager.HideUI("MainUI");
    engine::SceneObject* hiddenParent = engine.activeScene()->createObject("Hidden", canvas);
    hiddenParent->setActive(false);
    // LoadingUI now lies under an inactive parent: it is not active in the tree, but its own flag
    // is still set, so it counts as active here.
    loading->object().setParent(hiddenParent, false);

    EXPECT_NE(manager.Find("MainUI"), nullptr);
    EXPECT_EQ(Names(manager.GetActiveUIs()), (std::vector<std::string>{"StartUI", "LoadingUI"}));
    EXPECT_EQ(manager.uiList.size(), 3u);

    // Names that are not registered change nothing and are not logged.
    manager.HideUI("NoSuchUI");
    manager.CloseUI("NoSuchUI");
    EXPECT_EQ(manager.uiList.size(), 3u);
    EXPECT_TRUE(engine.log().lines().empty());
}

TEST_F(ScreenManagerTest, ClosingAllDestroysTheLastRegisteredFirst) {
    Show("StartUI");
    Show("MainUI");
    Show("LoadingUI");
    // Drops the three create events, so that what follows holds the destroy events alone.
    gScreenEvents.clear();
    manager.CloseAllUI();
    // The list is empty at once, while the objects themselves go at the end of the frame.
    EXPECT_TRUE(manager.uiList.empty());
    Frames(1);
    EXPECT_EQ(gScreenEvents, (std::vector<std::string>{"destroy LoadingUI", "destroy MainUI", "destroy StartUI"}));
    EXPECT_EQ(ScreenEvents("close"), (std::vector<std::string>{"LoadingUI", "MainUI", "StartUI"}));
    EXPECT_EQ(canvas->childCount(), 0u);

    // With nothing left to close, a second call adds no events to the three.
    manager.CloseAllUI();
    Frames(1);
    EXPECT_EQ(ScreenEvents("close").size(), 3u);
}

TEST_F(ScreenManagerTest, ClosingAnUnregisteredScreenDestroysNothingButStillReleases) {
    Show("MainUI");
    engine::SceneObject* loose = engine.activeScene()->createObject("Loose", canvas);
    // Added straight to an object and not through ShowUI, so the manager does not have it on its
    // list.
    UIBase* unregistered = loose->add<ProbeScreen>();
    const size_t releases = engine.resources().releaseRequests();

    unregistered->Close();
    Frames(1);
    // Close() asks for the release whether or not the manager knows the screen. Both children
    // remain, so the loose object was not destroyed either.
    EXPECT_EQ(engine.resources().releaseRequests(), releases + 1);
    EXPECT_EQ(canvas->childCount(), 2u);
    EXPECT_NE(manager.Find("MainUI"), nullptr);
}

TEST_F(ScreenManagerTest, OnceTheManagerIsGoneInstanceIsEmptyAndCloseOnlyReleases) {
    UIBase* screen = Show("MainUI");
    EXPECT_EQ(UIManager::Instance.get(), &manager);
    // Ends the manager but leaves its screen on the canvas, so that Close() can be tried with no
    // manager there.
    manager.object().destroy();
    Frames(1);
    EXPECT_FALSE(UIManager::Instance);

    const size_t releases = engine.resources().releaseRequests();
    screen->Close();
    Frames(1);
    EXPECT_EQ(engine.resources().releaseRequests(), releases + 1);
    // Without a manager, Close() warns once and makes its release request, but the screen stays:
    // destroying it is the manager's part.
    EXPECT_EQ(engine.log().count(engine::LogLevel::Warning), 1u);
    EXPECT_EQ(canvas->childCount(), 1u);
}

TEST_F(ScreenManagerTest, AnExclusiveScreenHidesOnlyTheOtherListedScreens) {
    UIBase* daily = Show("DailyUI");
    UIBase* setting = Show("SettingUI");
    UIBase* main = Show("MainUI");
    UIBase* rank = Show("RankUI");

    // SettingUI is already open, so the same screen comes back and moves to the top, index 3 of
    // four. DailyUI and RankUI are hidden, while MainUI keeps showing because it is not among the
    // screens that exclude one another.
    EXPECT_EQ(manager.ShowExclusiveUI<ProbeScreen>("SettingUI"), setting);
    EXPECT_FALSE(daily->object().activeSelf());
    EXPECT_FALSE(rank->object().activeSelf());
    EXPECT_TRUE(setting->object().activeSelf());
    EXPECT_TRUE(main->object().activeSelf());
    EXPECT_EQ(setting->object().siblingIndex(), 3);
    EXPECT_EQ(ScreenEvents("hide"), (std::vector<std::string>{"DailyUI", "RankUI"}));
}

TEST_F(ScreenManagerTest, GetUIGivesTheAskedComponentOfARegisteredScreenOnly) {
    UIBase* main = Show("MainUI");
    EXPECT_EQ(manager.GetUI<ProbeScreen>("MainUI"), main);
    // The screen is registered but has no Slider, so the answer is null; in the next line the
    // class is right but the screen was not shown.
    EXPECT_EQ(manager.GetUI<engine::Slider>("MainUI"), nullptr);
    EXPECT_EQ(manager.GetUI<ProbeScreen>("StartUI"), nullptr);
}

TEST_F(ScreenManagerTest, ClickTriggersAreOnePerObjectAndGetEveryListener) {
    UIBase* main = Show("MainUI");
    engine::SceneObject* panel = main->object().childNamed("Panel");
    // The first call adds the trigger to the panel and later ones return it. Register goes the
    // same way, from a path below the screen, so the count stays at one.
    UIEventTrigger* trigger = UIEventTrigger::Get(*panel);
    EXPECT_EQ(UIEventTrigger::Get(*panel), trigger);
    EXPECT_EQ(main->Register("Panel"), trigger);
    EXPECT_EQ(panel->getAll<UIEventTrigger>().size(), 1u);
    EXPECT_EQ(main->Register("Panel/Missing"), nullptr);
    EXPECT_TRUE(engine.log().contains("Canvas/MainUI: ProbeScreen finds no object at \"Panel/Missing\" under the screen to listen to"));

    // The press and the release each get a frame of their own, so that the engine sees the button
    // down before it sees it up. The centre of the screen lies on the panel.
    auto click = [this] {
        const engine::Vec2 centre = engine.platform().screenSize() * 0.5f;
        engine.input().feedMouseButton(true, centre);
        Frames(1);
        engine.input().feedMouseButton(false, centre);
        Frames(1);
    };
    click();  // no listener yet: nothing happens

    std::vector<engine::SceneObject*> clicked;
    UIEventTrigger::Get(*panel)->onClick.add([&](engine::SceneObject* o, const engine::PointerEvent&) { clicked.push_back(o); });
    main->Register("Panel")->onClick.add([&](engine::SceneObject* o, const engine::PointerEvent&) { clicked.push_back(o); });
    click();
    // One click, two listeners: the panel is there twice because each listener was called once
    // with it.
    EXPECT_EQ(clicked, (std::vector<engine::SceneObject*>{panel, panel}));
}

TEST_F(ScreenManagerTest, AMissingTemplateMakesNothing) {
    EXPECT_EQ(Show("NoSuchUI"), nullptr);
    EXPECT_EQ(manager.Find("NoSuchUI"), nullptr);
    EXPECT_EQ(canvas->childCount(), 0u);
    EXPECT_TRUE(engine.log().contains("UIManager: UIManager cannot show \"NoSuchUI\": the template \"UI/NoSuchUI\" did not load"));
}

TEST_F(ScreenManagerTest, AManagerTakesTheCanvasOfItsOwnSceneOnly) {
    // The boot object that survives scene loads has a "Canvas" child of its own.
    engine::Scene& boot = engine.createScene("Boot");
    engine::SceneObject* bootRoot = boot.createObject("GameEntry");
    // This canvas has the same name as the one the manager needs, so a search beyond the manager's
    // own scene could pick the wrong one.
    boot.createObject("Canvas", bootRoot);
    engine.keepAcrossLoads(*bootRoot);

    engine::Scene& match = engine.createScene("Match");
    engine::SceneObject* matchCanvas = match.createObject("Canvas");
    UIManager* matchManager = match.createObject("UIManager")->add<UIManager>();
    EXPECT_EQ(matchManager->canvasTf.get(), matchCanvas);
    // The fixture's manager was the instance before; the newest manager takes its place.
    EXPECT_EQ(UIManager::Instance.get(), matchManager);
    EXPECT_EQ(matchManager->ShowUI<ProbeScreen>("MainUI")->object().parent(), matchCanvas);
}

TEST_F(ScreenManagerTest, AManagerWithoutCanvasLogsAndShowsNothing) {
    engine::Scene& bare = engine.createScene("Bare");
    UIManager* bareManager = bare.createObject("UIManager")->add<UIManager>();
    // The manager becomes the instance even without a canvas; it is ShowUI that then gives null
    // and lists nothing.
    EXPECT_EQ(UIManager::Instance.get(), bareManager);
    EXPECT_TRUE(engine.log().contains("UIManager: UIManager finds no active object named \"Canvas\" in the scene \"Bare\"; no screen can be shown"));
    EXPECT_EQ(bareManager->ShowUI<ProbeScreen>("MainUI"), nullptr);
    EXPECT_TRUE(bareManager->uiList.empty());
}

TEST_F(ScreenManagerTest, AScreenWhoseTemplateLacksItsPathsLogsItAndStaysHarmless) {
    // The plain template has just a "Panel", so the paths that MainUI looks for do not exist.
    auto* menu = dynamic_cast<MainUI*>(manager.ShowUI<MainUI>("MainUI"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->gameStart_btn);
    EXPECT_FALSE(menu->weaponRepository_btn);
    EXPECT_TRUE(engine.log().contains("Canvas/MainUI: MainUI finds no object at \"Background/Panel/StartGame\" in the scene"));
    // One error and not two: the handler ends at the first path it cannot find, so the second
    // button is not looked for and its handle stays empty as well.
    EXPECT_EQ(engine.log().count(engine::LogLevel::Error), 1u);  // the handler stopped there

    // Without its text and slider the loading screen still switches scenes.
    engine.setBuildList(std::vector<std::string>(3, NineObjectScene()));
    ASSERT_NE(manager.ShowUI<LoadingUI>("LoadingUI"), nullptr);
    engine.run(2.0);
    EXPECT_EQ(ActiveBuildIndex(), 2);
}

}  // namespace
