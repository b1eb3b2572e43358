// The trace: where it is written, what each event gets (its frame and time), what
// the waits keep of it, and a write that fails.
#include "game/GameRunner.h"

#include "engine/core/Engine.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>

using engine::Json;

// Picks at most one destination: a trace option wins over the timeline. With neither, `writer_`
// stays null, and events still reach the waits and the `onEvent` callback.
bool GameRunner::openTrace() {
    if (options_.trace && *options_.trace != "-") {
        // An earlier file of that name is emptied. The stream is a member because the writer goes
        // on using it after this method returns.
        traceFile_.open(*options_.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile_) return badInput("--trace: cannot write " + *options_.trace);
        writer_ = std::make_unique<TraceWriter>(traceFile_, TraceWriter::Format::JsonLines);
    } else if (options_.trace) {
        writer_ = std::make_unique<TraceWriter>(std::cout, TraceWriter::Format::JsonLines);
    } else if (options_.timeline) {
        writer_ = std::make_unique<TraceWriter>(*options_.timeline, TraceWriter::Format::Timeline);
    }
    return true;
}

// Works on a copy of the event, to which it adds the frame and the time.
void GameRunner::onTrace(const Json& event) {
    Json full = event;
    full["frame"] = engine_->frameCount();
    // Rounded to whole microseconds: 1.23456789 is written as 1.234568.
    full["time"] = std::round(engine_->time().unscaledTime * 1e6) / 1e6;
    const std::string kind = event.value("kind", "");
    using K = WaitCondition::Kind;
    // Entries are kept only for the kinds of wait listed in `waited_`; otherwise those that no
    // wait takes would pile up for the whole run.
    const auto waited = [this](K k) { return waited_.count(k) > 0; };
    if (kind == "log" && waited(K::Log)) logLines_.push_back(event.value("text", ""));
    // Both ways of starting a sound count; other operations on sounds do not satisfy a wait.
    if (kind == "sound" && waited(K::Sound) && (event.value("op", "") == "play" || event.value("op", "") == "once"))
        soundStarts_.push_back(event.value("clip", ""));
    if (kind == "native-out" && waited(K::NativeOut)) nativeOut_.push_back(event.value("id", int64_t{0}));
    if (kind == "contact" && waited(K::Contact) && event.value("op", "") == "begin")
        contacts_.emplace_back(event.value("a", ""), event.value("b", ""));
    if (kind == "scene" && event.value("op", "") == "active") sceneChanged_ = true;
    if (writer_) writer_->write(full);
    if (options_.onEvent) options_.onEvent(full);
}

bool GameRunner::flushTrace() {
    // Once lost, the trace stays lost: later calls return false without flushing again or
    // replacing the first result. Without a writer there is nothing to lose, so the answer is
    // true.
    if (!writer_ || traceLost_) return !traceLost_;
    if (writer_->flush()) return true;
    traceLost_ = true;
    const std::string where = options_.trace && *options_.trace != "-" ? "--trace " + *options_.trace
                              : options_.trace                        ? "the trace on the standard output"
                                                                       : "the timeline on the standard output";
    result_ = {kExitTraceLost, where + ": cannot be written (" + std::strerror(errno) + "); the run stopped"};
    return false;
}
