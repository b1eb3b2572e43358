#pragma once
// How a run is seen from outside: pictures of a headless run (a GL context without
// a display, drawn only when a picture is due) or a window that the player plays in.
// Both draw with the same renderer, at the engine's screen size.
#include "game/CommandLine.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Engine;
class Renderer;
}

class GameView {
public:
    // The size of headless pictures and of a new window: portrait, as on a phone.
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 1280;

    // A view for the options; nullptr with `error` set when it cannot open.
    static std::unique_ptr<GameView> Open(engine::Engine& engine, const RunOptions& options, std::string& error);
    virtual ~GameView();

    // Before a frame: the window's events into the engine's input. False once the
    // player has closed the window.
    virtual bool beforeFrame() { return true; }
    // After a frame of `dt` seconds: a window draws and shows it; a headless view
    // draws when a periodic picture is due. False, with `error` naming the file, when
    // a periodic picture cannot be written.
    virtual bool afterFrame(double dt, std::string& error) = 0;
    virtual bool isWindow() const { return false; }

    // A window's F9: start or stop a recording (never seen by the game).
    std::function<void()> onRecordKey;
    // Whether the player's mouse, touches and keys reach the game; off while a
    // recording replays, which alone feeds the input.
    bool playerInput = true;
    // Shows the player that a recording is being made.
    virtual void showRecording(bool) {}

    // Draws the current state and writes it as DIR/<name>.png; the file, or empty
    // with `error` set.
    std::string snapshot(const std::string& name, std::string& error);

protected:
    GameView(engine::Engine& engine, const RunOptions& options);
    virtual bool open(std::string& error) = 0;
    // Makes the renderer on the current context.
    bool startRenderer(std::string& error);
    virtual void drawNow() = 0;
    // Periodic pictures (--snapshot-every), named by the run's time; false with
    // `error` set when one cannot be written.
    bool periodicPictures(double dt, std::string& error);

    engine::Engine& engine_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::filesystem::path folder_;
    double every_ = 0;
    double untilNext_ = 0;
    double runTime_ = 0;
};
