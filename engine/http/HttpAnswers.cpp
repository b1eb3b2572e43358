/*
 * Gives each GET a number and gets its answer from a live transfer or, in a replay, from the
 * recorded map. The constructor picks the source; done() then copies the answer into seen_, which
 * the getters read.
 */
#include "engine/http/HttpAnswers.h"

#include "engine/core/Engine.h"

#include <fmt/format.h>

namespace engine {

HttpRequest::HttpRequest(Engine& engine, std::string url, HttpOptions options)
    : answers_(engine.service<HttpAnswers>()) {
    // Numbers follow construction order, so a replay must make its requests in the recorded order
    // to find their answers.
    seen_.request = answers_.nextRequest++;
    seen_.url = std::move(url);
    if (!answers_.replaying) {
        live_ = std::make_unique<HttpGet>(seen_.url, std::move(options));
        return;
    }
    const auto it = answers_.recorded.find(seen_.request);
    if (it != answers_.recorded.end() && it->second.url != seen_.url && answers_.mismatch.empty())
        answers_.mismatch = fmt::format("the game's request {} is for {}, the recording's for {}", seen_.request,
                                        seen_.url, it->second.url);
}

HttpRequest::~HttpRequest() = default;

bool HttpRequest::done() {
    if (done_) return true;
    if (live_) {
        if (!live_->done()) {
            ++polls_;
            return false;
        }
        seen_.polls = polls_;
        seen_.status = live_->status();
        seen_.error = live_->error();
        seen_.body = live_->body();
    } else {
        const auto it = answers_.recorded.find(seen_.request);
        // With 3 recorded polls, calls one to three return false (polls_ 0, 1, 2) and the fourth
        // returns true. A missing or mismatched record stays false.
        if (it == answers_.recorded.end() || it->second.url != seen_.url || polls_ < it->second.polls) {
            ++polls_;
            return false;
        }
        seen_ = it->second;
    }
    // Set before the callback, so onAnswer hears each request once.
    done_ = true;
    if (answers_.onAnswer) answers_.onAnswer(seen_);
    return true;
}

// The error is also empty before the answer arrives, hence the done_ test.
bool HttpRequest::ok() const { return done_ && seen_.error.empty(); }
long HttpRequest::status() const { return done_ ? seen_.status : 0; }
const std::string& HttpRequest::error() const { return seen_.error; }
const std::string& HttpRequest::body() const { return seen_.body; }

}  // namespace engine
