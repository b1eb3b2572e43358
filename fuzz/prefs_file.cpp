// The preferences store opening a damaged file: the input is the whole
// "prefs.sqlite"; the store is opened on it, read, written, closed and opened again,
// and the second opening must read back what was written.
#include "fuzz/support/FuzzSupport.h"

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path dir = std::filesystem::path(fuzzing::ScratchDir()) / "prefs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "prefs.sqlite", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    engine::Log log;
    log.setStderr(false);
    {
        engine::Preferences prefs(dir, &log);
        (void)prefs.getInt("Coins");
        (void)prefs.getString("nextPowerUp");
        (void)prefs.getFloat("MusicVolume");
        (void)prefs.hasKey("IsAgree");
        prefs.setInt("Coins", 30);
        prefs.setString("nextPowerUp", "1767000300");
    }
    engine::Preferences again(dir, &log);
    // A store that fell back to memory for the first run has nothing on disk.
    if (std::filesystem::exists(dir / "prefs.sqlite") && again.getInt("Coins") != 30 &&
        log.count(engine::LogLevel::Error) == 0)
        std::abort();  // a write was acknowledged and lost without a word
    return 0;
}
