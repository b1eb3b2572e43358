#pragma once
// What the window tests drive: child processes (the virtual X server, the game),
// shell tools (xdotool), and the trace the game writes as it plays.
#include "engine/json/Json.h"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace windowtest {

// A child process, ended (SIGTERM, then SIGKILL) when it goes out of scope.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {});
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool started() const { return pid_ > 0; }
    // Waits for the end; the exit status, or -1.
    int wait();
    void stop();

private:
    pid_t pid_ = -1;
};

// A virtual X server on a free display, up once made; display() is empty when it
// did not start.
class VirtualDisplay {
public:
    VirtualDisplay();
    const std::string& display() const { return display_; }

private:
    std::string display_;
    std::unique_ptr<Child> server_;
};

// The standard output of a shell command.
std::string Shell(const std::string& command);
// Polls `done` every 0.1 s for up to `seconds`; its last answer.
bool Until(const std::function<bool()>& done, double seconds);
// The trace events written so far.
std::vector<engine::Json> Trace(const std::filesystem::path& file);
// Whether the trace shows the screen `name` made.
bool ScreenCreated(const std::vector<engine::Json>& trace, const std::string& name);

}  // namespace windowtest
