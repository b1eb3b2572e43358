#pragma once
// The game in a window: SDL2 with an OpenGL 3.3 core context (WebGL 2 in a page). Mouse and touch drive
// the pointer input, keys the keys, virtual buttons and axes; frames keep to real
// time; sound plays on the default audio device. F1 shows an overlay with the frame time, the scene and the last log lines.
#include "game/GameView.h"

#include <chrono>
#include <deque>
#include <string>

struct SDL_Window;
union SDL_Event;

class WindowView : public GameView {
public:
    WindowView(engine::Engine& engine, const RunOptions& options);
    ~WindowView() override;
    bool beforeFrame() override;
    bool afterFrame(double dt, std::string& error) override;
    bool isWindow() const override { return true; }
    void showRecording(bool on) override;

protected:
    bool open(std::string& error) override;
    void drawNow() override;

private:
    void handle(const SDL_Event& e);
    void key(int keycode, bool down, bool repeat);
    void updateAxes();
    engine::Vec2 toScreen(float x, float y) const;
    void readScreenPixels();  // width_ and height_: the pixels the screen is drawn at
    void refreshOverlay(double dt);
    void startSound();

    SDL_Window* window_ = nullptr;
    void* gl_ = nullptr;
    int logSink_ = -1;
    bool closed_ = false;
    bool soundOn_ = false;  // the window's sound output is plugged into the audio service
    bool overlayOn_ = false;
    int width_ = kWidth, height_ = kHeight;
    double frameMs_ = 0;  // the last frame, from its start to its picture shown
    double drawMs_ = 0;   // of which drawing
    std::deque<std::string> lastLog_;
    // Held movement keys and the arrow keys' tilt.
    bool w_ = false, a_ = false, s_ = false, d_ = false;
    bool up_ = false, down_ = false, left_ = false, right_ = false;
    engine::Vec2 look_{0};
    bool keysMoved_ = false, mouseLooked_ = false;  // they set the axes last frame
    std::chrono::steady_clock::time_point frameStart_;
};
