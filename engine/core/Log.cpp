/*
 * Hands each line to the kept list, to stderr and to the sinks in the order they were added,
 * before write returns.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    std::string line(text);
    if (keep_) lines_.push_back({level, line});
    if (stderr_) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.c_str());
    // A sink may add or remove sinks; walk a copy.
    auto sinks = sinks_;
    // A sink removed during this walk still gets the current line; one added during it starts with
    // the next.
    for (auto& [id, sink] : sinks) sink(level, line);
}

int Log::addSink(Sink sink) {
    // Ids only count up, so a removed sink's id is not given to a later one.
    sinks_.emplace_back(nextId_, std::move(sink));
    return nextId_++;
}

void Log::removeSink(int id) {
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

// Compares whole lines, so part of a line does not match.
bool Log::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

size_t Log::count(LogLevel level) const {
    return std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; });
}

}  // namespace engine
