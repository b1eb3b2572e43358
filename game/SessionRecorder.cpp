#include "game/SessionRecorder.h"

#include "game/JsonValues.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

using engine::Json;
using engine::InputFeed;

namespace {

// A coordinate, axis or acceleration: a whole number as an integer, anything else as
// the shortest text that reads back as the same float.
Json Number(float v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e7f && !(v == 0 && std::signbit(v)))
        return static_cast<int64_t>(v);
    return FloatJson(v);
}

// JSON on one line with a space after each ':' and ',', as a person writes it.
std::string OneLine(const Json& j) {
    if (j.is_object()) {
        std::string out = "{";
        for (auto it = j.begin(); it != j.end(); ++it)
            out += (it == j.begin() ? "" : ", ") + DumpJson(it.key()) + ": " + OneLine(it.value());
        return out + "}";
    }
    if (j.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + OneLine(j[i]);
        return out + "]";
    }
    return DumpJson(j);
}

// A mouse step ({"mouse": {"button": action, ...}}) or a touch step ({"touch": {"phase": action, ...}}).
Json Pointer(bool mouse, const char* action, const InputFeed& f, bool position, const std::string& on) {
    Json p{{mouse ? "button" : "phase", action}};
    if (position) {
        p["x"] = Number(f.value.x);
        p["y"] = Number(f.value.y);
    }
    if (!mouse && f.finger != 0) p["finger"] = f.finger;
    if (!on.empty()) p["on"] = on;
    return Json{{mouse ? "mouse" : "touch", std::move(p)}};
}

bool IsPress(const InputFeed& f) { return f.kind == InputFeed::Kind::MouseDown || f.kind == InputFeed::Kind::TouchDown; }

bool WriteAll(int fd, const std::string& text, uint64_t at) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

SessionRecorder::SessionRecorder(Json start, engine::Vec2 screenSize) : start_(std::move(start)), size_(screenSize) {
    start_["screen_size"] = Json::array({Number(screenSize.x), Number(screenSize.y)});
    start_["window_input"] = false;
}

SessionRecorder::~SessionRecorder() {
    if (fd_ >= 0) ::close(fd_);
}

void SessionRecorder::fed(const InputFeed& feed) {
    if (!inFrame_) pending_.push_back({feed, {}});
}

void SessionRecorder::writeWait() {
    if (frames_ > covered_) lines_.push_back(OneLine({{"wait_frames", frames_ - covered_}}));
    covered_ = frames_;
}

void SessionRecorder::played(Json step) {
    writeWait();
    lines_.push_back(OneLine(step));
}

void SessionRecorder::frameBegins(engine::Vec2 size, const HitTest& hit) {
    if (size != size_) {
        // First: what the frame's presses reach is laid out on the new size.
        Entry e{InputFeed{}, {}, true};
        e.feed.value = engine::Vec3(size, 0);
        pending_.insert(pending_.begin(), e);
        size_ = size;
    }
    for (Entry& e : pending_)
        if (!e.size && IsPress(e.feed) && hit) e.on = hit(engine::Vec2(e.feed.value));

    Json steps = Json::array();
    for (size_t i = 0; i < pending_.size(); ++i) {
        const Entry& e = pending_[i];
        const InputFeed& f = e.feed;
        using K = InputFeed::Kind;
        if (e.size) {
            steps.push_back({{"screen_size", Json::array({Number(f.value.x), Number(f.value.y)})}});
            continue;
        }
        switch (f.kind) {
            case K::TouchDown: steps.push_back(Pointer(false, "began", f, true, e.on)); break;
            case K::TouchMove: steps.push_back(Pointer(false, "moved", f, true, e.on)); break;
            case K::TouchUp: steps.push_back(Pointer(false, "ended", f, false, e.on)); break;
            case K::TouchCancel: steps.push_back(Pointer(false, "cancelled", f, false, e.on)); break;
            case K::MouseDown: steps.push_back(Pointer(true, "down", f, true, e.on)); break;
            case K::MouseUp: steps.push_back(Pointer(true, "up", f, true, e.on)); break;
            case K::MouseMove: steps.push_back(Pointer(true, "move", f, true, e.on)); break;
            case K::Key:
                // A key pressed and held from now on (as a window's key goes down) is one step.
                if (i + 1 < pending_.size() && pending_[i + 1].feed.kind == K::KeyHeld &&
                    pending_[i + 1].feed.name == f.name && !pending_[i + 1].size) {
                    steps.push_back({{"key_down", f.name}});
                    ++i;
                } else {
                    steps.push_back({{"key", f.name}});
                }
                break;
            // Held without a press of its own: only a window holds keys, and it presses
            // them as they go down, so this reads back as the same key going down.
            case K::KeyHeld: steps.push_back({{"key_down", f.name}}); break;
            case K::KeyReleased: steps.push_back({{"key_up", f.name}}); break;
            case K::Button: steps.push_back({{"button", f.name}}); break;
            case K::ButtonHeld: steps.push_back({{"button_down", f.name}}); break;
            case K::ButtonReleased: steps.push_back({{"button_up", f.name}}); break;
            case K::Tilt:
                steps.push_back({{"tilt", Json::array({Number(f.value.x), Number(f.value.y), Number(f.value.z)})}});
                break;
            case K::Axis: {
                // Axes set one after the other are one step, unless one is set twice.
                Json* last = steps.empty() ? nullptr : &steps.back();
                if (last && last->contains("axis") && !(*last)["axis"].contains(f.name))
                    (*last)["axis"][f.name] = Number(f.value.x);
                else
                    steps.push_back({{"axis", {{f.name, Number(f.value.x)}}}});
                break;
            }
        }
    }
    pending_.clear();
    if (!steps.empty()) {
        writeWait();
        lines_.push_back(OneLine(steps.size() == 1 ? steps[0] : Json{{"input", std::move(steps)}}));
        covered_ = frames_ + 1;
    }
    ++frames_;
    inFrame_ = true;
}

std::string SessionRecorder::header() const {
    // The set-up first, the long members last, each on its line.
    static const char* const kOrder[] = {"fps", "clock", "boot", "scene", "screen_size", "window_input", "prefs", "device"};
    std::string out;
    for (const char* name : kOrder)
        if (start_.contains(name)) out += (out.empty() ? "{" : ",\n ") + DumpJson(name) + ": " + OneLine(start_[name]);
    for (auto it = start_.begin(); it != start_.end(); ++it)
        if (std::find(std::begin(kOrder), std::end(kOrder), it.key()) == std::end(kOrder))
            out += (out.empty() ? "{" : ",\n ") + DumpJson(it.key()) + ": " + OneLine(it.value());
    return (out.empty() ? "{" : out + ",\n ") + "\"steps\": [";
}

std::string SessionRecorder::tail() const {
    std::string out;
    if (trailingWait() > 0) out = (lines_.empty() ? "\n  " : ",\n  ") + OneLine({{"wait_frames", trailingWait()}});
    return out + "\n ]}\n";
}

std::string SessionRecorder::text() const {
    std::string out = header();
    for (size_t i = 0; i < lines_.size(); ++i) out += (i ? ",\n  " : "\n  ") + lines_[i];
    return out + tail();
}

bool SessionRecorder::writeTo(const std::filesystem::path& file, std::string& error) {
    std::string ignored;
    close(ignored);
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = file.string() + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    file_ = file;
    const std::string start = header();
    writtenLines_ = 0;
    lineEnd_ = 0;
    if (!WriteAll(fd_, start, 0)) {
        error = file.string() + ": cannot be written (" + std::strerror(errno) + ")";
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    lineEnd_ = start.size();
    return flush(error);
}

bool SessionRecorder::flush(std::string& error) {
    if (fd_ < 0) return true;
    std::string lines;
    for (size_t i = writtenLines_; i < lines_.size(); ++i) lines += (i ? ",\n  " : "\n  ") + lines_[i];
    const std::string end = tail();
    // The new lines over the old tail, then the tail, then nothing: the file is a whole
    // scenario whenever a write has returned.
    const bool ok = WriteAll(fd_, lines, lineEnd_) && WriteAll(fd_, end, lineEnd_ + lines.size()) &&
                    ftruncate(fd_, static_cast<off_t>(lineEnd_ + lines.size() + end.size())) == 0;
    if (!ok) {
        error = file_.string() + ": cannot be written (" + std::strerror(errno) + ")";
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    lineEnd_ += lines.size();
    writtenLines_ = lines_.size();
    return true;
}

bool SessionRecorder::close(std::string& error) {
    if (fd_ < 0) return true;
    const bool ok = flush(error);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return ok;
}
