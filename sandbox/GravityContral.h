#pragma once
// The tilt test: reads the accelerometer on one axis at a time, turns `global` by an
// angle proportional to the reading and keeps a running log of the readings in a
// text label. The test is off until the first OnTest; OnTest and OnClear are meant
// for buttons bound in the scene.
//
// Mode 1 (left-right) reads the accelerometer's x and turns `global` about z by
// trunc(x * -60) degrees; mode 2 (front-back) reads y and turns about x by
// trunc(y * 60). A reading of 0.1 or less in magnitude puts `global` back to no
// rotation. Every frame with a larger reading adds one line to the log.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {
class TextLabel;
}

class GravityContral : public engine::Component {
public:
    static constexpr float kDeadZone = 0.1f;
    static constexpr float kDegreesPerUnit = 60;
    // The label shows the newest lines of the log, as many as it holds readably.
    static constexpr int kShownLines = 6;

    engine::Handle<engine::SceneObject> global;  // the object turned by the tilt
    engine::Handle<engine::TextLabel> tex;       // shows the log
    engine::Quat q{1, 0, 0, 0};                  // own rotation, refreshed at each logged reading
    float a = 0;                                 // last left-right reading
    float b = 0;                                 // last front-back reading
    std::string str;                             // the log text
    int isleftright = 0;                         // 0 off, 1 left-right, 2 front-back

    // From 1 to 2, from anything else to 1.
    void OnTest();
    // Stops the test and empties the log; `global` keeps its rotation.
    void OnClear();
    // Appends `strr` and a line break to the log and shows its last kShownLines lines.
    void DebugText(std::string strr);

    static void Describe(engine::ClassBuilder<GravityContral>& c);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    // One reading on one axis: logs it and turns `global` about `axis` (0 x, 2 z) by
    // trunc(reading * factor) degrees, or resets `global` inside the dead zone.
    void apply(float reading, int axis, float factor, const char* label);
    void showLog();
};
