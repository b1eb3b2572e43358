// Input as the game reads it per frame: touches, the mouse, keys, tilt, virtual
// buttons and axes.
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

TEST(Input, TouchesGoThroughTheirPhasesAndRaiseTheMouse) {
    Input in;
    // The rows are consecutive frames of one Input, so each builds on the state left by the row
    // before and their order matters. The delta is the way since the last frame: from (10, 10) to
    // (15, 12) gives (5, 2).
    const struct {
        const char* what;
        std::function<void(Input&)> feed;
        int count;
        TouchPhase phase;
        Vec2 delta;
        bool mouseDown, mouseHeld, mouseUp;
    } frames[] = {
        {"press", [](Input& i) { i.feedTouchDown(3, {10, 10}); }, 1, TouchPhase::Began, {0, 0}, true, true, false},
        {"move", [](Input& i) { i.feedTouchMove(3, {15, 12}); }, 1, TouchPhase::Moved, {5, 2}, false, true, false},
        {"hold still", [](Input&) {}, 1, TouchPhase::Stationary, {0, 0}, false, true, false},
        {"lift", [](Input& i) { i.feedTouchUp(3); }, 1, TouchPhase::Ended, {0, 0}, false, false, true},
    };
    for (auto& f : frames) {
        SCOPED_TRACE(f.what);
        f.feed(in);
        // Fed events are taken over here, so each row feeds first, begins the frame and then
        // reads.
        in.beginFrame();
        ASSERT_EQ(in.touchCount(), f.count);
        EXPECT_EQ(in.touch(0).fingerId, 3);
        EXPECT_EQ(in.touch(0).phase, f.phase);
        EXPECT_EQ(in.touch(0).deltaPosition, f.delta);
        EXPECT_EQ(in.mouseDown(), f.mouseDown);
        EXPECT_EQ(in.mouseHeld(), f.mouseHeld);
        EXPECT_EQ(in.mouseUp(), f.mouseUp);
    }
    // The mouse stays where the touch was lifted.
    EXPECT_EQ(in.mousePosition(), Vec2(15, 12));
    // A lifted touch is listed for one frame as Ended and is gone with the next.
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.mouseHeld());
    EXPECT_EQ(in.touch(0).fingerId, -1) << "an index past the list reads as no touch";

    in.feedTouchDown(1, {0, 0});
    in.feedTouchDown(2, {50, 50});
    in.beginFrame();
    // The flag ends the touch as Cancelled instead of Ended; it too stays listed for this frame,
    // at its old index.
    in.feedTouchUp(2, true);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Cancelled);
    EXPECT_EQ(in.mousePosition(), Vec2(0, 0)) << "the first touch drives the mouse";
}

TEST(Input, KeysAndTiltAreReadForTheFrame) {
    Input in;
    // A key fed this way lasts for one frame, in which it reads as pressed and held. One fed
    // through feedKeyHeld stays held until it is let go, and does not count as pressed.
    in.feedKey("Escape");
    in.feedKeyHeld("W", true);
    in.feedAcceleration({0.5f, 0, -0.8f});
    EXPECT_FALSE(in.keyPressed("Escape")) << "fed input takes effect with the next frame";
    in.beginFrame();
    EXPECT_TRUE(in.keyPressed("Escape"));
    EXPECT_TRUE(in.keyHeld("Escape"));
    EXPECT_TRUE(in.keyHeld("W"));
    EXPECT_FALSE(in.keyPressed("W"));
    EXPECT_EQ(in.acceleration(), engine::Vec3(0.5f, 0, -0.8f));
    in.beginFrame();
    EXPECT_FALSE(in.keyPressed("Escape"));
    EXPECT_TRUE(in.keyHeld("W"));
    in.feedKeyHeld("W", false);
    in.beginFrame();
    EXPECT_FALSE(in.keyHeld("W"));
}

TEST(Input, VirtualButtonsHaveOneFrameEdges) {
    // Again consecutive frames of one Input. A press is down and held for one frame and up in the
    // next, while a hold is down only in its first frame. A press during a hold gives a second
    // down without an up between them.
    const struct {
        const char* what;
        std::function<void(Input&)> feed;
        bool down, held, up;
    } frames[] = {
        {"pressed", [](Input& i) { i.pressButton("Cancel"); }, true, true, false},
        {"the frame after a press", [](Input&) {}, false, false, true},
        {"idle", [](Input&) {}, false, false, false},
        {"held", [](Input& i) { i.setButtonHeld("Cancel", true); }, true, true, false},
        {"still held", [](Input&) {}, false, true, false},
        {"pressed while held", [](Input& i) { i.pressButton("Cancel"); }, true, true, false},
        {"let go", [](Input& i) { i.setButtonHeld("Cancel", false); }, false, false, true},
        {"idle again", [](Input&) {}, false, false, false},
        {"held and let go between two frames",
         [](Input& i) {
             // Both changes come before the same beginFrame and leave the button let go. The press
             // must still show for one frame, with its release in the next, so a quick tap is not
             // lost.
             i.setButtonHeld("Cancel", true);
             i.setButtonHeld("Cancel", false);
         },
         true, true, false},
        {"the frame after the quick hold", [](Input&) {}, false, false, true},
    };
    Input in;
    for (auto& f : frames) {
        SCOPED_TRACE(f.what);
        f.feed(in);
        in.beginFrame();
        EXPECT_EQ(in.buttonDown("Cancel"), f.down);
        EXPECT_EQ(in.buttonHeld("Cancel"), f.held);
        EXPECT_EQ(in.buttonUp("Cancel"), f.up);
        // A button that was not fed stays up, so the state is kept for each name.
        EXPECT_FALSE(in.buttonDown("Triggers"));
    }
}

TEST(Input, AxesKeepTheirValue) {
    Input in;
    // An axis that has not been set reads as 0.
    EXPECT_EQ(in.axis("Horizontal"), 0.0f);
    in.setAxis("Horizontal", -1);
    in.setAxis("Vertical", 0.25f);
    // Two frames pass without a new value: unlike a press, an axis holds what was set until it is
    // set again.
    in.beginFrame();
    in.beginFrame();
    EXPECT_EQ(in.axis("Horizontal"), -1.0f);
    EXPECT_EQ(in.axis("Vertical"), 0.25f);
}

}  // namespace
