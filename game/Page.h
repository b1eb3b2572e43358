#pragma once
// The few things a run does differently in a web page (Page.web.cpp) than on the
// desktop (Page.cpp, where they do nothing or give the desktop's answer). The page
// runs the game on the browser's one thread: frames must give the browser control
// now and then, or nothing paints, no input arrives and no fetch answers.
#include "engine/core/Math.h"

#include <optional>
#include <string>

namespace engine {
class Engine;
class RenderSettings;
}

namespace page {

// The running engine, or nullptr once it goes. The page lets a test ask where an
// object of the UI is on the screen (battlefall_where, for taps by touch).
void Attach(engine::Engine* engine);
// Whether the browser paces a window's frames (its animation frames); otherwise
// the window sleeps to real time itself.
bool PacesFrames();
// After each frame of a run: in the page, hands control to the browser, until its
// next animation frame in a window, and after about 30 ms of frames in a headless
// run (so a long run still lets fetches answer and the page paint its progress).
// A window's frames come at most every `frameSeconds` (the run's clock): a screen
// of 90 or 120 Hz gives animation frames faster, which would run the game's clock
// faster than real time.
void Yield(bool window, double frameSeconds);
// The preferences store has written: in the page, the files go to IndexedDB now.
void Persist();
// A recording is complete in `file`: the page offers it as a download (and again
// through Module.downloadRecording()), since its files vanish with the page.
void RecordingWritten(const std::string& file);
// The device's tilt from its motion sensor, in the input's units (1 = gravity;
// lying flat face up reads (0, 0, -1)), or nothing without a sensor reading.
std::optional<engine::Vec3> DeviceTilt();
// The end of the program with `status`: in the page, the runtime ends with it (the
// page's title then reads "exit N"), however often the run gave the browser control.
int Exit(int status);
// The size, in window points, a new window takes: the page's, or `desktop`.
engine::Vec2 WindowSize(engine::Vec2 desktop);
// The pixels a window's screen is drawn at. In the page: the canvas's size in CSS
// pixels times the device's pixel ratio, capped by `settings` (a phone's ratio of 3
// would draw nine times its CSS pixels), and the canvas takes that size; the
// browser stretches it over the page. Natively nothing: the window's own pixels.
std::optional<glm::ivec2> ScreenPixels(const engine::RenderSettings& settings);

}  // namespace page
