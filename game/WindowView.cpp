#include "game/WindowView.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/gl/GlContext.h"
#include "engine/gl/Renderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/input/Input.h"
#include "game/Page.h"
#include "game/SdlSoundOutput.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <thread>

namespace {
constexpr size_t kLogLines = 6;
constexpr float kTilt = 0.5f;  // accelerometer reading of a held arrow key
}  // namespace

WindowView::WindowView(engine::Engine& engine, const RunOptions& options) : GameView(engine, options) {}

WindowView::~WindowView() {
    // open() can fail halfway, so these parts go only if they were made. The sink's callback holds
    // `this`, so it must not outlive the view.
    if (logSink_ >= 0) engine_.log().removeSink(logSink_);
    if (soundOn_) engine_.service<engine::Audio>().setOutput(nullptr);
    renderer_.reset();  // its GL objects go while the context is there
    if (gl_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowView::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    engine::RequestWindowContext();
    const engine::Vec2 size = page::WindowSize({kWidth, kHeight});
    window_ = SDL_CreateWindow("Battlefall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(size.x),
                               static_cast<int>(size.y),
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        error = std::string("no ") + engine::WindowContextName() + ": " + SDL_GetError();
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // frames are paced to real time here, not by the display
    readScreenPixels();
    engine_.platform().size = {static_cast<float>(width_), static_cast<float>(height_)};
    logSink_ = engine_.log().addSink([this](engine::LogLevel level, const std::string& text) {
        lastLog_.push_back(fmt::format("[{}] {}", engine::LogLevelName(level), text));
        if (lastLog_.size() > kLogLines) lastLog_.pop_front();
    });
    startSound();
    frameStart_ = std::chrono::steady_clock::now();
    return startRenderer(error);
}

void WindowView::startSound() {
    // A machine without a sound device plays silent; the game runs the same.
    std::string error;
    auto output = SdlSoundOutput::Open(error);
    if (!output) {
        engine_.log().warningf("window: {}; the game plays silent", error);
        return;
    }
    engine_.service<engine::Audio>().setOutput(std::move(output));
    // Tells the destructor that there is an output to unplug.
    soundOn_ = true;
}

engine::Vec2 WindowView::toScreen(float x, float y) const {
    // Window coordinates (origin top left, in window points) to screen pixels (origin
    // bottom left, in drawable pixels).
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // A window of size zero gets the factor 1 instead of a division by zero. With 800x600 points
    // on 1600x1200 pixels, the point (100, 50) becomes (200, 1100).
    const float sx = ww > 0 ? static_cast<float>(width_) / ww : 1, sy = wh > 0 ? static_cast<float>(height_) / wh : 1;
    return {x * sx, static_cast<float>(height_) - y * sy};
}

bool WindowView::beforeFrame() {
    look_ = engine::Vec2(0);
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (playerInput) updateAxes();
    return !closed_;
}

void WindowView::showRecording(bool on) {
    SDL_SetWindowTitle(window_, on ? "Battlefall (recording: F9 stops)" : "Battlefall");
}

void WindowView::handle(const SDL_Event& e) {
    engine::Input& in = engine_.input();
    if (e.type == SDL_QUIT) {
        closed_ = true;
        return;
    }
    // A replay feeds the game alone: of the player's input only the window's own keys count.
    if (!playerInput) {
        if (e.type == SDL_KEYDOWN && !e.key.repeat && (e.key.keysym.sym == SDLK_F1 || e.key.keysym.sym == SDLK_F9))
            key(e.key.keysym.sym, true, false);
        return;
    }
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches come as finger events; SDL's mouse copies of them are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            in.feedMouseButton(e.type == SDL_MOUSEBUTTONDOWN, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            in.feedMouseMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            look_ += engine::Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            const engine::Vec2 p = toScreen(e.tfinger.x * ww, e.tfinger.y * wh);
            const int id = static_cast<int>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) in.feedTouchDown(id, p);
            else if (e.type == SDL_FINGERMOTION) in.feedTouchMove(id, p);
            else in.feedTouchUp(id);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: key(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0); break;
        default: break;
    }
}

void WindowView::key(int keycode, bool down, bool repeat) {
    engine::Input& in = engine_.input();
    if (keycode == SDLK_F1) {
        if (down && !repeat) overlayOn_ = !overlayOn_;
        return;
    }
    if (keycode == SDLK_F9) {
        if (down && !repeat && onRecordKey) onRecordKey();
        return;
    }
    switch (keycode) {
        case SDLK_w: w_ = down; break;
        case SDLK_a: a_ = down; break;
        case SDLK_s: s_ = down; break;
        case SDLK_d: d_ = down; break;
        case SDLK_UP: up_ = down; break;
        case SDLK_DOWN: down_ = down; break;
        case SDLK_LEFT: left_ = down; break;
        case SDLK_RIGHT: right_ = down; break;
        default: break;
    }
    if (repeat) return;
    const std::string name = SDL_GetKeyName(keycode);
    if (down) in.feedKey(name);
    in.feedKeyHeld(name, down);
    // The mobile input layer's buttons: Escape is "Cancel". Space stays the key
    // "Space" alone, which the character's inputs already name: it jumps on the ground
    // and opens the parachute in the air (pressing "A" and "Triggers" as well gave it
    // several meanings at once).
    if (keycode == SDLK_ESCAPE && down) in.pressButton("Cancel");
    if (keycode == SDLK_e) in.setButtonHeld("E", down);
    if (keycode == SDLK_h) in.setButtonHeld("H", down);
}

void WindowView::updateAxes() {
    engine::Input& in = engine_.input();
    // The keys and the mouse set the axes only while they move them, and once more to
    // put them back to 0: the on-screen stick and look pad set the same axes when a
    // finger drags, and a finger held still keeps the stick's value.
    const bool keysMove = w_ || a_ || s_ || d_;
    if (keysMove || keysMoved_) {
        in.setAxis("Horizontal", static_cast<float>(d_) - static_cast<float>(a_));
        in.setAxis("Vertical", static_cast<float>(w_) - static_cast<float>(s_));
    }
    keysMoved_ = keysMove;
    const bool mouseLooks = look_ != engine::Vec2(0);
    if (mouseLooks || mouseLooked_) {
        in.setAxis("Mouse X", look_.x * 0.1f);
        in.setAxis("Mouse Y", look_.y * 0.1f);
    }
    mouseLooked_ = mouseLooks;
    if (up_ || down_ || left_ || right_)
        in.feedAcceleration({kTilt * (static_cast<float>(right_) - static_cast<float>(left_)),
                             kTilt * (static_cast<float>(up_) - static_cast<float>(down_)), -1});
    else
        in.feedAcceleration(page::DeviceTilt().value_or(engine::Vec3(0, 0, -1)));
}

void WindowView::refreshOverlay(double dt) {
    // Cleared before the check, so that switching the overlay off also removes its last lines.
    renderer_->overlay.clear();
    if (!overlayOn_) return;
    const engine::Scene* scene = engine_.activeScene();
    // frameMs_ and drawMs_ are still those of the previous frame, as afterFrame() measures only
    // after this call.
    renderer_->overlay.push_back(
        fmt::format("frame {:.2f} ms (drawing {:.2f} ms), one frame every {:.1f} ms", frameMs_, drawMs_, dt * 1000));
    renderer_->overlay.push_back("scene: " + (scene ? scene->name() : std::string("none")));
    for (const std::string& line : lastLog_) renderer_->overlay.push_back(line);
}

void WindowView::readScreenPixels() {
    if (const auto pixels = page::ScreenPixels(engine_.service<engine::RenderSettings>())) {
        width_ = pixels->x;
        height_ = pixels->y;
    } else {
        SDL_GL_GetDrawableSize(window_, &width_, &height_);
    }
}

void WindowView::drawNow() {
    readScreenPixels();
    renderer_->draw(width_, height_);
}

bool WindowView::afterFrame(double dt, std::string& error) {
    refreshOverlay(dt);
    const auto drawStart = std::chrono::steady_clock::now();
    drawNow();
    renderer_->present(width_, height_);
    SDL_GL_SwapWindow(window_);
    const bool written = periodicPictures(dt, error);
    // Keep to real time: the frame's share of a second, less what it took.
    const auto now = std::chrono::steady_clock::now();
    drawMs_ = std::chrono::duration<double, std::milli>(now - drawStart).count();
    frameMs_ = std::chrono::duration<double, std::milli>(now - frameStart_).count();
    const auto due = frameStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(dt));
    if (now < due && !page::PacesFrames()) std::this_thread::sleep_until(due);
    frameStart_ = std::max(due, now);
    return written;
}
