/*
 * Drives two viewers frame by frame with simulated touches: a display that spins, drags and resets
 * a weapon model and fits its attachments, and a camera that orbits a target. Each fixture builds
 * a small scene in code and connects the component's fields by hand. A touch is fed first and
 * takes effect in the next frame call, so the order of feed and frame is part of each test.
 * Rotations are mostly compared by angle with a tolerance, and exactly where a pose must be
 * untouched or fully restored.
 */
#include "weapons/RotateCamera_target.h"
#include "weapons/RotateObjectDisplay.h"

#include "game/GameClasses.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Quat;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Degrees between two rotations.
float AngleBetween(Quat a, Quat b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. Rounding can
    // push the product slightly above 1, where acos would give NaN, hence the limit. For a 6
    // degree turn the product is cos 3°, and doubling the 3 degrees gives 6.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2 * std::acos(d));
}

Quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }

// The test framework builds a new fixture for each test, so log, input and reset state never carry
// over from one test to another.
struct Viewer : ::testing::Test {
    Viewer() {
        e.log().setStderr(false);
        RegisterGameClasses(e.classes());
        scene = &e.createScene("viewer");
        SceneObject* container = scene->createObject("WeaponsContainer");
        display = container->add<RotateObjectDisplay>();
        model = scene->createObject("Model", container);
        // The display is given a handle, which a test can clear or point at another model while it
        // runs.
        display->weaponObject = model->handle();
    }
    engine::Engine e;
    engine::Scene* scene = nullptr;
    RotateObjectDisplay* display = nullptr;
    SceneObject* model = nullptr;
};

TEST_F(Viewer, IdleSpinIsSixDegreesPerSecondAtAnyFrameRate) {
    for (int fps : {20, 60, 144}) {
        // The same model is used for each rate. Without this the second pass would end at 12
        // degrees.
        model->setRotation(Quat(1, 0, 0, 0));
        e.run(1.0, fps);
        EXPECT_LT(AngleBetween(model->rotation(), Yaw(6)), 0.01f) << fps << " fps";
    }
}

TEST_F(Viewer, NoModelMeansNoTurnAndNoAttachment) {
    display->weaponObject.reset();
    e.input().feedTouchDown(0, {10, 10});
    e.frame(1.0 / 60);
    e.input().feedTouchUp(0);
    e.frame(1.0 / 60);
    display->ShowBujian(101);
    // Longer than the one-second reset, so a reset wrongly started by the release would have
    // finished and set rotateEnd.
    e.run(1.5);
    EXPECT_EQ(model->rotation(), Quat(1, 0, 0, 0));
    EXPECT_FALSE(display->rotateEnd);  // the reset starts only with a model
}

TEST_F(Viewer, DragWorksOnlyAfterOneReleaseAndReset) {
    const double dt = 1.0 / 60;
    model->setRotation(Yaw(90));
    e.input().feedTouchDown(0, {100, 100});
    e.frame(dt);
    e.input().feedTouchMove(0, {110, 100});
    e.frame(dt);
    // The model also stays at 90 degrees, so the idle spin pauses while a finger is down. One
    // frame of it would be 0.1 degrees.
    EXPECT_LT(AngleBetween(model->rotation(), Yaw(90)), 1e-4f) << "a drag before the first reset turns nothing";

    e.input().feedTouchUp(0);
    e.frame(dt);  // the reset's first step runs in this frame
    EXPECT_FALSE(display->rotateEnd);
    // These 30 frames make up half of the one-second reset, which takes the 90 degrees down to 45.
    for (int i = 0; i < 30; ++i) e.frame(dt);
    EXPECT_NEAR(AngleBetween(model->rotation(), Quat(1, 0, 0, 0)), 45, 0.01) << "halfway back after 0.5 s";
    EXPECT_FALSE(display->rotateEnd);
    // With the 30 before, that is 61 frames, just over one second, so rounding in the summed frame
    // times cannot leave the reset unfinished.
    for (int i = 0; i < 31; ++i) e.frame(dt);
    EXPECT_TRUE(display->rotateEnd);

    e.input().feedTouchDown(0, {100, 100});
    e.frame(dt);
    // Taken after the touch-down frame, so that only the move that follows is measured.
    const Quat before = model->rotation();
    e.input().feedTouchMove(0, {110, 100});
    e.frame(dt);
    // The rate is 0.2 degrees per pixel. The turn is multiplied on the left, which makes it a turn
    // about the world's axis and not the model's own.
    EXPECT_LT(AngleBetween(model->rotation(), Yaw(-2) * before), 1e-3f) << "10 px right is -2 degrees of yaw";

    e.input().feedTouchMove(0, {110, 105});
    e.frame(dt);
    // Touch y grows upwards. The pitch goes on the left of the yaw, so it is about world X however
    // far the model has already turned.
    const Quat pitched = glm::angleAxis(glm::radians(1.0f), Vec3(1, 0, 0)) * Yaw(-2) * before;
    EXPECT_LT(AngleBetween(model->rotation(), pitched), 1e-3f) << "5 px up is +1 degree about world X";

    e.input().feedTouchUp(0);
    e.frame(dt);
    EXPECT_FALSE(display->rotateEnd) << "each release starts a new reset";
    e.input().feedTouchDown(0, {100, 100});
    e.frame(dt);
    const Quat held = model->rotation();
    e.input().feedTouchMove(0, {200, 100});
    e.frame(dt);
    // The tolerance leaves room for the reset's own small step. A 100 px drag, if it counted,
    // would turn the model by 20 degrees.
    EXPECT_LT(AngleBetween(model->rotation(), held), 0.5f) << "no finger turn while the reset runs";
}

TEST_F(Viewer, ResetLeavesTheRestPoseExactly) {
    model->setEuler({20, 200, 5});
    e.input().feedTouchDown(0, {5, 5});
    e.frame(1.0 / 30);
    // A touch that the system cancels starts the reset just as a lifted finger does.
    e.input().feedTouchUp(0, /*cancelled=*/true);
    e.frame(1.0 / 30);
    int frames = 0;
    // The limit of 100 frames turns a reset that never ends into a failed check instead of a hang.
    while (!display->rotateEnd && frames < 100) {
        e.frame(1.0 / 30);
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1) << "one second of frames";
    // The reset's last step runs after that frame's idle spin.
    EXPECT_EQ(model->rotation(), Quat(1, 0, 0, 0));
}

// ---- Attachments ----

// Builds the nodes "name:children" under `model`, every child shown or hidden per `shown`.
void AddNodes(engine::Scene& scene, SceneObject* model, const std::vector<std::pair<std::string, std::string>>& nodes) {
    // The length of the string sets the number of children. They are created in order, which
    // matters because a sight is picked by its position under the node.
    for (auto& [name, shown] : nodes) {
        SceneObject* node = scene.createObject(name, model);
        for (size_t i = 0; i < shown.size(); ++i)
            scene.createObject(name + "_" + std::to_string(i), node)->setActive(shown[i] == '1');
    }
}

// "11111|1|0|1": the children of each node, in node order, as shown (1) or hidden (0).
std::string Fitted(const SceneObject* model) {
    std::string out;
    for (size_t n = 0; n < model->childCount(); ++n) {
        if (n) out += '|';
        const SceneObject* node = model->child(n);
        // Reads each child's own flag, so the result does not depend on whether the model or a
        // parent is hidden.
        for (size_t i = 0; i < node->childCount(); ++i) out += node->child(i)->activeSelf() ? '1' : '0';
    }
    return out;
}

TEST_F(Viewer, ShowBujianFitsAndClearsNodes) {
    struct Case {
        std::vector<int> ids;
        std::string fitted;  // sights | suppressors | compensators | grips
    };
    // A sight shows child id - 101 and hides its siblings, so 103 gives "00100" and a later 101
    // replaces 105. Suppressor and compensator exclude each other: fitting either clears the
    // other. A grip changes neither, and 100 and 112 change nothing.
    const Case cases[] = {
        {{103}, "00100|1|1|0"},
        {{105, 101}, "10000|1|1|0"},
        {{107}, "11111|1|0|0"},
        {{107, 109}, "11111|0|1|0"},
        {{108}, "11111|0|1|0"},
        {{111}, "11111|1|1|1"},
        {{100}, "11111|1|1|0"},
        {{112}, "11111|1|1|0"},
    };
    for (const Case& c : cases) {
        // A new model for each case, because fittings stay on a model and would leak into the next
        // row.
        SceneObject* m = scene->createObject("M", model->parent());
        AddNodes(*scene, m, {{"01miaozhun", "11111"}, {"02xiaoying", "1"}, {"03buchang", "1"}, {"04Grip1", "0"}});
        display->weaponObject = m->handle();
        for (int id : c.ids) display->ShowBujian(id);
        EXPECT_EQ(Fitted(m), c.fitted) << "after " << ::testing::PrintToString(c.ids);
    }
    EXPECT_TRUE(e.log().contains("2")) << "the sight's child number is logged";
}

TEST_F(Viewer, ShowBujianSkipsMissingNodesAndShortNodes) {
    AddNodes(*scene, model, {{"01miaozhun", "111"}, {"03buchang", "1"}});
    display->ShowBujian(106);
    EXPECT_EQ(Fitted(model), "111|0") << "no suppressor node: the compensators are still cleared";
    // 105 asks for child 4 of a node that has three. The siblings must not be hidden first, or the
    // model would be left with no sight at all.
    display->ShowBujian(105);
    EXPECT_EQ(Fitted(model), "111|0") << "a sight node without child 4 is left alone";
    EXPECT_EQ(e.log().count(engine::LogLevel::Error), 1u);
    // 102 is child 1, which exists, so the earlier failure does not stop later fittings.
    display->ShowBujian(102);
    EXPECT_EQ(Fitted(model), "010|0");
}

// ---- Orbit view ----

struct Orbit : ::testing::Test {
    Orbit() {
        e.log().setStderr(false);
        RegisterGameClasses(e.classes());
        engine::Scene& scene = e.createScene("orbit");
        SceneObject* canvas = scene.createObject("Canvas");
        canvas->add<engine::Canvas>();
        area = scene.createObject("TouchArea", canvas)->add<engine::UiRect>();
        // Anchors at both corners with no extra size make the area as large as the canvas, so a
        // touch on the screen starts inside it unless a test shrinks it.
        area->anchorMin = {0, 0};
        area->anchorMax = {1, 1};
        area->sizeDelta = {0, 0};
        SceneObject* marker = scene.createObject("TouchPointer", canvas);
        pointer = marker->add<engine::UiRect>();
        pointer->sizeDelta = {40, 40};
        target = scene.createObject("Target");
        // Three different coordinates, so a mixed-up axis in the camera's position shows.
        target->setPosition({3, 1, 4});
        camera = scene.createObject("Main Camera");
        view = scene.createObject("OrbitView")->add<RotateCamera_target>();
        view->target = target->handle();
        view->cameraObject = camera->handle();
        view->touchArea = area->handle<engine::UiRect>();
        view->touchPointer = pointer->handle<engine::UiRect>();
        view->pointer_object = marker->handle();
    }
    engine::Engine e;
    engine::UiRect* area = nullptr;
    engine::UiRect* pointer = nullptr;
    SceneObject* target = nullptr;
    SceneObject* camera = nullptr;
    RotateCamera_target* view = nullptr;
};

TEST_F(Orbit, CameraSitsTwoAboveAndFiveBehindFacingTheTarget) {
    e.frame(1.0 / 60);
    // The offset is (0, 2, -5) in the target's own frame: (3, 1, 4) plus that is (3, 3, -1).
    const Vec3 p = camera->position();
    EXPECT_NEAR(p.x, 3, 1e-5);
    EXPECT_NEAR(p.y, 3, 1e-5);
    EXPECT_NEAR(p.z, -1, 1e-5);
    const Vec3 toTarget = glm::normalize(target->position() - p);
    EXPECT_GT(glm::dot(camera->forward(), toTarget), 0.99999f);

    target->setRotation(Yaw(90));  // the offset turns with the target
    e.frame(1.0 / 60);
    // A yaw of 90 degrees turns the offset (0, 2, -5) into (-5, 2, 0), which puts the camera at
    // (-2, 3, 4).
    EXPECT_LT(glm::length(camera->position() - Vec3(-2, 3, 4)), 1e-4f);
    EXPECT_GT(glm::dot(camera->forward(), glm::normalize(target->position() - camera->position())), 0.99999f);
}

TEST_F(Orbit, DragInsideTheAreaTurnsByPixelsTimesSpeedTimesFrameTime) {
    for (int fps : {30, 60}) {
        const double dt = 1.0 / fps;
        target->setRotation(Quat(1, 0, 0, 0));
        e.input().feedTouchDown(0, {600, 400});
        e.frame(dt);
        EXPECT_TRUE(view->pointer_object->activeSelf());
        EXPECT_EQ(pointer->screenRect().center(), Vec2(600, 400));
        EXPECT_EQ(target->rotation(), Quat(1, 0, 0, 0)) << "a touch that begins turns nothing";
        e.input().feedTouchMove(0, {610, 400});
        e.frame(dt);
        // 10 px times a speed of 10 times the frame time: about 3.33 degrees at 30 fps and 1.67 at
        // 60. Unlike the model viewer's drag, the same movement turns less at a higher frame rate.
        EXPECT_LT(AngleBetween(target->rotation(), Yaw(-10 * 10.0f / fps)), 1e-3f) << fps << " fps";
        EXPECT_EQ(view->previousPosition, Vec2(610, 400));
        EXPECT_EQ(pointer->screenRect().center(), Vec2(610, 400));
        e.input().feedTouchUp(0);
        // Two frames pass after the release before the pointer has to be hidden.
        e.frame(dt);
        e.frame(dt);
        EXPECT_FALSE(view->pointer_object->activeSelf());
    }
}

TEST_F(Orbit, DragOutsideTheAreaOnlyMovesThePointer) {
    // Shrinks the area to a tenth of the canvas in each direction, which leaves the touches below
    // outside it.
    area->anchorMax = {0.1f, 0.1f};
    e.input().feedTouchDown(0, {600, 400});
    e.frame(1.0 / 60);
    e.input().feedTouchMove(0, {650, 420});
    e.frame(1.0 / 60);
    EXPECT_EQ(target->rotation(), Quat(1, 0, 0, 0));
    // The last position is still followed while nothing turns, so it does not go stale during such
    // a drag.
    EXPECT_EQ(view->previousPosition, Vec2(650, 420));
}

TEST_F(Orbit, MissingTargetIsReportedOnceAndNothingMoves) {
    view->target.reset();
    // The camera has to stay at the origin, where it was created, throughout this run, and the
    // error must not repeat with each frame.
    e.run(0.1);
    EXPECT_EQ(camera->position(), Vec3(0));
    EXPECT_EQ(e.log().count(engine::LogLevel::Error), 1u);
}

}  // namespace
