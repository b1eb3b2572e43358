// Scenarios run, not only read: each input is a scenario played by the game runner on
// the test assets (small scenes) for at most a quarter of a second of frames.
#include "fuzz/support/FuzzSupport.h"

#include "game/GameRunner.h"
#include "game/Scenario.h"

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path file = fs::path(fuzzing::ScratchDir()) / "scenario.json";
    static const fs::path assets = fs::path(BATTLEFALL_ASSETS_DIR).parent_path() / "tests/scenarios/assets";
    const std::string text = fuzzing::Text(data, size);
    std::string error;
    const auto scenario = ParseScenarioText(text, "fuzz.json", error);
    if (!scenario) return 0;
    // Pictures need a GL context, which the fuzzer does not make.
    for (const Step& s : scenario->steps)
        if (s.kind == Step::Kind::Snapshot) return 0;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    RunOptions options;
    options.scenario = file.string();
    options.assetsDir = assets;
    // The command line's options win over the scenario's: no device file, data
    // folder or frame rate of the input's choosing.
    options.device = "none";
    options.dataDir = (fs::path(fuzzing::ScratchDir()) / "data").string();
    options.fps = 60;
    options.seconds = 0.25;
    GameRunner runner(options);
    (void)runner.run();
    return 0;
}
