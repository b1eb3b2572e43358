// The process that the durability check kills: opens the preferences store in the
// folder given and sets keys in a loop, forever. After each set has returned it
// writes "<key> <value>\n" to stdout with one write(2), unbuffered, so that every
// line the checker reads is a set the store acknowledged. Values only grow, and the
// loop starts one above the stored "Coins", so a later value never hides a lost one.
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

void Acknowledge(const std::string& key, long long value) {
    const std::string line = key + " " + std::to_string(value) + "\n";
    // A short write to a pipe of this size does not happen; a failed one ends the run.
    if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: durability_writer DIR\n");
        return 2;
    }
    engine::Log log;
    engine::Preferences prefs(argv[1], &log);
    for (long long i = prefs.getInt("Coins") + 1;; ++i) {
        prefs.setInt("Coins", static_cast<int>(i));
        Acknowledge("Coins", i);
        prefs.setString("nextPowerUp", std::to_string(i));
        Acknowledge("nextPowerUp", i);
        prefs.setFloat("MusicVolume", static_cast<float>(i));
        Acknowledge("MusicVolume", i);
        const std::string spread = "Level" + std::to_string(i % 40);
        prefs.setInt(spread, static_cast<int>(i));
        Acknowledge(spread, i);
    }
}
