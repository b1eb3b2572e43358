// The whole game process: start-up, a headless run of 10,000 frames of an empty scene
// at the fixed frame clock on the default device, and exit. Target: at most 0.2 s.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The game executable of this build tree: <build>/game/game beside <build>/bench/.
fs::path GameExecutable() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "game" / "game"; }

// An assets folder whose build index 0 is an empty scene, and the scenario.
fs::path WriteEmptyGame() {
    const fs::path dir = fs::temp_directory_path() / ("battlefall-run-bench-" + std::to_string(getpid()));
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "build.json") << R"({"scenes": ["scenes/empty.json"]})";
    std::ofstream(dir / "scenes/empty.json") << R"({"objects": []})";
    std::ofstream(dir / "frames.json") << R"({"steps": [{"wait_frames": 10000}]})";
    return dir;
}

void BM_GameProcess10000EmptyFrames(benchmark::State& state) {
    const fs::path dir = WriteEmptyGame();
    const std::string exe = GameExecutable().string();
    const std::vector<std::string> args{exe,
                                        "--assets",
                                        dir.string(),
                                        "--scenario",
                                        (dir / "frames.json").string(),
                                        "--device",
                                        std::string(BATTLEFALL_ASSETS_DIR) + "/devices/vivo.json",
                                        "--trace",
                                        "/dev/null"};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError(("cannot start " + exe).c_str());
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not run to the end of its scenario");
            break;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_GameProcess10000EmptyFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
