// Timed routines and delayed calls by method name.
#include "engine/core/ClassRegistry.h"
#include "tests/engine/CoreTestSupport.h"

#include <functional>
#include <utility>

namespace {

using coretest::CoreTest;
using coretest::CountFrames;
using engine::Engine;
using engine::Routine;
using engine::RoutineId;
using engine::SceneObject;

// Runs `action` once, in its first per-frame step.
class Host : public engine::Component {
public:
    // Receives the host itself, so an action can start routines on it from inside a frame. While
    // it is empty, frames pass without effect.
    std::function<void(Host&)> action;

protected:
    void onFrame() override {
        // Emptied by exchange: a moved-from std::function may still hold its target.
        if (auto a = std::exchange(action, nullptr)) a(*this);
    }
};

// Methods the tests call by name.
class Timer : public engine::Component {
public:
    int gameIns = 0, banners = 0, powers = 0, requestSteps = 0;
    void gameIn() { ++gameIns; }
    void loopBanner() { ++banners; }
    // Each run books the next one, so there is one pending call at a time and the chain goes on
    // until it is cancelled or its object's activity ends.
    void ComputePower() {
        ++powers;
        callLater("ComputePower", 1);
    }
    // Takes an argument on purpose: a delayed call has none to pass and has to refuse this method.
    void SetLevel(int) {}
    // The counter stands at 1 while the routine waits and at 2 once it is over, which shows both
    // that a call by name started it and that it was resumed later.
    Routine GetRequest() {
        ++requestSteps;
        co_await engine::WaitSeconds{1};
        ++requestSteps;
    }
};

enum class Wait { GameSeconds, UnscaledSeconds, NextFrame, Until, EndOfFrame };

// Writes down the number of the frame in which the chosen wait ended. The routine keeps the two
// pointers while it is suspended, so the engine and the counter must outlive it.
Routine WaitOnce(Wait kind, const Engine* e, uint64_t* resumedIn) {
    switch (kind) {
        // Zero seconds leaves no time to pass, so any delay comes from the rule that a wait is not
        // over in its own frame.
        case Wait::GameSeconds: co_await engine::WaitSeconds{0}; break;
        case Wait::UnscaledSeconds: co_await engine::WaitUnscaledSeconds{0}; break;
        case Wait::NextFrame: co_await engine::NextFrame{}; break;
        case Wait::Until: {
            // The condition holds from the start, so this too measures the wait and not the
            // condition.
            engine::WaitUntil ready{[] { return true; }};
            co_await ready;
            break;
        }
        case Wait::EndOfFrame: co_await engine::EndOfFrame{}; break;
    }
    *resumedIn = e->frameCount();
}

Routine WaitThen(double seconds, bool unscaled, bool* done) {
    if (unscaled)
        co_await engine::WaitUnscaledSeconds{seconds};
    else
        co_await engine::WaitSeconds{seconds};
    *done = true;
}

class RoutineTest : public CoreTest {
public:
    RoutineTest() {
        // Classes are registered before the components are added below. The names given to
        // `method` are the strings by which delayed calls find their target; a method left out
        // here cannot be called by name.
        engine().classes().add<Host>("Host");
        engine()
            .classes()
            .add<Timer>("Timer")
            .method("gameIn", &Timer::gameIn)
            .method("loopBanner", &Timer::loopBanner)
            .method("ComputePower", &Timer::ComputePower)
            .method("SetLevel", &Timer::SetLevel)
            .method("GetRequest", &Timer::GetRequest);
        // The object sits under a parent so that tests can switch off either of the two. Its path
        // is "P/T", which also opens the error messages.
        parent = engine().activeScene()->createObject("P");
        object = engine().activeScene()->createObject("T", parent);
        host = object->add<Host>();
        timer = object->add<Timer>();
    }
    // Plain pointers to what the constructor created. A test that makes a scene of its own has to
    // set those it uses again, or it would act on the old objects.
    SceneObject* parent;
    SceneObject* object;
    Host* host;
    Timer* timer;
};

TEST_F(RoutineTest, ARoutineRunsToItsFirstWaitInsideTheStartingCall) {
    int count = 0;
    // The count is already 1 when this call returns, as the routine runs up to its first wait.
    // Three frames then add one each, which makes 4.
    const RoutineId id = host->startRoutine(CountFrames(&count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(host->isRoutineRunning(id));
    frames(3);
    EXPECT_EQ(count, 4);
}

TEST_F(RoutineTest, NoWaitIsOverInTheFrameItBegan) {
    const struct {
        const char* name;
        Wait kind;
        uint64_t resumedIn;  // started during frame 1's per-frame step
    } cases[] = {
        {"zero seconds of game time", Wait::GameSeconds, 2},
        {"zero unscaled seconds", Wait::UnscaledSeconds, 2},
        {"one frame", Wait::NextFrame, 2},
        {"a condition already true", Wait::Until, 2},
        {"the end of the frame", Wait::EndOfFrame, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case starts its frame count anew, so the expected frame numbers
        // hold whatever ran before.
        Engine e(assets.dir());
        e.classes().add<Host>("Host");
        uint64_t resumedIn = 0;
        Host* h = e.activeScene()->createObject("H")->add<Host>();
        // The action captures this iteration's variables by reference. That works because the
        // frames that run it, and resume the routine, all happen before the iteration ends.
        h->action = [&](Host& self) { self.startRoutine(WaitOnce(c.kind, &e, &resumedIn)); };
        // Frame 1 starts the routine and frame 2 is the latest expected end. The third would
        // expose a wait that is one frame too long, and a result of 0 means it never ended.
        e.frame(kFrame);
        e.frame(kFrame);
        e.frame(kFrame);
        EXPECT_EQ(resumedIn, c.resumedIn);
    }
}

TEST_F(RoutineTest, AWaitOfSecondsEndsOnTheFrameThatReachesIt) {
    bool done = false;
    host->startRoutine(WaitThen(3, false, &done));
    // 179 frames make about 2.983 s, still short of 3. The next one reaches it only if the wait
    // allows for rounding; a strict comparison would end a frame later.
    for (int i = 0; i < 179; ++i) engine().frame(1.0 / 60);
    EXPECT_FALSE(done);
    engine().frame(1.0 / 60);
    EXPECT_TRUE(done) << "180 frames of 1/60 s sum to a hair under 3 s";
}

TEST_F(RoutineTest, TimeScaleZeroStopsGameTimeWaitsOnly) {
    bool game = false, unscaled = false;
    engine().clock().unixSeconds = 1000;
    host->startRoutine(WaitThen(1, false, &game));
    host->startRoutine(WaitThen(1, true, &unscaled));
    engine().setTimeScale(0);
    // At 0.02 s a frame this is 2 s of unscaled time, enough for the wait of 1 s and for the
    // device clock to go from 1000 to 1002. Game time gains nothing, though frames are still
    // counted.
    frames(100);
    EXPECT_TRUE(unscaled);
    EXPECT_FALSE(game);
    EXPECT_EQ(engine().time().deltaTime, 0);
    EXPECT_DOUBLE_EQ(engine().time().unscaledTime, 2.0);
    EXPECT_DOUBLE_EQ(engine().time().time, 0.0);
    EXPECT_EQ(engine().unixNow(), 1002) << "the device clock follows unscaled time";
    EXPECT_EQ(engine().frameCount(), 100u);
    engine().setTimeScale(2);
    // 25 frames * 0.02 s * scale 2 = 1 s of game time, just what the held wait needs. It resumes
    // from where it stood and does not start over.
    frames(25);
    EXPECT_TRUE(game);
    EXPECT_DOUBLE_EQ(engine().time().time, 1.0);
}

Routine Child(double seconds, int* steps) {
    co_await engine::WaitSeconds{seconds};
    ++*steps;
}

Routine Parent(engine::Component* self, int* steps, uint64_t* childEndedSeen, const Engine* e) {
    // The child runs to its own wait before this call returns, so its 0.1 s are counted from here.
    const RoutineId child = self->startRoutine(Child(0.1, steps));
    co_await engine::WaitForRoutine{child};
    *childEndedSeen = e->frameCount();
    co_await engine::WaitForRoutine{child};  // already over: goes straight on
    ++*steps;
}

TEST_F(RoutineTest, WaitingForAnotherRoutineEndsWhenItEnds) {
    int steps = 0;
    uint64_t seen = 0;
    host->startRoutine(Parent(host, &steps, &seen, &engine()));
    // Four frames make 0.08 s, short of the child's 0.1. The fifth ends the child, resumes the
    // parent and passes its second wait at once, so `steps` jumps from 0 to 2 in a single frame.
    frames(4);
    EXPECT_EQ(steps, 0);
    frames(1);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(seen, 5u) << "resumed in the frame the child ended";
}

TEST_F(RoutineTest, ARoutineEndsWithItsObjectsActivityAndIsNeverResumed) {
    // Deactivating and stopping take effect at once, so no further step is counted. Destruction
    // leaves the routine one more step, in the frame at whose end the object goes. Disabling just
    // the component does not touch its routines.
    const struct {
        const char* name;
        std::function<void(RoutineTest&, RoutineId)> act;
        int stepsAfter;  // destruction waits for the end of the frame; -1 keeps running
    } cases[] = {
        {"deactivating the object", [](RoutineTest& t, RoutineId) { t.object->setActive(false); }, 0},
        {"deactivating a parent", [](RoutineTest& t, RoutineId) { t.parent->setActive(false); }, 0},
        {"destroying the object", [](RoutineTest& t, RoutineId) { t.object->destroy(); }, 1},
        {"destroying the component", [](RoutineTest& t, RoutineId) { SceneObject::destroyComponent(t.host); }, 1},
        {"stopping it", [](RoutineTest& t, RoutineId id) { t.host->stopRoutine(id); }, 0},
        {"stopping all", [](RoutineTest& t, RoutineId) { t.host->stopAllRoutines(); }, 0},
        {"disabling the component only", [](RoutineTest& t, RoutineId) { t.host->setEnabled(false); }, -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases leave their objects inactive or destroyed, so each case builds its own in
        // a new scene.
        engine().createScene("Case");
        parent = engine().activeScene()->createObject("P");
        object = engine().activeScene()->createObject("T", parent);
        host = object->add<Host>();
        int count = 0;
        const RoutineId id = host->startRoutine(CountFrames(&count));
        frames(2);
        // One step inside the starting call and one in each of two frames.
        ASSERT_EQ(count, 3);
        c.act(*this, id);
        frames(3);
        if (c.stepsAfter < 0) {
            EXPECT_EQ(count, 6);
            continue;
        }
        EXPECT_EQ(count, 3 + c.stepsAfter);
        // The scheduler is asked by number, since in the destroying cases the host no longer
        // exists.
        EXPECT_FALSE(engine().scheduler().isRunning(id));
        // After the object's own destruction there is nothing to reactivate and its pointer must
        // not be used. In the other cases both levels are switched on, whichever of them was off.
        if (engine().findAny("P/T")) {
            parent->setActive(true);
            object->setActive(true);
        }
        frames(3);
        EXPECT_EQ(count, 3 + c.stepsAfter) << "never resumed, also after reactivation";
    }
}

Routine HideSelf(engine::Component* self, int* before, int* after) {
    co_await engine::NextFrame{};
    ++*before;
    // The routine is running while it switches off its own object, so it cannot be removed on the
    // spot. It goes on to the next `co_await` and is dropped there, which leaves `after` at 0.
    self->object().setActive(false);
    co_await engine::NextFrame{};
    ++*after;
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
    int before = 0, after = 0;
    host->startRoutine(HideSelf(host, &before, &after));
    frames(3);
    object->setActive(true);
    frames(3);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    // The routine is gone from the scheduler, not merely asleep, so reactivating the object had
    // nothing to resume.
    EXPECT_EQ(engine().scheduler().count(), 0u);
}

TEST_F(RoutineTest, DelayedCallsRunByNameInGameTime) {
    EXPECT_TRUE(timer->callLater("gameIn", 3));
    EXPECT_TRUE(timer->isCallPending("gameIn"));
    // 149 frames make 2.98 s and one more makes 3.00, so the call falls exactly in frame 150.
    frames(149);
    EXPECT_EQ(timer->gameIns, 0);
    frames(1);
    EXPECT_EQ(timer->gameIns, 1);
    EXPECT_FALSE(timer->isCallPending("gameIn"));
    frames(200);
    EXPECT_EQ(timer->gameIns, 1);

    // The first call comes after 1 s and the others every 0.5 s. At 1 s there has been one; by 2 s
    // the calls at 1.5 and 2.0 have made it three.
    EXPECT_TRUE(timer->callRepeating("loopBanner", 1, 0.5));
    frames(50);
    EXPECT_EQ(timer->banners, 1);
    frames(50);
    EXPECT_EQ(timer->banners, 3);
    timer->cancelCall("loopBanner");
    EXPECT_FALSE(timer->isCallPending("loopBanner"));
    frames(100);
    EXPECT_EQ(timer->banners, 3);

    // A method that schedules itself again, once a second.
    timer->callLater("ComputePower", 1);
    // Five seconds hold the runs at 1, 2, 3, 4 and 5 s. A chain that lost a frame at each booking
    // would fall short of five.
    frames(250);
    EXPECT_EQ(timer->powers, 5);
}

TEST_F(RoutineTest, ACancelledCallNeverRunsAndOthersGoOn) {
    timer->callLater("gameIn", 3);
    // Both calls are due at the same moment on the same component, so cancelling has to go by
    // method name and leave the other alone.
    timer->callLater("loopBanner", 3);
    timer->cancelCall("gameIn");
    EXPECT_FALSE(timer->isCallPending("gameIn"));
    EXPECT_TRUE(timer->isCallPending("loopBanner"));
    engine().setTimeScale(0);
    frames(500);
    EXPECT_EQ(timer->banners, 0) << "delayed calls count game time";
    engine().setTimeScale(1);
    frames(150);
    EXPECT_EQ(timer->gameIns, 0);
    EXPECT_EQ(timer->banners, 1);

    timer->callLater("gameIn", 1);
    // Off and on again with no frame in between is enough to drop the pending call.
    object->setActive(false);
    object->setActive(true);
    frames(100);
    EXPECT_EQ(timer->gameIns, 0) << "delayed calls end like routines when the object is deactivated";
}

TEST_F(RoutineTest, OnlyRegisteredMethodsWithoutArgumentsCanBeCalledLater) {
    // A refusal shows at once, as a result of false and an error, and not when the call would be
    // due.
    EXPECT_FALSE(timer->callLater("nope", 1));
    EXPECT_FALSE(timer->callLater("SetLevel", 1));
    EXPECT_EQ(errors(), (std::vector<std::string>{"P/T: Timer has no method \"nope\" to call",
                                                  "P/T: Timer.SetLevel takes an integer; a delayed call passes none"}));
}

TEST_F(RoutineTest, AMethodThatIsARoutineRunsWhenCalledByName) {
    EXPECT_TRUE(timer->callMethod("GetRequest"));
    EXPECT_EQ(timer->requestSteps, 1);
    frames(50);
    EXPECT_EQ(timer->requestSteps, 2);

    // The delay and the routine's own wait add up: after 1 s the method starts and counts to 3,
    // and a second later it ends with 4.
    timer->callLater("GetRequest", 1);
    frames(50);
    EXPECT_EQ(timer->requestSteps, 3);
    frames(50);
    EXPECT_EQ(timer->requestSteps, 4);
}

}  // namespace
