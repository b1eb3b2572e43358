#pragma once
// The engine log: levelled lines delivered to every sink in order. The texts are
// the game's own and are passed through unchanged (UTF-8).
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    template <class... A>
    void infof(fmt::format_string<A...> f, A&&... a) { info(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    void warningf(fmt::format_string<A...> f, A&&... a) { warning(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    void errorf(fmt::format_string<A...> f, A&&... a) { error(fmt::format(f, std::forward<A>(a)...)); }

    // Returns an id for removeSink.
    int addSink(Sink sink);
    void removeSink(int id);
    // Writes every line to stderr as "[level] text" (on by default).
    void setStderr(bool on) { stderr_ = on; }

    // In-memory sink for tests: every line since construction or clear().
    const std::vector<LogLine>& lines() const { return lines_; }
    void keepLines(bool on) { keep_ = on; }
    void clearLines() { lines_.clear(); }
    bool contains(std::string_view text) const;
    size_t count(LogLevel level) const;

private:
    std::vector<std::pair<int, Sink>> sinks_;
    std::vector<LogLine> lines_;
    int nextId_ = 1;
    bool stderr_ = true;
    bool keep_ = true;
};

}  // namespace engine
