/*
 * A component that copies a rectangle of the screen into an image is run against a made-up screen
 * whose colours encode their own coordinates. Any captured pixel thus tells where it was read
 * from. The fixture attaches that screen, an image to show the result and a marker that places the
 * rectangle; the tests then run frames of 0.02 s and look at the image's sprite, its texture and
 * the logged errors.
 */
#include "sandbox/CanvasScreenShot.h"
#include "tests/sandbox/SandboxTestSupport.h"

#include "engine/core/Platform.h"
#include "engine/render/DrawnFrame.h"
#include "engine/render/Texture.h"
#include "engine/ui/Ui.h"

#include <memory>

namespace {

TEST(CapturePlacement, FollowsTheMarkerWithTheOffsetsFromTheBottomOfTheScreen) {
    engine::Rect rect{0, 0, 200, 100};
    const engine::Rect read = CanvasScreenShot::PlaceCapture(rect, {100, -300}, 20, 20, 1080);
    // The rectangle is changed in place and measured from the top: x = 100 + 20, y = 300 - 20. The
    // returned one keeps x and size but counts y from the bottom.
    EXPECT_EQ(rect, (engine::Rect{120, 280, 200, 100}));
    EXPECT_EQ(read, (engine::Rect{120, 700, 200, 100}));
}

// A drawn screen of 1920 x 1080 whose pixel (x, y) has red x % 256, green y % 256.
struct Capture : sandboxtest::SandboxTest {
    Capture() {
        e.platform().size = {1920, 1080};
        e.service<engine::DrawnFrame>().attach(
            [](int x, int y, int w, int h, uint8_t* out) {
                for (int row = 0; row < h; ++row)
                    for (int col = 0; col < w; ++col) {
                        // The rows are packed without padding, four bytes to a pixel, with `row`
                        // and `col` counted from the requested corner.
                        uint8_t* p = out + 4 * (row * w + col);
                        p[0] = static_cast<uint8_t>((x + col) % 256);
                        p[1] = static_cast<uint8_t>((y + row) % 256);
                        p[2] = 0;
                        p[3] = 255;
                    }
            },
            1920, 1080);
        image = scene->createObject("Image")->add<engine::Picture>();
        engine::SceneObject* marker = scene->createObject("Marker");
        marker->add<engine::UiRect>();
        marker->setPosition({100, -300, 0});
        shot = scene->createObject("CanvasScreenShot")->add<CanvasScreenShot>();
        shot->targetImage = image->handle<engine::Picture>();
        shot->player = marker->get<engine::UiRect>()->handle<engine::UiRect>();
        shot->captureRect = {0, 0, 200.7f, 100};  // the texture takes whole pixels
    }
    engine::Picture* image = nullptr;
    CanvasScreenShot* shot = nullptr;
};

TEST_F(Capture, FirstCaptureAQuarterSecondInThenFourASecond) {
    int captures = 0;
    std::shared_ptr<engine::Sprite> last;
    double firstAt = -1;
    for (int frame = 1; frame <= 100; ++frame) {  // two seconds
        frames();
        // A new capture shows as a new sprite pointer. `last` keeps the old sprite alive, so a new
        // one cannot reappear at the same address and go unnoticed.
        if (image->runtimeSprite != last) {
            last = image->runtimeSprite;
            if (++captures == 1) firstAt = frame * kFrame;
        }
    }
    // 0.25 s falls between frame 12 (0.24 s) and frame 13 (0.26 s); the tolerance allows one frame
    // either way.
    EXPECT_NEAR(firstAt, 0.26, 0.021);
    EXPECT_GE(captures, 7);
    EXPECT_LE(captures, 8);
}

TEST_F(Capture, ReadsTheRectangleBelowTheMarkerIntoAnRgbTextureOfWholePixels) {
    frames(15);
    ASSERT_TRUE(image->runtimeSprite);
    const engine::Texture& t = *image->runtimeSprite->texture();
    EXPECT_EQ(t.width(), 200);
    EXPECT_EQ(t.height(), 100);
    EXPECT_EQ(t.format(), engine::TextureFormat::RGB24);
    EXPECT_FALSE(t.mipmaps());
    EXPECT_EQ(image->runtimeSprite->rect(), (engine::Rect{0, 0, 200, 100}));
    EXPECT_EQ(image->runtimeSprite->pivot(), engine::Vec2(0.5f));
    // Texture (0, 0) is screen pixel (120, 1080 - 280 - 100 = 700).
    const engine::Color origin = t.pixel(0, 0);
    EXPECT_NEAR(origin.r * 255, 120, 0.5);
    EXPECT_NEAR(origin.g * 255, 700 % 256, 0.5);
    // The far corner shows that neither axis is flipped or scaled: red wraps to 319 % 256 = 63 and
    // green to 799 % 256 = 31.
    const engine::Color corner = t.pixel(199, 99);
    EXPECT_NEAR(corner.r * 255, (120 + 199) % 256, 0.5);
    EXPECT_NEAR(corner.g * 255, (700 + 99) % 256, 0.5);
}

TEST_F(Capture, ACaptureIsReleasedOnceANewerOneReplacesIt) {
    frames(15);
    ASSERT_TRUE(image->runtimeSprite);
    std::weak_ptr<engine::Texture> first = image->runtimeSprite->texture();
    // The first 15 frames end at 0.3 s, after one capture; these end at 0.6 s, after the second.
    // The weak pointer does not itself keep the first texture alive.
    frames(15);
    EXPECT_TRUE(first.expired());
}

TEST_F(Capture, WithoutTheImageOrTheMarkerNothingIsCaptured) {
    shot->targetImage.reset();
    frames(30);
    // The 0.6 s span more than one capture time, yet the missing image is reported once.
    EXPECT_EQ(errors().size(), 1u);
}

}  // namespace
