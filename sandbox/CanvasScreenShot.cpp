/*
 * Counts a timer down by the frame time and, when it runs out, starts a routine that sleeps until
 * the end of the frame, because the pixels can only be read once the frame is drawn. The capture
 * then turns the marker's position into a screen rectangle, copies those pixels into a fresh
 * texture and hands it to the picture as a runtime sprite. The rectangle's corner is also written
 * back into the captureRect field, while its size is only read.
 */
#include "sandbox/CanvasScreenShot.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawnFrame.h"
#include "engine/render/Texture.h"
#include "engine/ui/Ui.h"

#include <memory>

void CanvasScreenShot::Describe(engine::ClassBuilder<CanvasScreenShot>& c) {
    c.field("canvas", &CanvasScreenShot::canvas)
        .field("targetImage", &CanvasScreenShot::targetImage)
        .field("captureRect", &CanvasScreenShot::captureRect)
        .field("camera", &CanvasScreenShot::camera)
        .field("renderTexture", &CanvasScreenShot::renderTexture)
        .field("player", &CanvasScreenShot::player)
        .field("offset_x", &CanvasScreenShot::offset_x)
        .field("offset_y", &CanvasScreenShot::offset_y)
        .field("timer", &CanvasScreenShot::timer)
        .method("StartScreenShot", &CanvasScreenShot::StartScreenShot);
}

engine::Rect CanvasScreenShot::PlaceCapture(engine::Rect& rect, engine::Vec2 marker, float offsetX, float offsetY,
                                            float screenHeight) {
    // rect.y counts down from the top of the screen, the returned y up from the bottom. With a
    // marker at (100, -50), offsets of 20, a 200 by 100 rectangle and a screen 600 high, rect
    // becomes (120, 30) and the bottom edge returned is 600 - 30 - 100 = 470.
    rect.x = marker.x + offsetX;
    rect.y = -marker.y - offsetY;
    return {rect.x, screenHeight - rect.y - rect.height, rect.width, rect.height};
}

void CanvasScreenShot::onFirstFrame() {
    if (!targetImage || !player) reportError("needs .targetImage and .player; nothing is captured");
}

void CanvasScreenShot::onFrame() {
    timer -= static_cast<float>(engine().time().deltaTime);
    if (timer > 0) return;
    startRoutine(StartScreenShot());
    // Set to the full period rather than increased by it, so a frame of one second gives one
    // capture, not four.
    timer = kPeriod;
}

engine::Routine CanvasScreenShot::StartScreenShot() {
    co_await engine::EndOfFrame{};
    capture();
}

void CanvasScreenShot::capture() {
    engine::Picture* image = targetImage.get();
    engine::UiRect* marker = player.get();
    if (!image || !marker) return;
    // The marker's world point. A marker anchored at the canvas's top-left corner and
    // moved by its position has y negative downwards, so the capture lies below and to
    // the right of it by the offsets.
    const engine::Vec2 point(marker->object().position());
    const float screenHeight = engine().platform().screenSize().y;
    const engine::Rect source = PlaceCapture(captureRect, point, offset_x, offset_y, screenHeight);
    auto texture = std::make_shared<engine::Texture>(static_cast<int>(captureRect.width),
                                                     static_cast<int>(captureRect.height),
                                                     engine::TextureFormat::RGB24, false);
    texture->readPixels(engine().service<engine::DrawnFrame>(), source, 0, 0);
    texture->apply();
    // Taken from the texture, whose size was cut to whole pixels: a captureRect 100.7 wide gives a
    // sprite 100 wide.
    const engine::Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // Replaces the previous capture; its texture goes with its last holder.
    image->runtimeSprite = engine::Sprite::Create(std::move(texture), whole, engine::Vec2(0.5f));
}
