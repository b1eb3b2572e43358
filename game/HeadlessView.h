#pragma once
// Pictures of a headless run: Mesa's surfaceless EGL, no display needed.
#include "engine/gl/HeadlessContext.h"
#include "game/GameView.h"

class HeadlessView : public GameView {
public:
    HeadlessView(engine::Engine& engine, const RunOptions& options) : GameView(engine, options) {}
    // The renderer's GL objects go while the context is there.
    ~HeadlessView() override { renderer_.reset(); }
    bool afterFrame(double dt, std::string& error) override { return periodicPictures(dt, error); }

protected:
    bool open(std::string& error) override;
    void drawNow() override;

private:
    engine::HeadlessContext context_;
};
