// The order of component hooks, activation rules and deferred destruction.
#include "engine/core/ClassRegistry.h"
#include "tests/engine/CoreTestSupport.h"

#include <algorithm>
#include <functional>

namespace {

using coretest::CoreTest;
using coretest::Journal;
using coretest::Probe;
using engine::SceneObject;

// On its creation, looks up the object at `target` and notes what it found there.
class Seeker : public Probe {
public:
    // A path such as "B/C", filled in from the scene file through the "target" field that the
    // fixture's constructor registers.
    std::string target;

protected:
    // Does not call Probe::onCreate, so the journal holds this note in place of the plain
    // "A.create".
    void onCreate() override {
        // The lookup can come back null, so the next line tests the pointer before it asks for the
        // Probe.
        SceneObject* o = engine().findActive(target);
        note(std::string("create found ") + (o && o->get<Probe>() ? o->name() + " with a Probe" : "nothing"));
    }
};

// On its first per-frame step, creates the object "B" with a Probe.
class Spawner : public Probe {
protected:
    // The base step goes first, so that "A.frame" stands in the journal before the hooks of the
    // new object.
    void onFrame() override {
        Probe::onFrame();
        // Adding a component to an active object runs its creation and enabling hooks inside this
        // call, so "B.create" and "B.enabled" belong to the frame that is under way.
        if (!spawned_) object().scene().createObject("B")->add<Probe>();
        spawned_ = true;
    }

private:
    // Keeps later frames from making a second "B".
    bool spawned_ = false;
};

// A component with only the per-frame hook, and one with only the physics step:
// the engine keeps a list for each, and passes over components that have neither.
class FrameOnly : public engine::Component {
protected:
    // Writes the same kind of trace entry that the journal collects, so these hooks line up with
    // those of a Probe in one list.
    void onFrame() override { engine().trace({{"kind", "hook"}, {"what", object().name() + ".frame"}}); }
};
class StepOnly : public engine::Component {
protected:
    void onPhysicsStep() override { engine().trace({{"kind", "hook"}, {"what", object().name() + ".physics"}}); }
};
// Overrides no hook at all, so it should leave no mark in the journal and not disturb its
// neighbours.
class Idle : public engine::Component {};

class LifecycleTest : public CoreTest {
public:
    // Scene files name a component by its registered class, so this must happen before a case
    // loads a scene that uses one.
    LifecycleTest() {
        engine().classes().add<Seeker>("Seeker").field("target", &Seeker::target);
        engine().classes().add<Spawner>("Spawner");
    }
    // Uses findAny because the cases also need objects that are switched off, for example to
    // activate them again.
    SceneObject* named(const char* name) { return engine().findAny(name); }
};

// One action and the exact journal it must leave. The action gets the fixture as an argument, so
// the lambdas in the table need no captures.
struct Step {
    const char* what;
    std::function<void(LifecycleTest&)> act;
    Journal expected;
};

struct LifecycleCase {
    const char* name;
    std::vector<Step> steps;
};

// Runs a single frame. As a plain function it can stand in the table by its name.
void Frame(LifecycleTest& t) { t.engine().frame(CoreTest::kFrame); }

// Each case starts in an empty scene and compares the journal after every step, so a hook that
// comes a step early or late fails at that step. Within a frame the order is physics, then
// first-frame hooks, then per-frame hooks. A component that has not had its first-frame hook gets
// no physics step, which is why "A.physics" first shows up on its second frame.
TEST_F(LifecycleTest, HooksRunInTheDocumentedOrder) {
    const LifecycleCase cases[] = {
        {"object created at run time",
         {{"create and add", [](LifecycleTest& t) { t.engine().activeScene()->createObject("A")->add<Probe>(); },
           {"A.create", "A.enabled"}},
          {"frame 1: first-frame before the first per-frame step, no physics before it", Frame,
           {"A.first", "A.frame"}},
          {"frame 2", Frame, {"A.physics", "A.frame"}}}},
        {"component added at run time to a running object",
         {{"create", [](LifecycleTest& t) { t.engine().activeScene()->createObject("A"); }, {}},
          {"frame 1", Frame, {}},
          {"add", [](LifecycleTest& t) { t.named("A")->add<Probe>(); }, {"A.create", "A.enabled"}},
          {"frame 2", Frame, {"A.first", "A.frame"}}}},
        {"scene load: every object exists before the creation steps look each other up",
         {{"load",
           [](LifecycleTest& t) {
               // "A" comes first in the file and looks for "B/C", which comes later. It can find C
               // with its Probe only if all objects and components are made before the first
               // creation hook runs.
               t.addScene("scenes/s.json", R"({"objects": [
                   {"name": "A", "components": [{"class": "Seeker", "target": "B/C"}]},
                   {"name": "B", "children": [{"name": "C", "components": [{"class": "Probe"}]}]}]})");
               // A failed ASSERT leaves just this lambda. The test goes on and then reports the
               // journal that does not match.
               ASSERT_NE(t.engine().loadSceneNow(0), nullptr);
           },
           {"A.create found C with a Probe", "A.enabled", "C.create", "C.enabled"}},
          {"frame 1", Frame, {"A.first", "C.first", "A.frame", "C.frame"}}}},
        {"inactive object: nothing until it is activated, creation once",
         {{"create inactive",
           [](LifecycleTest& t) {
               SceneObject* a = t.engine().activeScene()->createObject("A");
               // Switched off before the Probe is added. The other way round, creation and
               // enabling would run at once and the step would not be empty.
               a->setActive(false);
               a->add<Probe>();
           },
           {}},
          {"frame 1", Frame, {}},
          {"activate", [](LifecycleTest& t) { t.named("A")->setActive(true); }, {"A.create", "A.enabled"}},
          {"frame 2", Frame, {"A.first", "A.frame"}},
          {"deactivate", [](LifecycleTest& t) { t.named("A")->setActive(false); }, {"A.disabled"}},
          {"frame 3", Frame, {}},
          {"activate again", [](LifecycleTest& t) { t.named("A")->setActive(true); }, {"A.enabled"}},
          {"frame 4: no second first-frame step", Frame, {"A.physics", "A.frame"}}}},
        {"component disabled in the scene, enabled later",
         {{"load",
           [](LifecycleTest& t) {
               t.addScene("scenes/s.json",
                          R"({"objects": [{"name": "A", "components": [{"class": "Probe", "enabled": false}]}]})");
               // Creation depends on the object being active, not on the component's own flag. The
               // disabled Probe therefore gets "A.create" now, and "A.enabled" only when it is
               // switched on.
               ASSERT_NE(t.engine().loadSceneNow(0), nullptr);
           },
           {"A.create"}},
          {"frame 1", Frame, {}},
          {"enable", [](LifecycleTest& t) { t.named("A")->get<Probe>()->setEnabled(true); }, {"A.enabled"}},
          {"frame 2", Frame, {"A.first", "A.frame"}}}},
        {"component added during a per-frame step starts on the next frame",
         {{"create", [](LifecycleTest& t) { t.engine().activeScene()->createObject("A")->add<Spawner>(); },
           {"A.create", "A.enabled"}},
          {"frame 1", Frame, {"A.first", "A.frame", "B.create", "B.enabled"}},
          {"frame 2", Frame, {"A.physics", "B.first", "A.frame", "B.frame"}}}},
    };
    for (const LifecycleCase& c : cases) {
        LifecycleTest& t = *this;
        // A new scene takes the place of the one before, so an "A" from an earlier case cannot
        // answer a lookup by name.
        engine().createScene("Test");
        // With the list emptied, the scene a case adds gets index 0, which its load step counts
        // on.
        engine().setBuildList({});
        frames();  // leaves the previous case's objects behind
        // Throws away what the change of scene wrote, so the first step sees its own hooks alone.
        take();
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::string(c.name) + " / " + step.what);
            step.act(t);
            // Taking the journal also empties it, so each step is compared with nothing left over
            // from the last.
            EXPECT_EQ(take(), step.expected);
        }
    }
}

// An object is active in the tree when its own flag and those of all its parents are on. The chain
// P, C, G has Probes on the lower two, so each change at the top shows in the journal, parent
// before child.
TEST_F(LifecycleTest, ActivityFollowsTheParents) {
    SceneObject* parent = engine().activeScene()->createObject("P");
    SceneObject* child = engine().activeScene()->createObject("C", parent);
    SceneObject* grandchild = engine().activeScene()->createObject("G", child);
    child->add<Probe>();
    grandchild->add<Probe>();
    frames();
    take();

    parent->setActive(false);
    // Switching off the parent leaves the child's own flag alone; what changes is the result for
    // the tree.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInTree());
    EXPECT_FALSE(grandchild->activeInTree());
    EXPECT_EQ(take(), (Journal{"C.disabled", "G.disabled"}));
    frames(3);
    EXPECT_EQ(take(), Journal{}) << "a component of an inactive object gets no calls";

    // The child's own flag is kept: reactivating the parent leaves it off.
    child->setActive(false);
    parent->setActive(true);
    EXPECT_FALSE(child->activeInTree());
    // P is on again, but C's own flag is off and keeps G off too, so neither gets a hook.
    EXPECT_EQ(take(), Journal{});
    child->setActive(true);
    EXPECT_EQ(take(), (Journal{"C.enabled", "G.enabled"}));

    // Moving under an inactive parent deactivates; back to the root reactivates.
    parent->setActive(false);
    // "O" is an active root, so G becomes active under it while P, its former ancestor, is still
    // off.
    SceneObject* other = engine().activeScene()->createObject("O");
    grandchild->setParent(other);
    EXPECT_TRUE(grandchild->activeInTree());
    // Drops the hooks of the move to "O"; the move back is what gets compared.
    take();
    grandchild->setParent(parent);
    EXPECT_FALSE(grandchild->activeInTree());
    EXPECT_EQ(take(), Journal{"G.disabled"});
}

TEST_F(LifecycleTest, PhysicsStepsFollowScaledGameTime) {
    engine().activeScene()->createObject("A")->add<Probe>();
    // Runs the engine for that many seconds at that frame rate and counts A's physics steps. The
    // take before the run drops older entries, so each count stands for its own stretch.
    auto stepsIn = [&](double seconds, int fps) {
        take();
        engine().run(seconds, fps);
        const Journal j = take();
        return std::count(j.begin(), j.end(), "A.physics");
    };
    // A short run first, to get past the opening frame, in which a new component has no physics
    // step.
    stepsIn(0.1, 60);
    // One second holds 50 steps of 0.02 s. At a time scale of 0.5 only half a second of game time
    // passes, which makes 25, and at 0 there are none.
    EXPECT_EQ(stepsIn(1, 60), 50);
    engine().setTimeScale(0.5);
    EXPECT_EQ(stepsIn(1, 60), 25);
    engine().setTimeScale(0);
    EXPECT_EQ(stepsIn(1, 60), 0);
    engine().setTimeScale(1);
    // A single frame of one second would need 50 steps. Ten are run and the other 40 are dropped,
    // so the next frame of 0.02 s has one step and not a queue of old ones.
    EXPECT_EQ(stepsIn(1, 1), 10) << "a long frame runs ten steps at most";
    EXPECT_EQ(stepsIn(0.02, 50), 1) << "and leaves no backlog";
    EXPECT_DOUBLE_EQ(engine().time().fixedDeltaTime, 0.02);
}

// The mix of components puts gaps between those that share a hook. Calls must still come in the
// order of enabling, physics for all before the per-frame step for all.
TEST_F(LifecycleTest, EachHookIsCalledInEnableOrderWhateverHooksTheOthersHave) {
    engine::Scene& scene = *engine().activeScene();
    scene.createObject("I")->add<Idle>();
    scene.createObject("F")->add<FrameOnly>();
    scene.createObject("S")->add<StepOnly>();
    scene.createObject("J")->add<Idle>();
    scene.createObject("P")->add<Probe>();
    // The first frame holds the first-frame hooks and the second the first physics steps; from the
    // third on, each frame looks the same.
    frames(2);
    take();
    frames();
    EXPECT_EQ(take(), (Journal{"S.physics", "P.physics", "F.frame", "P.frame"}));

    // Re-enabled, a component goes to the end of its lists; the idle ones (passed
    // over since their first calls) and the places left behind change nothing.
    named("F")->get<FrameOnly>()->setEnabled(false);
    named("I")->get<Idle>()->setEnabled(false);
    frames();
    named("I")->get<Idle>()->setEnabled(true);
    named("F")->get<FrameOnly>()->setEnabled(true);
    // Off and on with no frame between, and through the object instead of the component. S must
    // still move behind P in the physics list.
    named("S")->setActive(false);
    named("S")->setActive(true);
    take();
    frames();
    EXPECT_EQ(take(), (Journal{"P.physics", "S.physics", "P.frame", "F.frame"}));
    named("P")->destroy();
    // The destruction takes effect at the end of this frame, in which P still has its steps. The
    // frame after it shows the lists without P.
    frames();
    take();
    frames();
    EXPECT_EQ(take(), (Journal{"S.physics", "F.frame"}));
}

TEST_F(LifecycleTest, DestructionTakesEffectAtTheEndOfTheFrame) {
    SceneObject* a = engine().activeScene()->createObject("A");
    SceneObject* b = engine().activeScene()->createObject("B", a);
    a->add<Probe>();
    b->add<Probe>();
    // Handles can be asked after the objects are gone. The plain pointers a and b must not be used
    // once the next frame has run.
    engine::Handle<SceneObject> ha = a->handle(), hb = b->handle();
    engine::Handle<Probe> probe = b->get<Probe>()->handle<Probe>();
    frames();
    take();

    a->destroy();
    EXPECT_TRUE(a->destroyPending());
    EXPECT_EQ(engine().findActive("A/B"), b) << "still there until the end of the frame";
    frames();
    // Both objects still get a full frame. Then the whole subtree is disabled before any of it is
    // destroyed, parent first each time.
    EXPECT_EQ(take(), (Journal{"A.physics", "B.physics", "A.frame", "B.frame", "A.disabled", "B.disabled",
                               "A.destroy", "B.destroy"}));
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
    EXPECT_FALSE(probe);
    EXPECT_TRUE(probe == nullptr);
    EXPECT_EQ(engine().findAny("A"), nullptr);
    frames();
    EXPECT_EQ(take(), Journal{});
}

TEST_F(LifecycleTest, AComponentGoneBeforeItsFirstFrameNeverStartsAndTheOthersDo) {
    // Three roots whose scene goes before a frame; in the next scene, one root is
    // switched off and on again before the first frame.
    for (const char* name : {"A", "B", "C"}) engine().activeScene()->createObject(name)->add<Probe>();
    // Replaces the scene before a frame has run, while A, B and C still wait for their first-frame
    // hook.
    engine().createScene("Next");
    for (const char* name : {"E", "F"}) engine().activeScene()->createObject(name)->add<Probe>();
    take();
    named("E")->get<Probe>()->setEnabled(false);
    // Off and on again while still waiting. E must not lose its first-frame hook, nor be queued
    // twice and get two.
    named("E")->get<Probe>()->setEnabled(true);
    frames();
    // The hooks are counted by name, which leaves the order of E and F open.
    const Journal seen = take();
    for (const char* gone : {"A.first", "B.first", "C.first"})
        EXPECT_EQ(std::count(seen.begin(), seen.end(), gone), 0) << gone;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "E.first"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "F.first"), 1);
    EXPECT_EQ(engine().findAny("A"), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    SceneObject* a = engine().activeScene()->createObject("A");
    Probe* p = a->add<Probe>();
    frames();
    take();
    SceneObject::destroyComponent(p);
    EXPECT_EQ(a->get<Probe>(), nullptr) << "a component being destroyed is no longer found";
    frames();
    // Unlike an object that is waiting for destruction, a single component gets no physics or
    // per-frame step in its last frame, just the two closing hooks.
    EXPECT_EQ(take(), (Journal{"A.disabled", "A.destroy"})) << "no more steps once it is queued";
    EXPECT_EQ(a->componentCount(), 0u);
    EXPECT_EQ(engine().findActive("A"), a);
}

// Loads build index 1 from inside its own per-frame step, then keeps using itself and
// its scene, as a click handler that switches scenes does.
class SwitchNow : public Probe {
protected:
    // Leaves out Probe::onFrame, so no "Old.frame" is expected. The scene is replaced inside the
    // call, and the next line then still reads this component, its object and the old scene.
    void onFrame() override {
        engine().loadSceneNow(1);
        note("still in " + object().scene().name());
    }
};

// Makes a new object in its own scene while that scene is being unloaded.
class Leaver : public Probe {
protected:
    void onDestroy() override {
        Probe::onDestroy();
        // Runs in the middle of the unloading. "Late" must go with the scene and its Probe must
        // get no hook.
        object().scene().createObject("Late")->add<Probe>();
    }
};

TEST_F(LifecycleTest, AHookThatReplacesItsOwnSceneKeepsRunningOnLiveMemory) {
    engine().classes().add<SwitchNow>("SwitchNow");
    engine().classes().add<Leaver>("Leaver");
    addScene("scenes/a.json", R"({"objects": [{"name": "Old", "components": [{"class": "SwitchNow"}]},
                                              {"name": "Leaving", "components": [{"class": "Leaver"}]}]})");
    addScene("scenes/b.json", R"({"objects": [{"name": "New", "components": [{"class": "Probe"}]}]})");
    ASSERT_NE(engine().loadSceneNow(0), nullptr);
    engine::Handle<SceneObject> old = engine().findAny("Old")->handle();
    take();
    frames();
    // The load happens inside Old's step: the old scene is taken down root by root, the new one is
    // created, and then Old's own step goes on to its note. Leaving has no "frame" entry because
    // it is gone before its turn.
    EXPECT_EQ(take(), (Journal{"Old.first", "Leaving.first", "Old.disabled", "Old.destroy", "Leaving.disabled",
                               "Leaving.destroy", "New.create", "New.enabled", "Old.still in a"}))
        << "an object made in a scene being unloaded never starts";
    EXPECT_FALSE(old) << "the old scene's objects read as destroyed at once";
    EXPECT_EQ(engine().findAny("Late"), nullptr);
    // "New" was made during the last frame, so its first-frame hook falls in this one.
    frames();
    EXPECT_EQ(take(), (Journal{"New.first", "New.frame"}));
}

// Switches scenes when it stops, as a screen that loads the menu when it closes.
class SwitchOnDisable : public Probe {
protected:
    void onDisabled() override {
        Probe::onDisabled();
        // Reached while the engine is carrying out a destruction, so a second teardown, that of
        // the whole scene, starts inside the first.
        engine().loadSceneNow(1);
    }
};

TEST_F(LifecycleTest, AHookThatUnloadsTheSceneDuringADestructionLeavesNothingRunning) {
    engine().classes().add<SwitchOnDisable>("SwitchOnDisable");
    // Destroying C takes G and H with it. G switches scenes when it is disabled, at a moment when
    // H has not been disabled yet.
    addScene("scenes/a.json", R"({"objects": [{"name": "R", "children": [{"name": "C", "children": [
        {"name": "G", "components": [{"class": "SwitchOnDisable"}]},
        {"name": "H", "components": [{"class": "Probe"}]}]}]}]})");
    addScene("scenes/b.json", R"({"objects": [{"name": "New", "components": [{"class": "Probe"}]}]})");
    ASSERT_NE(engine().loadSceneNow(0), nullptr);
    frames();
    engine().findActive("R/C")->destroy();
    take();
    frames(2);
    // The first frame ends with G.disabled, which loads the other scene. G and H then get their
    // destroy hook once each, H with no disabled hook before it. The last two entries are the
    // second frame, in the new scene. R goes as well, although only its child was destroyed.
    EXPECT_EQ(take(), (Journal{"G.physics", "H.physics", "G.frame", "H.frame", "G.disabled", "G.destroy",
                               "H.destroy", "New.create", "New.enabled", "New.first", "New.frame"}));
    EXPECT_EQ(engine().findAny("R"), nullptr);
}

}  // namespace
