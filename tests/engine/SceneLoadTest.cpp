// Scene loading: order, objects kept across loads, asynchronous loads with held
// activation, unloading, failures.
#include "engine/core/ClassRegistry.h"
#include "tests/engine/CoreTestSupport.h"

namespace {

using coretest::CoreTest;
using coretest::Journal;
using coretest::Probe;
using coretest::CountFrames;
using engine::Engine;
using engine::Routine;
using engine::SceneObject;

// The scene switch of a loading screen: load with activation held back, switch 0.5 s
// after the progress reaches 0.9, and close the screen that runs it.
Routine SwitchScene(engine::Component* self, int index, bool* resumedAfterClose) {
    auto op = self->engine().loadSceneAsync(index);
    // Set right after the start, before any frame can finish the load. Without it the new scene
    // could take over before the half second has passed.
    op->allowActivation = false;
    while (!op->isDone()) {
        // A held load stays at 0.9 and its `isDone` remains false, so the loop has to watch the
        // progress instead.
        if (op->progress() >= 0.9f) {
            co_await engine::WaitSeconds{0.5};
            op->allowActivation = true;
            // Destruction waits for the end of the frame, so the routine still reaches the wait
            // below. It ends there together with its object, and the line after the loop is not
            // reached.
            self->object().destroy();
        }
        co_await engine::NextFrame{};
    }
    *resumedAfterClose = true;
}

class Loader : public Probe {
public:
    bool resumedAfterClose = false;

protected:
    // The routine belongs to this component, so it ends when the loading screen's object is
    // destroyed. The load it started must not depend on it.
    void onFirstFrame() override { startRoutine(SwitchScene(this, 1, &resumedAfterClose)); }
};

class SceneLoadTest : public CoreTest {
public:
    SceneLoadTest() {
        engine().classes().add<Loader>("Loader");
        // The order of these calls gives the build indices: "start" is 0 and "menu" is 1. Objects
        // with a Probe write to the journal, while the plain ones are there to be counted or
        // found.
        addScene("scenes/start.json", R"({"objects": [
          {"name": "mysdk", "components": [{"class": "Probe"}], "children": [{"name": "Receiver"}]},
          {"name": "Old", "components": [{"class": "Probe"}]}]})");
        addScene("scenes/menu.json", R"({"objects": [
          {"name": "N1", "components": [{"class": "Probe"}]}, {"name": "N2"}, {"name": "N3"},
          {"name": "N4"}, {"name": "N5"}]})");
    }
};

TEST_F(SceneLoadTest, ALoadReplacesTheSceneAndKeptObjectsGoOnRunning) {
    ASSERT_NE(engine().loadSceneNow("start"), nullptr);
    SceneObject* boot = engine().findActive("mysdk");
    // Marks the object before the load; the child "Receiver" needs no mark of its own.
    engine().keepAcrossLoads(*boot);
    int count = 0;
    boot->get<Probe>()->startRoutine(CountFrames(&count));
    // The count is now 2: one from the starting call and one from this frame. The journal is then
    // emptied so that the next comparison holds just the load.
    frames();
    take();

    ASSERT_NE(engine().loadSceneNow(1), nullptr);
    // The old scene is taken down completely before the new one is created. The kept object has no
    // entry, since it is neither disabled nor created again.
    EXPECT_EQ(take(), (Journal{"Old.disabled", "Old.destroy", "N1.create", "N1.enabled"}));
    EXPECT_EQ(engine().activeScene()->name(), "menu");
    EXPECT_EQ(engine().activeScene()->buildIndex(), 1);
    EXPECT_EQ(engine().findActive("mysdk/Receiver"), boot->child(0)) << "kept with its children";
    EXPECT_EQ(engine().findAny("Old"), nullptr);
    frames(3);
    EXPECT_EQ(count, 5) << "its routine keeps running";
    // In its first frame N1 has a `first` step and no physics step; from the second frame on it
    // has both physics and frame steps. The kept object comes before the scene's own objects
    // throughout.
    EXPECT_EQ(take(), (Journal{"mysdk.physics", "N1.first", "mysdk.frame", "N1.frame", "mysdk.physics", "N1.physics",
                               "mysdk.frame", "N1.frame", "mysdk.physics", "N1.physics", "mysdk.frame", "N1.frame"}));
}

TEST_F(SceneLoadTest, ARequestedLoadHappensAtTheEndOfTheFrame) {
    ASSERT_NE(engine().loadSceneNow(0), nullptr);
    frames();
    take();
    // This only notes the request. The old scene still gets its whole frame, as the journal shows,
    // before it is replaced.
    engine().loadScene("menu");
    EXPECT_EQ(engine().activeScene()->name(), "start");
    frames();
    EXPECT_EQ(take(), (Journal{"mysdk.physics", "Old.physics", "mysdk.frame", "Old.frame", "mysdk.disabled",
                               "mysdk.destroy", "Old.disabled", "Old.destroy", "N1.create", "N1.enabled"}));
    EXPECT_EQ(engine().activeScene()->name(), "menu");
}

TEST_F(SceneLoadTest, ARequestedLoadOfAnIndexOutsideTheListIsAnErrorAndKeepsTheScene) {
    ASSERT_NE(engine().loadSceneNow(0), nullptr);
    // Values just below the range and one far above it. None may be taken as a request for some
    // other scene.
    for (int index : {-2, -1, 9}) {
        engine().loadScene(index);
        frames();
        EXPECT_EQ(engine().activeScene()->name(), "start") << index;
        // Errors pile up over the loop, so the log is searched for this index's message instead of
        // being compared as a whole.
        EXPECT_TRUE(engine().log().contains(fmt::format("scene {} is not in the build list (2 scenes)", index)))
            << ::testing::PrintToString(errors());
    }
}

TEST_F(SceneLoadTest, AnAsynchronousLoadHoldsAt90PercentUntilAllowed) {
    ASSERT_NE(engine().loadSceneNow(0), nullptr);
    // With five objects and two a frame, progress goes 0.9 * 2/5 = 0.36, then 0.72, then 0.9 when
    // the last one is made. It stays there for as long as activation is held.
    engine().asyncObjectsPerFrame = 2;
    auto op = engine().loadSceneAsync(1);
    op->allowActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        frames();
        progress.push_back(op->progress());
    }
    EXPECT_EQ(progress, (std::vector<float>{0.9f * 2 / 5, 0.9f * 4 / 5, 0.9f, 0.9f, 0.9f, 0.9f}));
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine().activeScene()->name(), "start");
    EXPECT_EQ(engine().findAny("N1"), nullptr) << "the new objects are not part of the game yet";
    // `rfind` with position 0 tests for a beginning. No entry of N1 may appear, not even its
    // creation, although its object has already been built.
    for (const std::string& line : take()) EXPECT_EQ(line.rfind("N1.", 0), std::string::npos) << line;

    // One more frame completes the load, with the same journal as a load requested the ordinary
    // way.
    op->allowActivation = true;
    frames();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine().activeScene()->name(), "menu");
    EXPECT_EQ(take(), (Journal{"mysdk.physics", "Old.physics", "mysdk.frame", "Old.frame", "mysdk.disabled",
                               "mysdk.destroy", "Old.disabled", "Old.destroy", "N1.create", "N1.enabled"}));
}

TEST_F(SceneLoadTest, AnAsynchronousLoadGoesOnWhenItsStarterIsGone) {
    addScene("scenes/loading.json", R"({"objects": [{"name": "LoadingUI", "components": [{"class": "Loader"}]}]})");
    ASSERT_NE(engine().loadSceneNow("loading"), nullptr);
    engine().asyncObjectsPerFrame = 2;
    // A handle, unlike a plain pointer, turns false once its component is destroyed, so it can
    // still be asked after the scene switch.
    auto screen = engine().findActive("LoadingUI")->get<Loader>()->handle<Loader>();
    // Progress reaches 0.9 at the end of frame 3; the routine sees it in frame 4 and
    // waits 0.5 s of game time: frame 29.
    frames(28);
    EXPECT_EQ(engine().activeScene()->name(), "loading");
    frames(1);
    EXPECT_EQ(engine().activeScene()->name(), "menu");
    EXPECT_FALSE(screen) << "the screen closed itself";
    // Further frames show that the finished load is not repeated and that nothing still refers to
    // the closed screen.
    frames(3);
    EXPECT_EQ(engine().activeScene()->name(), "menu");
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// Counts the instances alive, to see that a staged scene is freed.
class Counted : public engine::Component {
public:
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    // Shared by all instances in the process, so a component left over from elsewhere would
    // disturb the counts expected below.
    static inline int alive = 0;
};

TEST_F(SceneLoadTest, AHeldLoadWhoseStarterIsUnloadedIsCancelledAndFreed) {
    engine().classes().add<Counted>("Counted");
    addScene("scenes/staged.json", R"({"objects": [{"name": "S1", "components": [{"class": "Counted"}]},
      {"name": "S2", "components": [{"class": "Counted"}]}]})");
    ASSERT_NE(engine().loadSceneNow("start"), nullptr);
    auto held = engine().loadSceneAsync("staged");
    held->allowActivation = false;
    frames(2);
    EXPECT_EQ(held->progress(), 0.9f);
    // Both components exist while the load is held, though their scene is not active. Cancelling
    // the load therefore has something to free.
    EXPECT_EQ(Counted::alive, 2);

    // A second load may start while the first is held; it replaces the starter.
    auto second = engine().loadSceneAsync("menu");
    frames(3);
    ASSERT_TRUE(second->isDone());
    EXPECT_EQ(engine().activeScene()->name(), "menu");
    // A cancelled load counts as done as well as failed. Code that loops until `isDone` thus comes
    // to an end, but has to ask `failed` to learn the outcome.
    EXPECT_TRUE(held->isDone());
    EXPECT_TRUE(held->failed());
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_TRUE(engine().log().contains("the load of scene \"staged\" is cancelled: the scene \"start\" that "
                                        "started it was unloaded while its activation was held"));

    // A load that is not held goes on when its starter goes.
    auto free = engine().loadSceneAsync("staged");
    // This replaces "menu", from which the load was started. As activation is not held, the load
    // finishes all the same and "staged" takes over from "start".
    engine().loadSceneNow("start");
    frames(3);
    EXPECT_TRUE(free->isDone());
    EXPECT_FALSE(free->failed());
    EXPECT_EQ(engine().activeScene()->name(), "staged");
}

TEST_F(SceneLoadTest, UnloadingASceneByNameKeepsTheSurvivors) {
    ASSERT_NE(engine().loadSceneNow(0), nullptr);
    engine().keepAcrossLoads(*engine().findActive("mysdk"));
    take();
    // The unloading happens in the next frame, so until then the operation is open and "Old" can
    // still be found.
    auto op = engine().unloadSceneAsync("start");
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(engine().findActive("Old"), nullptr);
    frames();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(engine().findAny("Old"), nullptr);
    EXPECT_NE(engine().findActive("mysdk"), nullptr);
    // Even with its one loaded scene gone, the engine has an active scene, so code that creates
    // objects there need not check for null.
    ASSERT_NE(engine().activeScene(), nullptr);
    EXPECT_NE(engine().activeScene()->name(), "start");

    // An unknown name is settled within the call: the operation comes back done and failed without
    // a frame.
    auto missing = engine().unloadSceneAsync("nope");
    EXPECT_TRUE(missing->isDone());
    EXPECT_TRUE(missing->failed());
    EXPECT_EQ(errors(), std::vector<std::string>{"unload: no loaded scene named \"nope\""});
}

TEST_F(SceneLoadTest, AFailedLoadKeepsTheCurrentScene) {
    ASSERT_NE(engine().loadSceneNow(0), nullptr);
    assets.write("scenes/broken.json", R"({"objects": [{"name": "B", "components": [{"class": "Nope"}]}]})");
    // The new list replaces the old one and puts the broken scene at index 2. Both index errors
    // below therefore speak of 3 scenes.
    engine().setBuildList({"scenes/start.json", "scenes/menu.json", "scenes/broken.json"});
    take();
    EXPECT_EQ(engine().loadSceneNow(7), nullptr);
    EXPECT_EQ(engine().loadSceneNow("nowhere"), nullptr);
    // The index is valid, so this load fails later, when the scene's contents are read. The load
    // of index -1 fails inside its call, which is why its error stands before this one in the list
    // below.
    auto bad = engine().loadSceneAsync(2);
    auto outside = engine().loadSceneAsync(-1);
    EXPECT_TRUE(outside->failed());
    frames(2);
    EXPECT_TRUE(bad->isDone());
    EXPECT_TRUE(bad->failed());
    EXPECT_EQ(engine().activeScene()->name(), "start");
    EXPECT_NE(engine().findActive("Old"), nullptr);
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "scene 7 is not in the build list (3 scenes)",
                            "no scene named \"nowhere\" in the build list",
                            "scene -1 is not in the build list (3 scenes)",
                            "scenes/broken.json: objects[0] \"B\".components[0]: unknown class \"Nope\"",
                        }));
}

}  // namespace
