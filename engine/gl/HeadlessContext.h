#pragma once
// An OpenGL context without any display: Mesa's surfaceless EGL platform, drawing
// only into framebuffer objects. Used for pictures of headless runs and benchmarks.
#include <string>

namespace engine {

class HeadlessContext {
public:
    HeadlessContext() = default;
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    // Makes a 3.3 core (or later) context current on this thread; false with the
    // reason in `error` when the platform offers none.
    bool open(std::string& error);
    bool isOpen() const { return context_ != nullptr; }

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine
