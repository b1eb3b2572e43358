#pragma once
// Copies, about four times a second, a rectangle of the rendered screen that follows
// a UI marker into a new picture shown by `targetImage`. Each capture waits for the
// end of its frame (after drawing), places the rectangle from the marker's position
// and the offsets, reads those screen pixels into a new RGB texture and shows it. The
// capture it replaces is released at once (nothing else holds it), so memory stays
// flat however long the component runs.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace engine {
class Camera;
class Canvas;
class Picture;
class UiRect;
}  // namespace engine

class CanvasScreenShot : public engine::Component {
public:
    static constexpr float kPeriod = 0.25f;

    engine::Handle<engine::Canvas> canvas;  // not used
    engine::Handle<engine::Picture> targetImage;
    // Size of the capture in pixels; x and y are recomputed before each capture.
    engine::Rect captureRect;
    engine::Handle<engine::Camera> camera;            // not used
    engine::Handle<engine::SceneObject> renderTexture;  // not used
    engine::Handle<engine::UiRect> player;            // the marker the capture follows
    float offset_x = 20;
    float offset_y = 20;
    float timer = kPeriod;  // seconds until the next capture

    // The capture routine: waits for the end of the frame, then captures.
    engine::Routine StartScreenShot();

    // Places `rect` from the marker's world point: x = marker x + offsetX and
    // y = -(marker y) - offsetY. Returns the screen pixels to read (origin at the
    // bottom left): left edge x, bottom edge screenHeight - y - height, same size.
    static engine::Rect PlaceCapture(engine::Rect& rect, engine::Vec2 marker, float offsetX, float offsetY,
                                     float screenHeight);

    static void Describe(engine::ClassBuilder<CanvasScreenShot>& c);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    void capture();
};
