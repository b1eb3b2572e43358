#pragma once
// Files the game-level tests share: the folder of scenario files (with their own
// assets), and scratch scenario files written for one test process.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace gametest {

inline const std::filesystem::path kScenarios = std::filesystem::path(BATTLEFALL_SOURCE_DIR) / "tests/scenarios";

// Writes `text` to `name` in this process's scratch folder (removed at exit).
inline std::filesystem::path WriteScenario(const std::string& name, const std::string& text) {
    static const struct Scratch {
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("battlefall-game-test-" + std::to_string(getpid()));
        ~Scratch() { std::filesystem::remove_all(dir); }
    } scratch;
    std::filesystem::create_directories(scratch.dir);
    std::ofstream(scratch.dir / name) << text;
    return scratch.dir / name;
}

}  // namespace gametest
