/*
 * Opens the view a run asked for and turns the game's current state into PNG files. Open picks the
 * window or the headless view, which supplies the context and the drawing, while the renderer,
 * file names and picture timing are shared here. The renderer must have started before a snapshot,
 * which draws first and then writes.
 */
#include "game/GameView.h"

#include "engine/core/Engine.h"
#include "engine/gl/Renderer.h"
#include "engine/json/Json.h"
#include "game/HeadlessView.h"
#include "game/WindowView.h"

#include <fmt/format.h>

#include <cmath>

GameView::GameView(engine::Engine& engine, const RunOptions& options)
    : engine_(engine), folder_(options.snapshots.value_or("snapshots")), every_(options.snapshotEvery.value_or(0)) {
    untilNext_ = every_;
}

// Defined here because the header only declares Renderer, and deleting it needs the full type.
GameView::~GameView() = default;

std::unique_ptr<GameView> GameView::Open(engine::Engine& engine, const RunOptions& options, std::string& error) {
    std::unique_ptr<GameView> view;
    if (options.view == RunOptions::View::Window)
        view = std::make_unique<WindowView>(engine, options);
    else
        view = std::make_unique<HeadlessView>(engine, options);
    if (!view->open(error)) return nullptr;
    return view;
}

bool GameView::startRenderer(std::string& error) {
    renderer_ = std::make_unique<engine::Renderer>(engine_);
    if (renderer_->init(error)) return true;
    error = "the renderer does not start: " + error;
    // A renderer that failed to start is not kept.
    renderer_.reset();
    return false;
}

std::string GameView::snapshot(const std::string& name, std::string& error) {
    drawNow();
    const std::filesystem::path file = folder_ / (name + ".png");
    if (!renderer_->writePng(file, error)) return {};
    engine_.trace({{"kind", "snapshot"}, {"name", name}, {"file", file.string()}});
    return file.string();
}

bool GameView::periodicPictures(double dt, std::string& error) {
    if (every_ <= 0) return true;
    runTime_ += dt;
    untilNext_ -= dt;
    // The small tolerance absorbs rounding in the summed frame times. Adding the period keeps the
    // overshoot: with a period of 1 s and frames of 0.3 s, pictures fall at 1.2 s and 2.1 s.
    if (untilNext_ > 1e-9) return true;
    untilNext_ += every_;
    return !snapshot(fmt::format("t{:08.3f}", runTime_), error).empty();
}
