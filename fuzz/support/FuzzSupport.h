#pragma once
// What the fuzz targets share: the input as text, and a quiet engine with every game
// class registered on the project's assets.
#include "engine/core/Engine.h"
#include "engine/core/NativeActivity.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fuzzing {

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// An engine whose log keeps no lines and writes nothing (a long fuzz run must not
// grow), with the game's classes and the build list of assets/build.json.
std::unique_ptr<engine::Engine> QuietEngine(std::filesystem::path assets = BATTLEFALL_ASSETS_DIR);

// A fresh empty folder under the temporary folder, removed with its content at exit.
const std::string& ScratchDir();

// An assets folder in the scratch folder that shows every entry of the project's
// assets (linked, never written) plus a folder "fuzz/" of its own for inputs. An
// engine made on it (QuietEngine(FuzzAssets())) loads inputs written there as scenes.
const std::filesystem::path& FuzzAssets();
// Writes `text` as FuzzAssets()/fuzz/<name> and returns its path under the assets.
std::string WriteFuzzAsset(const std::string& name, const std::string& text);

}  // namespace fuzzing

namespace fuzzing {

// A stand-in for the phone's activity: "getInfo" answers `info`; every other method
// returns nothing.
class FakeActivity : public engine::NativeActivity {
public:
    std::string info;
    std::optional<std::string> call(const std::string& method, const std::vector<engine::NativeValue>&) override {
        if (method == "getInfo") return info;
        return std::string();
    }
};

// An engine running the start-up scene on a FakeActivity whose platform information
// names `channel`, so that the boot object, the bridge and the five channel
// components exist.
struct StartupEngine {
    explicit StartupEngine(int channel);
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<FakeActivity> activity;
};

}  // namespace fuzzing
