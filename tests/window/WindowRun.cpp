/*
 * Runs child processes and shell commands for the window tests and reads back the trace the game
 * writes. A child's pid is kept until the child is reaped, and it decides whether waiting or
 * stopping still has anything to do. The virtual display is itself such a child, which reports its
 * display number through a pipe. Callers poll the trace by passing a condition that rereads the
 * file until it holds or the time runs out.
 */
#include "tests/window/WindowRun.h"

#include "engine/json/JsonParse.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace windowtest {

using Clock = std::chrono::steady_clock;

// The list must hold at least the program, which is looked up along PATH when it has no slash.
Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The extra variables replace those of the same name (a process reads the first).
    auto named = [&](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('='));
        for (const auto& x : extraEnv)
            if (std::string_view(x).substr(0, x.find('=')) == name) return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!named(*e)) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    // Pointers are taken only once env has stopped growing, since a reallocation would leave them
    // dangling.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
}

int Child::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    // A reaped pid can be given to another process, so it is forgotten here and a later stop()
    // signals nobody.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Child::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Fifty tries 100 ms apart give the child about 5 seconds to end by itself.
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

VirtualDisplay::VirtualDisplay() {
    // Xvfb writes the display's number to the descriptor once it is ready.
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                                               "0", "800x1400x24", "-nolisten", "tcp"});
    // With the parent's write end closed, a server that ends before writing its number gives end
    // of file below instead of a read that blocks forever.
    close(fds[1]);
    char number[16] = {0};
    const ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n > 0) display_ = ":" + std::string(number, strcspn(number, "\n"));
}

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

bool Until(const std::function<bool()>& done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A last check catches a condition that came true during the final sleep.
    return done();
}

std::vector<engine::Json> Trace(const std::filesystem::path& file) {
    std::vector<engine::Json> out;
    std::ifstream in(file);
    std::string line, error;
    while (std::getline(in, line)) {
        engine::Json j = engine::ParseJson(line, error);
        // A line still being written does not parse and is left out; the next call reads the file
        // from its start again.
        if (error.empty()) out.push_back(std::move(j));
    }
    return out;
}

bool ScreenCreated(const std::vector<engine::Json>& trace, const std::string& name) {
    for (const engine::Json& e : trace)
        if (e.value("kind", "") == "screen" && e.value("name", "") == name && e.value("op", "") == "create") return true;
    return false;
}

}  // namespace windowtest
