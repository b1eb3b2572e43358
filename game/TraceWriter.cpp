/*
 * Formats trace events and puts each on the output stream, as compact JSON or as timeline text.
 * The format chosen at construction decides in write() between JsonLine and TimelineText, which
 * adds the time and frame columns to the wording picked by Describe. Both formatters are static
 * and leave the event unchanged, so they work without a stream.
 */
#include "game/TraceWriter.h"

#include "engine/json/Json.h"
#include "game/JsonValues.h"

#include <fmt/format.h>

#include <ostream>

// Works in two passes: the leading members in fixed order, then the rest as the event iterates
// them. An event holding "kind", "path" and "frame" comes out as frame, kind, path.
std::string TraceWriter::JsonLine(const engine::Json& e) {
    static const char* const kFirst[] = {"frame", "time", "kind"};
    std::string line = "{";
    for (const char* key : kFirst)
        if (auto it = e.find(key); it != e.end()) {
            // A size above 1 means that something follows the brace, so a missing leading member
            // leaves no stray comma.
            if (line.size() > 1) line += ',';
            line += fmt::format("\"{}\":{}", key, DumpJson(*it));
        }
    for (auto it = e.begin(); it != e.end(); ++it) {
        if (it.key() == "frame" || it.key() == "time" || it.key() == "kind") continue;
        if (line.size() > 1) line += ',';
        // The key goes through DumpJson too, which quotes it as a JSON string.
        line += DumpJson(engine::Json(it.key())) + ":" + DumpJson(it.value());
    }
    return line + "}";
}

namespace {

// A member as plain text: strings as they stand, anything else as JSON.
std::string Plain(const engine::Json& e, const char* key) {
    auto it = e.find(key);
    if (it == e.end()) return "";
    return it->is_string() ? it->get<std::string>() : DumpJson(*it);
}

std::string Describe(const engine::Json& e) {
    const std::string kind = Plain(e, "kind");
    if (kind == "native-out") return fmt::format("native-out {} {}", Plain(e, "id"), Plain(e, "json"));
    if (kind == "native-in" || kind == "info") return kind + " " + Plain(e, "text");
    if (kind == "scene") return fmt::format("scene {} {} \"{}\"", Plain(e, "op"), Plain(e, "index"), Plain(e, "name"));
    if (kind == "screen") return fmt::format("screen {} {}", Plain(e, "op"), Plain(e, "name"));
    if (kind == "log") return fmt::format("log {}: {}", Plain(e, "level"), Plain(e, "text"));
    // The value is dumped as JSON and not through Plain, so the text "120" keeps its quotes and
    // differs from the integer 120.
    if (kind == "pref")
        return fmt::format("pref {} = {} ({})", Plain(e, "key"), DumpJson(e.value("value", engine::Json())),
                           Plain(e, "type"));
    if (kind == "prefs-clear") return "prefs cleared";
    if (kind == "contact")
        return fmt::format("contact {} {} {}{}", Plain(e, "op"), Plain(e, "a"), Plain(e, "b"),
                           e.value("trigger", false) ? " (trigger)" : "");
    if (kind == "url") return "url " + Plain(e, "url");
    if (kind == "quit") return "the game asked to quit";
    if (kind == "click") {
        // Three outcomes: true is a hit, null or a missing member means nothing was there, and
        // anything else is shown as what took the click.
        const engine::Json hit = e.value("hit", engine::Json());
        std::string what = hit == engine::Json(true) ? "hit"
                           : hit.is_null()           ? "missed: nothing there"
                                                     : "missed: taken by " + Plain(e, "hit");
        return fmt::format("click {}: {}", Plain(e, "path"), what);
    }
    if (kind == "dump") {
        std::string text = fmt::format("dump \"{}\"", Plain(e, "label"));
        for (const auto& o : e.value("objects", engine::Json::array())) {
            // The 20 blanks line up with the description column of TimelineText: 10 for the time,
            // 1 space, 7 for the frame and 2 spaces.
            text += fmt::format("\n{:>20}{}{}", "", Plain(o, "path"),
                                o.value("visible", false) ? "" : o.value("active", false) ? " (hidden)" : " (inactive)");
            // The contains test must stay, as [] on a const object requires the key to exist.
            for (const char* w : {"text", "value", "isOn", "interactable", "sprite", "body"})
                if (o.contains(w)) text += fmt::format(" {}={}", w, DumpJson(o[w]));
            text += " [";
            bool first = true;
            for (const auto& c : o.value("components", engine::Json::array())) {
                text += (first ? "" : ", ") + (c.is_string() ? c.get<std::string>() : DumpJson(c));
                first = false;
            }
            text += "]";
        }
        return text;
    }
    // Any other kind: its members as JSON.
    engine::Json rest = e;
    for (const char* key : {"frame", "time", "kind"}) rest.erase(key);
    return kind + " " + DumpJson(rest);
}

}  // namespace

std::string TraceWriter::TimelineText(const engine::Json& e) {
    return fmt::format("{:>10.3f} {:>7}  {}", e.value("time", 0.0), e.value("frame", 0), Describe(e));
}

bool TraceWriter::flush() {
    if (out_) out_.flush();
    // Tested after the flush, since a failed write of buffered text may show only then.
    return static_cast<bool>(out_);
}

void TraceWriter::write(const engine::Json& event) {
    out_ << (format_ == Format::JsonLines ? JsonLine(event) : TimelineText(event)) << '\n';
}
