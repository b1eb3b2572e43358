#pragma once
// Writes the run's trace: one JSON object per line ("frame", "time", "kind" first,
// then the event's own members), or, for a person watching, a readable timeline of
// the same events ("  time  frame  what happened").
#include "engine/core/ClassRegistry.h"

#include <iosfwd>
#include <string>

class TraceWriter {
public:
    enum class Format { JsonLines, Timeline };
    TraceWriter(std::ostream& out, Format format) : out_(out), format_(format) {}

    // `event` carries "frame", "time" and "kind".
    void write(const engine::Json& event);
    // Hands every line written so far to the system; false once the output has
    // failed (a full disk), after which nothing more is written.
    bool flush();

    // One event as its JSON line (without the line end).
    static std::string JsonLine(const engine::Json& event);
    // One event as timeline text (a dump takes one line per object).
    static std::string TimelineText(const engine::Json& event);

private:
    std::ostream& out_;
    Format format_;
};
