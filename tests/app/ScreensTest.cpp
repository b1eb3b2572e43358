// The menu and match screens on the game's own templates and scenes.
#include "AppTestSupport.h"
#include "app/DataItem.h"
#include "app/DetectionRotate.h"
#include "app/EndUI.h"
#include "app/LoadingUI.h"
#include "app/MainUI.h"
#include "app/Setting_gameUI.h"
#include "app/StartUI.h"
#include "engine/scene/ResourceStore.h"
#include "engine/ui/PointerRouter.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

namespace {

// Stands in for the ads service: counts the native-ad requests it gets by name.
class FakeAdsService : public engine::Component {
public:
    void showNativeAD() { ++requests; }
    int requests = 0;
};

class ScreensTest : public AppTest {
protected:
    ScreensTest() {
        // Registered under the name that EndUI gives in its log line when it finds no such
        // service, so the screen's lookup arrives at this class.
        engine.classes().add<FakeAdsService>("VivoRpkSDK").method("showNativeAD", &FakeAdsService::showNativeAD);
    }
    // Every build index loads the small test scene, so a switch is seen by its index.
    void UseTestBuildList() { engine.setBuildList(std::vector<std::string>(4, NineObjectScene())); }
    // The path is relative to the screen's own object. Null stands both for a missing object and
    // for one without a Button.
    engine::Button* ButtonAt(UIBase& screen, const std::string& path) {
        engine::SceneObject* o = screen.object().findPath(path);
        return o ? o->get<engine::Button>() : nullptr;
    }
};

// Follows the whole route by pressing the real buttons. The screens change inside press() itself,
// so Find is asked right after it, with no frame in between.
TEST_F(ScreensTest, TheMenuGoesFromTitleToMainMenuToLoadingToTheMatch) {
    ASSERT_NE(engine.loadSceneNow(1), nullptr);
    Frames(1);
    UIManager& manager = *UIManager::Instance;
    auto* title = dynamic_cast<StartUI*>(manager.Find("StartUI"));
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->start_btn);

    title->start_btn->press();
    auto* menu = dynamic_cast<MainUI*>(manager.Find("MainUI"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(manager.Find("StartUI"), nullptr);
    ASSERT_TRUE(menu->gameStart_btn && menu->weaponRepository_btn);
    Frames(1);

    // Taken just before the press, so that the difference counts the requests of this one step.
    const size_t releases = engine.resources().releaseRequests();
    menu->gameStart_btn->press();
    EXPECT_NE(dynamic_cast<LoadingUI*>(manager.Find("LoadingUI")), nullptr);
    EXPECT_EQ(manager.Find("MainUI"), nullptr);
    EXPECT_EQ(engine.resources().releaseRequests(), releases + 2);  // the button's own, then Close()'s

    // Two seconds of engine time cover both the loading and the half second that the loading
    // screen waits before it switches.
    engine.run(2.0);
    EXPECT_EQ(ActiveBuildIndex(), 2);
    EXPECT_EQ(ScreenEvents("create"), (std::vector<std::string>{"StartUI", "MainUI", "LoadingUI"}));
    EXPECT_EQ(ScreenEvents("close"), (std::vector<std::string>{"StartUI", "MainUI", "LoadingUI"}));
    EXPECT_EQ(engine.log().count(engine::LogLevel::Error), 0u);
}

// A copy of the game's assets in which one screen template is broken.
struct AssetsWithBrokenScreen {
    // The folder name holds the screen and the process id, so the copies for two screens, or of
    // two test processes at once, do not overwrite each other.
    explicit AssetsWithBrokenScreen(const std::string& screen)
        : dir(std::filesystem::temp_directory_path() /
              ("battlefall-broken-" + screen + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::copy(BATTLEFALL_ASSETS_DIR, dir, std::filesystem::copy_options::recursive);
        // Opening the stream empties the copied template, and the text put in its place ends after
        // the key, so it cannot be parsed as JSON.
        std::ofstream(dir / "UI" / (screen + ".json")) << "{\"object\": ";
    }
    ~AssetsWithBrokenScreen() { std::filesystem::remove_all(dir); }
    const std::filesystem::path dir;
};

// The screen's name is a template argument, so each name gets a fixture class and a static asset
// copy of its own.
template <const char* kScreen>
class BrokenScreenTest : public AppTest {
protected:
    // The base class takes the folder in its constructor, before any ordinary member of this class
    // exists. A static member is already built by then, and it is shared by all tests of the same
    // fixture.
    BrokenScreenTest() : AppTest(assets.dir) {}
    static AssetsWithBrokenScreen assets;
};
// Built once at program start and removed at program exit, so the recursive copy is not repeated
// for each test.
template <const char* kScreen>
AssetsWithBrokenScreen BrokenScreenTest<kScreen>::assets{kScreen};

// Named arrays are needed here because a string literal cannot be a template argument.
constexpr char kMainUI[] = "MainUI";
constexpr char kLoadingUI[] = "LoadingUI";
using MainUIBrokenTest = BrokenScreenTest<kMainUI>;
using LoadingUIBrokenTest = BrokenScreenTest<kLoadingUI>;

// A screen whose next screen cannot be shown stays open, so the player can press again.
TEST_F(MainUIBrokenTest, TheTitleStaysWhenTheMainMenuCannotBeShown) {
    UIManager& manager = MakeScreenScene();
    auto* title = dynamic_cast<StartUI*>(manager.ShowUI<StartUI>("StartUI"));
    ASSERT_NE(title, nullptr);
    Frames(1);
    // The press asks for MainUI, whose template is the broken one. The title must still be the
    // same object and active a frame later, which shows that it was neither closed nor made anew.
    title->start_btn->press();
    Frames(1);
    EXPECT_EQ(manager.Find("StartUI"), title);
    EXPECT_TRUE(title->object().activeInTree());
    EXPECT_EQ(manager.Find("MainUI"), nullptr);
    EXPECT_TRUE(engine.log().contains("UIManager: UIManager cannot show \"MainUI\": the template \"UI/MainUI\" did not load"));
}

TEST_F(LoadingUIBrokenTest, TheMainMenuStaysWhenTheLoadingScreenCannotBeShown) {
    UIManager& manager = MakeScreenScene();
    auto* menu = dynamic_cast<MainUI*>(manager.ShowUI<MainUI>("MainUI"));
    ASSERT_NE(menu, nullptr);
    Frames(1);
    menu->gameStart_btn->press();
    Frames(1);
    EXPECT_EQ(manager.Find("MainUI"), menu);
    EXPECT_TRUE(menu->object().activeInTree());
    // With no close event at all, the menu was not closed and reopened: it waits for the next
    // screen to exist before it goes.
    EXPECT_EQ(ScreenEvents("close"), std::vector<std::string>{});
}

TEST_F(ScreensTest, TheLoadingScreenShowsTheProgressAndSwitchesHalfASecondAfterItIsLoaded) {
    // The list has four entries, so index 2, where the loading screen goes, is a valid one.
    UseTestBuildList();
    engine.asyncObjectsPerFrame = 5;  // 5 of 9 objects in the first step: progress 0.5
    UIManager& manager = MakeScreenScene();
    auto* loading = dynamic_cast<LoadingUI*>(manager.ShowUI<LoadingUI>("LoadingUI"));
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->progress_value_text && loading->progress_slider);
    // Handles are kept instead of reading through the screen pointer: the screen is destroyed in
    // the switch, and a handle then reads as empty while the pointer would dangle.
    auto text = loading->progress_value_text;
    auto slider = loading->progress_slider;

    // The text, the slider's value and the share of the bar its fill covers.
    using Shown = std::tuple<std::string, float, float>;
    // Measures the fill by the distance between its anchors, so a width of 0.5 is half the bar.
    // The -1 for a missing fill matches none of the expected values.
    auto fill = [&] {
        engine::SceneObject* f = slider->object().findPath("Fill");
        engine::UiRect* rect = f ? f->get<engine::UiRect>() : nullptr;
        return rect ? rect->anchorMax.x - rect->anchorMin.x : -1.0f;
    };
    std::vector<Shown> shown;
    double loadedAt = -1, switchedAt = -1;
    // The limit of five seconds ends the loop if the switch does not come; switchedAt is then
    // still -1 and fails its check below.
    while (engine.time().time < 5) {
        Frames(1);
        if (ActiveBuildIndex() == 2) {
            switchedAt = engine.time().time;
            break;
        }
        ASSERT_TRUE(text && slider) << "the loading screen went before the switch";
        // A row is added when the text changes, so frames that repeat a text add nothing and the
        // three rows below are the whole sequence. The slider and the fill are read in that same
        // frame.
        if (shown.empty() || std::get<0>(shown.back()) != text->text) shown.emplace_back(text->text, slider->value(), fill());
        if (loadedAt < 0 && text->text == "加载完成") loadedAt = engine.time().time;
    }

    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], (Shown{"0%", 0.0f, 0.0f}));
    EXPECT_EQ(shown[1], (Shown{"50%", 0.5f, 0.5f}));
    EXPECT_EQ(shown[2], (Shown{"加载完成", 1.0f, 1.0f})) << "the bar is full when it says it is done";
    ASSERT_GT(loadedAt, 0);
    ASSERT_GT(switchedAt, 0);
    // The lower bound allows for rounding in the sum of frame times. The upper one allows two
    // frames, since times are seen here once per frame.
    EXPECT_GE(switchedAt - loadedAt, 0.5 - 1e-9);
    EXPECT_LE(switchedAt - loadedAt, 0.5 + 2 * kFrame);
    EXPECT_FALSE(text);
    EXPECT_EQ(ScreenEvents("close"), std::vector<std::string>{"LoadingUI"});
}

TEST_F(ScreensTest, TheEndScreenShowsTheLossTextWhileEnemiesLiveAndAsksForOneAd) {
    struct Case {
        const char* what;
        int enemies;
        bool adsService;
        const char* text;
        const char* kills;
    };
    // The kill text fits 19 less the enemies left: 19 - 3 = 16 for the lost match and 19 - 0 = 19
    // for the won one.
    for (const Case& c : {Case{"lost", 3, true, "菜！", "击杀 16"}, Case{"won", 0, true, "胜利！", "击杀 19"},
                          Case{"no ads service", 3, false, "菜！", "击杀 16"}}) {
        SCOPED_TRACE(c.what);
        UIManager& manager = MakeScreenScene();
        engine::Scene& scene = *engine.activeScene();
        DataItem* match = scene.createObject("DataItem")->add<DataItem>();
        FakeAdsService* ads = scene.createObject("VivoManager")->add<FakeAdsService>();
        // In the last case the service is in the scene but disabled, and EndUI must treat that as
        // having none: no request, and a line in the log.
        ads->setEnabled(c.adsService);
        Frames(1);
        // Written directly: AICountSet(0) would set isGameOver, and the match state would then
        // open an end screen itself.
        match->ai_count = c.enemies;

        auto* end = dynamic_cast<EndUI*>(manager.ShowUI<EndUI>("EndUI"));
        ASSERT_NE(end, nullptr);
        ASSERT_TRUE(end->hint_text && end->returnMain_btn);
        // The request count is read after two frames, so a request repeated in the second frame
        // would show as 2.
        Frames(2);
        EXPECT_EQ(end->ai_count, c.enemies);
        EXPECT_EQ(end->hint_text->text, c.text);
        ASSERT_TRUE(end->kills_text);
        EXPECT_EQ(end->kills_text->text, c.kills) << "the players killed, as the HUD counts them";
        EXPECT_EQ(ads->requests, c.adsService ? 1 : 0);
        EXPECT_EQ(engine.log().contains("Canvas/EndUI: EndUI finds no active VivoRpkSDK in the scene; no native ad is requested"),
                  !c.adsService);
        // The log is shared by the cases. Without this, a line logged in one case would still be
        // found in the next.
        engine.log().clearLines();
    }
}

TEST_F(ScreensTest, ReturnButtonsSwitchToTheirBuildIndex) {
    struct Case {
        const char* screen;
        std::function<UIBase*(UIManager&)> show;
        const char* button;
        int index;
    };
    // The expected indices are 0, 1 and 3, so a button that went to the wrong scene would be seen,
    // although every index loads the same file.
    const Case cases[] = {
        {"EndUI", [](UIManager& m) { return m.ShowUI<EndUI>("EndUI"); }, "ReturnMain", 0},
        {"Setting_gameUI", [](UIManager& m) { return m.ShowUI<Setting_gameUI>("Setting_gameUI"); }, "ReturnMain", 1},
        {"MainUI", [](UIManager& m) { return m.ShowUI<MainUI>("MainUI"); }, "Background/Panel/WeaponRepository", 3},
    };
    UseTestBuildList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        UIManager& manager = MakeScreenScene();
        // EndUI reads its enemy count from a DataItem, so the scene needs one; the other screens
        // get it too, to keep the cases alike.
        engine.activeScene()->createObject("DataItem")->add<DataItem>();
        UIBase* screen = c.show(manager);
        ASSERT_NE(screen, nullptr);
        Frames(1);
        engine::Button* button = ButtonAt(*screen, c.button);
        ASSERT_NE(button, nullptr);
        button->press();
        // The scene made by hand has build index -1, which stays until the switch. At 0.4 s the
        // half second is not over; 0.3 s later, at 0.7 s, it is.
        engine.run(0.4);
        EXPECT_EQ(ActiveBuildIndex(), -1) << "switched before 0.5 s at 0.9";
        engine.run(0.3);
        EXPECT_EQ(ActiveBuildIndex(), c.index);
    }
}

TEST_F(ScreensTest, TheMainMenusSettingsPanelAndItsTestPageAreModalOverTheMenu) {
    ASSERT_NE(engine.loadSceneNow(1), nullptr);
    Frames(1);
    UIManager& manager = *UIManager::Instance;
    dynamic_cast<StartUI*>(manager.Find("StartUI"))->start_btn->press();
    Frames(1);
    // Looks an object up by its path among the active ones and names the path in the failure, as
    // many paths go through here.
    auto find = [&](const char* path) {
        engine::SceneObject* o = engine.findActive(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    };
    const char* menu[] = {"MainUI/Background/Panel/StartGame", "MainUI/Background/Panel/WeaponRepository",
                          "MainUI/Background/Motorbike", "MainUI/Background/Setting"};
    // Opens the settings panel over the menu, which stays active underneath; that is why its
    // buttons can still be found and tried below.
    find("MainUI/Background/Setting")->get<engine::Button>()->press();
    Frames(1);
    // The panel's spinning `cube` is a picture of a cog (it was a bare orange square).
    const engine::Picture* cube = find("GameMainSet/start/cube")->get<engine::Picture>();
    ASSERT_NE(cube, nullptr);
    EXPECT_FALSE(cube->sprite.empty());
    for (const char* page : {"GameMainSet/start", "GameMainSet/test"}) {
        SCOPED_TRACE(page);
        // The second page is reached by a button on the first, so the order of the two pages in
        // the loop matters.
        if (std::string(page) == "GameMainSet/test") {
            find("GameMainSet/start/btn_start")->get<engine::Button>()->press();
            Frames(1);
        }
        ASSERT_NE(find(page), nullptr);
        // The menu lies under the page's backdrop: none of its buttons takes a press.
        for (const char* path : menu) {
            // Asks where a click on the button would land without making one, so a failing check
            // does not start a scene switch.
            const engine::ClickCheck check = engine.pointers().wouldClick(*find(path));
            EXPECT_FALSE(check.reaches) << path << " took a press through the panel";
            ASSERT_NE(check.hit, nullptr);
            // The backdrop may be the page object itself or something below it, so both count as
            // the page.
            EXPECT_TRUE(check.hit->isDescendantOf(find(page)) || check.hit == find(page)) << check.hit->path();
        }
    }
    // Backs out in the reverse order of opening: from the test page to the first page, then out of
    // the panel. After that the same four buttons must take presses again, so the block came from
    // the panel alone.
    find("GameMainSet/test/btn_return")->get<engine::Button>()->press();
    find("GameMainSet/start/btn_close")->get<engine::Button>()->press();
    Frames(1);
    for (const char* path : menu) EXPECT_TRUE(engine.pointers().wouldClick(*find(path)).reaches) << path;
}

TEST_F(ScreensTest, TheHeadingStripFollowsThePlayersTurnAndTheSettingsButtonOpensOnePanel) {
    ASSERT_NE(engine.loadSceneNow(2), nullptr);
    Frames(1);
    auto* heading = engine.findComponent<DetectionRotate>();
    ASSERT_NE(heading, nullptr);
    ASSERT_TRUE(heading->detection_object && heading->player && heading->setting_btn);
    // Three different values, so that the y and z checks below prove that the heading changes x
    // alone.
    heading->detection_object->setPosition({11, 22, 33});
    // The strip moves three units for each degree: 90 gives 270 and 45 gives 135. Turning back to
    // 0 between them shows that x is set from the heading and not added up.
    for (auto [turn, x] : {std::pair{90.0f, 270.0f}, std::pair{0.0f, 0.0f}, std::pair{45.0f, 135.0f}}) {
        heading->player->setEuler({0, turn, 0});
        Frames(1);
        const engine::Vec3 p = heading->detection_object->position();
        EXPECT_NEAR(p.x, x, 1e-3) << turn;
        EXPECT_NEAR(p.y, 22, 1e-4);
        EXPECT_NEAR(p.z, 33, 1e-4);
    }

    // At every heading, what shows of the strip (its rectangle inside the windows
    // that clip it) stays clear of the settings button.
    heading->detection_object->setPosition({0, 0, 0});
    const engine::ScreenRect button = PlacementOf(heading->setting_btn->object()).rect;
    // Steps of 15 degrees give 24 headings, from 0 to 345.
    for (float turn = 0; turn < 360; turn += 15) {
        heading->player->setEuler({0, turn, 0});
        Frames(1);
        engine::ScreenRect shown = PlacementOf(*heading->detection_object).rect;
        // Goes through all the ancestors, since more than one of them may clip: each window cuts
        // the rectangle down to what they have in common.
        for (const engine::SceneObject* o = heading->detection_object->parent(); o; o = o->parent())
            if (engine::ClipsChildren(*o)) {
                const engine::ScreenRect window = PlacementOf(*o).rect;
                shown.min = glm::max(shown.min, window.min);
                shown.max = glm::min(shown.max, window.max);
            }
        // The comparisons are strict, so rectangles that share just an edge do not overlap.
        const bool overlaps = shown.min.x < button.max.x && button.min.x < shown.max.x && shown.min.y < button.max.y &&
                              button.min.y < shown.max.y;
        EXPECT_FALSE(overlaps) << "at " << turn << " degrees the strip runs under the settings button";
    }

    // What the player reads: the mark nearest the centre of the strip's window names
    // the heading faced, and a bearing to the right of it shows right of the centre
    // (a strip sliding the wrong way shows it on the left).
    const engine::SceneObject* window = heading->detection_object->parent();
    while (window && !engine::ClipsChildren(*window)) window = window->parent();
    ASSERT_NE(window, nullptr);
    const engine::ScreenRect shownArea = PlacementOf(*window).rect;
    const float centre = shownArea.center().x;
    // 224 is one degree short of SW at 225. 352 is eight degrees short of north, so the strip must
    // go on past 360: N is the nearest mark there, and NE, 53 degrees further on, must still show
    // to the right.
    for (auto [turn, faced, toTheRight] : {std::tuple{0.0f, "N", "30"}, std::tuple{90.0f, "E", "120"},
                                           std::tuple{224.0f, "SW", "240"}, std::tuple{352.0f, "N", "NE"}}) {
        heading->player->setEuler({0, turn, 0});
        Frames(1);
        std::string nearest;
        // Both start values lie far off the screen: any visible mark is nearer than the first, and
        // a bearing that is not shown leaves rightX far to the left, which fails the check.
        float nearestGap = 1e9f, rightX = -1e9f;
        for (size_t i = 0; i < heading->detection_object->childCount(); ++i) {
            const engine::SceneObject& mark = *heading->detection_object->child(i);
            const auto* label = mark.get<engine::TextLabel>();
            const float x = PlacementOf(mark).rect.center().x;
            // Children without a text and marks outside the window are skipped, because the player
            // cannot read them.
            if (!label || x < shownArea.min.x || x > shownArea.max.x) continue;
            if (std::abs(x - centre) < nearestGap) nearestGap = std::abs(x - centre), nearest = label->text;
            if (label->text == toTheRight) rightX = x;
        }
        EXPECT_EQ(nearest, faced) << "at " << turn << " degrees";
        EXPECT_GT(rightX, centre) << toTheRight << " at " << turn << " degrees";
    }

    // Two presses with no frame between them: the second must find the panel that the first one
    // opened, so one create event and one listed screen remain.
    heading->setting_btn->press();
    heading->setting_btn->press();
    Frames(1);
    ASSERT_NE(UIManager::Instance->Find("Setting_gameUI"), nullptr);
    EXPECT_EQ(UIManager::Instance->uiList.size(), 1u);
    EXPECT_EQ(ScreenEvents("create", "Setting_gameUI").size(), 1u);
    EXPECT_EQ(engine.log().count(engine::LogLevel::Error), 0u);
}

}  // namespace
