#include "game/Page.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/Ui.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <iostream>
#include <string>

namespace {

// Resumes at the browser's next animation frame (Asyncify unwinds and rewinds the
// stack of the run around it). Module.frameWork adds up the milliseconds the game's
// frames took between animation frames, and their count, without the wait (for
// bench/web/frame-times.mjs: where a frame's time goes, the game or the browser).
EM_ASYNC_JS(void, WaitForAnimationFrame, (), {
    const work = Module.frameWork || (Module.frameWork = { ms: 0, frames: 0 });
    if (work.since !== undefined) {
        work.ms += performance.now() - work.since;
        ++work.frames;
    }
    await new Promise(resolve => requestAnimationFrame(resolve));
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

// Where the active UI object at `path` takes a click, in the canvas's CSS pixels from
// its top left: "x y", or "" when there is no such object or it has no rectangle.
extern "C" EMSCRIPTEN_KEEPALIVE const char* battlefall_where(const char* path) {
    static std::string answer;
    answer.clear();
    engine::SceneObject* o = attached ? attached->findActive(path) : nullptr;
    if (!o || !o->get<engine::UiRect>()) return answer.c_str();
    const engine::Vec2 p = attached->pointers().wouldClick(*o).point;  // pixels, from the bottom left
    const engine::Vec2 screen = attached->platform().screenSize();
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    answer = std::to_string(p.x / screen.x * w) + " " + std::to_string((1 - p.y / screen.y) * h);
    return answer.c_str();
}

namespace page {

void Attach(engine::Engine* engine) { attached = engine; }

bool PacesFrames() { return true; }

void Yield(bool window) {
    if (window) {
        WaitForAnimationFrame();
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

}  // namespace page
