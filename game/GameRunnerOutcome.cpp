// How a run stops, and the results of a bad input and of a failed step.
#include "game/GameRunner.h"

#include "engine/core/Engine.h"

#include <fmt/format.h>

bool GameRunner::badInput(std::string message) {
    result_ = {kExitBadInput, std::move(message)};
    return false;
}

bool GameRunner::stepFailed(const Step& step, const std::string& what) {
    if (step.optional && !stopped()) {
        engine_->log().info(fmt::format("scenario: {} skipped: {}", step.place, what));
        return true;
    }
    result_ = {kExitStepFailed, fmt::format("{} {}: {}", step.place, step.written, what)};
    return false;
}

bool GameRunner::stopped() const {
    return traceLost_ || pictureLost_ || replayBroken_ || quitRequested_ || quitStep_ || windowClosed_ || (frameLimit_ && engine_->frameCount() >= *frameLimit_);
}
