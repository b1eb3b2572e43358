// One frame of the run's clock, with the device's answers, the recording and the
// view around it; waiting a number of frames; handing the player to the bot.
#include "game/GameRunner.h"

#include "engine/core/Engine.h"
#include "engine/http/HttpAnswers.h"
#include "game/GameView.h"
#include "game/Page.h"
#include "match/PlayerBot.h"
#include "moto/BikeInputSystem.h"
#include "native/SimulatedDevice.h"

#include <iostream>

void GameRunner::frame() {
    // What the frames before traced is on disk before this one runs, so that a crash
    // loses at most the frame it happens in.
    if (!flushTrace()) return;
    if (view_ && !view_->beforeFrame()) {
        windowClosed_ = true;
        return;
    }
    if (screenSize_) engine_->platform().size = *screenSize_;
    if (recorder_) {
        recorder_->frameBegins(engine_->platform().size, [this](engine::Vec2 p) { return hitPath(p); });
        // On disk before the frame runs: a frame that crashes the game is in the recording.
        std::string error;
        if (!recorder_->flush(error)) {
            if (options_.record) {
                result_ = {kExitTraceLost, "--record " + error + "; the run stopped"};
                traceLost_ = true;
                return;
            }
            std::cerr << "game: the recording stopped: " << error << '\n';
            view_->showRecording(false);
        }
    }
    native::RunFrame(*engine_, device_.get(), 1.0 / fps_);
    // A bot given the player keeps it in the scenes that follow.
    if (sceneChanged_ && botOn_) handBikeToBot();
    sceneChanged_ = false;
    if (recorder_) recorder_->frameEnds();
    if (!httpAnswers_->mismatch.empty() && !replayBroken_) {
        replayBroken_ = true;
        result_ = {kExitStepFailed, (current_ ? current_->place + " " + current_->written : "after the last step") +
                                        ": " + httpAnswers_->mismatch + "; the recording no longer matches the game"};
    }
    if (view_) {
        if (std::string error; !view_->afterFrame(1.0 / fps_, error)) {
            pictureLost_ = true;
            result_ = {kExitTraceLost, "--snapshot-every: " + error + "; the run stopped"};
            return;
        }
        // A window plays in real time: what happened is readable while it does.
        if (view_->isWindow() && writer_) writer_->flush();
    }
    page::Yield(view_ && view_->isWindow(), 1.0 / fps_);
}

bool GameRunner::waitFrames(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) {
        if (stopped()) return false;
        frame();
    }
    return !stopped();
}

// The bot of the scene's mode: the bike's input system rides the bike when the scene
// has one; the match's bot plays the character (it lives in the kept scene and
// plays every match it meets).
void GameRunner::handToBot(bool on) {
    botOn_ = on;
    PlayerBot::HandOver(*engine_, on);
    handBikeToBot();
}

void GameRunner::handBikeToBot() {
    moto::BikeInputSystem* input = moto::BikeInputSystem::Find(*engine_);
    if (!input) return;
    if (botOn_)
        input->HandToBot();
    else
        input->TakeBack();
}
