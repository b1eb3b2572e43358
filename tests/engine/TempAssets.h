#pragma once
// A fresh assets folder under the system's temporary folder, removed with its content
// at the end; for engines in tests and benchmarks (Engine(assets.dir())).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace coretest {

class TempAssets {
public:
    TempAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "coretest-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    ~TempAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TempAssets(const TempAssets&) = delete;
    const std::filesystem::path& dir() const { return dir_; }
    // Writes `text` as <dir>/<relative>, making the folders on the way.
    void write(const std::string& relative, const std::string& text) const {
        const auto path = dir_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    std::filesystem::path dir_;
};

}  // namespace coretest
