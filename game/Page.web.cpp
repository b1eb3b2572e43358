#include "game/Page.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Ui.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <string>

namespace {

// Resumes at the browser's next animation frame that is due (Asyncify unwinds and
// rewinds the stack of the run around it): the time since the last frame, with what
// was left over then, reaches the frame's period, less 2 ms for the animation
// frames' jitter. So a 120 Hz screen runs a 60 Hz clock every other animation
// frame, a 90 Hz one two of three; at most one period is carried over, so frames
// that took longer do not come in a burst after. Module.frameWork adds up the milliseconds the game's
// frames took between animation frames, and their count, without the wait, and
// keeps when the first frame ended (for bench/web/frame-times.mjs: where a frame's
// time goes, the game or the browser, and how long the start took).
EM_ASYNC_JS(void, WaitForAnimationFrame, (double periodMs), {
    const work = Module.frameWork || (Module.frameWork = { ms: 0, frames: 0, firstAt: performance.now() });
    if (work.since !== undefined) {
        work.ms += performance.now() - work.since;
        ++work.frames;
    }
    const pace = Module.framePace || (Module.framePace = { last: undefined, owed: 0 });
    for (;;) {
        const now = await new Promise(resolve => requestAnimationFrame(resolve));
        if (pace.last === undefined) pace.last = now - periodMs;
        pace.owed += now - pace.last;
        pace.last = now;
        if (pace.owed >= periodMs - 2) break;
    }
    pace.owed = Math.min(Math.max(pace.owed - periodMs, 0), periodMs);
    work.since = performance.now();
});

std::optional<engine::Vec3> tilt;
engine::Engine* attached = nullptr;

EM_BOOL OnMotion(int, const EmscriptenDeviceMotionEvent* e, void*) {
    if (!(e->supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY)) return 0;
    // The browser reads the push against gravity (+9.81 m/s² up out of a flat
    // screen); the input reads gravity itself, in units of g.
    constexpr double kG = 9.80665;
    tilt = engine::Vec3(static_cast<float>(-e->accelerationIncludingGravityX / kG),
                        static_cast<float>(-e->accelerationIncludingGravityY / kG),
                        static_cast<float>(-e->accelerationIncludingGravityZ / kG));
    return 0;
}

}  // namespace

// What a test playing by touch asks of the active scene object at `path`, as JSON:
// "tap": where it takes a click, [x, y] in the canvas's CSS pixels from its top left
// (a UI object with a rectangle); "position" in the world and "yaw", "pitch" of its
// forward axis in degrees (clockwise from +Z seen from above; up); "text" of its
// label; "covered by": what a tap there would reach instead. "null" when there is no
// such object.
extern "C" EMSCRIPTEN_KEEPALIVE const char* battlefall_inspect(const char* path) {
    static std::string answer;
    engine::SceneObject* o = attached ? attached->findActive(path) : nullptr;
    if (!o) return (answer = "null").c_str();
    engine::Json out = engine::Json::object();
    if (o->get<engine::UiRect>()) {
        const engine::ClickCheck check = attached->pointers().wouldClick(*o);
        const engine::Vec2 p = check.point;  // pixels, from the bottom left
        const engine::Vec2 screen = attached->platform().screenSize();
        double w = 0, h = 0;
        emscripten_get_element_css_size("#canvas", &w, &h);
        out["tap"] = {p.x / screen.x * w, (1 - p.y / screen.y) * h};
        if (!check.reaches) out["covered by"] = check.hit ? check.hit->path() : "nothing that takes a tap";
    }
    const engine::Vec3 p = o->position(), f = o->forward();
    out["position"] = {p.x, p.y, p.z};
    out["yaw"] = glm::degrees(std::atan2(f.x, f.z));
    out["pitch"] = glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
    if (const auto* label = o->get<engine::TextLabel>()) out["text"] = label->text;
    answer = out.dump();
    return answer.c_str();
}

namespace page {

void Attach(engine::Engine* engine) { attached = engine; }

bool PacesFrames() { return true; }

void Yield(bool window, double frameSeconds) {
    if (window) {
        WaitForAnimationFrame(frameSeconds * 1000);
        return;
    }
    using Clock = std::chrono::steady_clock;
    static Clock::time_point since = Clock::now();
    if (Clock::now() - since < std::chrono::milliseconds(30)) return;
    emscripten_sleep(0);
    since = Clock::now();
}

void Persist() {
    // Written through at once; the page also writes on pagehide (shell.html).
    EM_ASM({ if (Module.persistPrefs) Module.persistPrefs(); });
}

void RecordingWritten(const std::string& file) {
    EM_ASM({ if (Module.recordingWritten) Module.recordingWritten(UTF8ToString($0)); }, file.c_str());
}

std::optional<engine::Vec3> DeviceTilt() {
    static const bool listening =
        emscripten_set_devicemotion_callback(nullptr, 0, OnMotion) == EMSCRIPTEN_RESULT_SUCCESS;
    (void)listening;
    return tilt;
}

int Exit(int status) {
    std::cout.flush();
    std::cerr.flush();
    emscripten_force_exit(status);
    return status;
}

engine::Vec2 WindowSize(engine::Vec2 desktop) {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1)
        return desktop;
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::optional<glm::ivec2> ScreenPixels(const engine::RenderSettings& settings) {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1)
        return std::nullopt;
    const glm::ivec2 want = settings.screenPixels({static_cast<float>(w), static_cast<float>(h)},
                                                  static_cast<float>(emscripten_get_device_pixel_ratio()));
    // Setting the size clears the canvas: only when it changes (a resize of the page,
    // SDL's own size after one, another quality).
    int now[2] = {0, 0};
    emscripten_get_canvas_element_size("#canvas", &now[0], &now[1]);
    if (now[0] != want.x || now[1] != want.y) emscripten_set_canvas_element_size("#canvas", want.x, want.y);
    return want;
}

}  // namespace page
