// The soak: headless sessions back to back in one process for a stretch of game time
// (an hour by default), each one round of tests/soak/round.json (start-up, menus,
// the weapon repository, the sandbox, a motorbike run with the bot, a match),
// measuring at every return to the start-up scene the process's resident memory and
// the objects and components alive in every loaded scene.
//
//   soak [--minutes M] [--round FILE] [--bound-mb B]
//
// Prints one line per return and a summary. Exit status 1 when the objects alive at
// a return differ from those at the first one (something of an earlier scene was
// left behind) or the memory grew by more than B MB (default 4) after the first
// round; 2 when a round could not be played.
#include "game/GameRunner.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

struct Sample {
    double time = 0;
    double residentMb = 0;
    double heapMb = 0;  // what the program holds of the heap, whatever the heap keeps from the system
    size_t objects = 0;
    size_t components = 0;
    std::set<std::string> paths;  // scene/path of every object alive
    bool sameAsFirst = true;
};

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double HeapInUseMb() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

Sample Measure(engine::Engine& e, double time) {
    Sample s;
    s.time = time;
    s.residentMb = ResidentMb();
    s.heapMb = HeapInUseMb();
    for (engine::Scene* scene : e.loadedScenes())
        scene->forEach([&](engine::SceneObject* o) {
            ++s.objects;
            s.components += o->componentCount();
            s.paths.insert(scene->name() + ":" + o->path());
        });
    return s;
}

// The round's steps repeated enough times to fill `seconds` (the run stops there).
std::string RepeatedScenario(const std::filesystem::path& round, double seconds) {
    std::ifstream in(round);
    engine::Json doc = engine::Json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("steps")) return {};
    engine::Json steps = engine::Json::array();
    const size_t rounds = static_cast<size_t>(seconds / 30) + 2;  // a round lasts well over 30 s
    for (size_t r = 0; r < rounds; ++r)
        for (const engine::Json& step : doc["steps"]) steps.push_back(step);
    doc["steps"] = std::move(steps);
    const std::filesystem::path out = std::filesystem::temp_directory_path() / ("battlefall-soak-" + std::to_string(getpid()) + ".json");
    std::ofstream(out) << doc.dump();
    return out.string();
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 60;
    double boundMb = 4;
    std::filesystem::path round = SOAK_ROUND_FILE;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--minutes") minutes = std::atof(argv[i + 1]);
        else if (opt == "--round") round = argv[i + 1];
        else if (opt == "--bound-mb") boundMb = std::atof(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: soak [--minutes M] [--round FILE] [--bound-mb B]\n");
            return 2;
        }
    }
    const std::string scenario = RepeatedScenario(round, minutes * 60);
    if (scenario.empty()) {
        std::fprintf(stderr, "soak: %s is not a scenario with steps\n", round.c_str());
        return 2;
    }

    std::vector<Sample> samples;
    GameRunner* runner = nullptr;
    RunOptions options;
    options.scenario = scenario;
    options.seconds = minutes * 60;
    options.onEvent = [&](const engine::Json& event) {
        if (event.value("kind", "") != "dump" || event.value("label", "") != "soak" || !runner) return;
        Sample s = Measure(*runner->engine(), event.value("time", 0.0));
        if (!samples.empty()) {
            // Only the first return's objects are kept, so that the soak itself stays flat.
            s.sameAsFirst = s.paths == samples.front().paths;
            for (const std::string& p : s.paths)
                if (!samples.front().paths.count(p))
                    std::fprintf(stderr, "return %zu: left behind: %s\n", samples.size() + 1, p.c_str());
            for (const std::string& p : samples.front().paths)
                if (!s.paths.count(p)) std::fprintf(stderr, "return %zu: missing: %s\n", samples.size() + 1, p.c_str());
            s.paths.clear();
        }
        samples.push_back(std::move(s));
    };
    GameRunner run(options);
    runner = &run;
    const GameRunner::Result result = run.run();
    std::filesystem::remove(scenario);

    std::printf("%6s %10s %12s %8s %8s %11s\n", "return", "game s", "resident MB", "heap MB", "objects", "components");
    for (size_t i = 0; i < samples.size(); ++i)
        std::printf("%6zu %10.1f %12.1f %8.1f %8zu %11zu\n", i + 1, samples[i].time, samples[i].residentMb, samples[i].heapMb,
                    samples[i].objects, samples[i].components);
    if (result.status != kExitDone) {
        std::fprintf(stderr, "soak: the run stopped: %s\n", result.message.c_str());
        return 2;
    }
    if (samples.size() < 3) {
        std::fprintf(stderr, "soak: fewer than three returns to the start-up scene\n");
        return 2;
    }
    bool sound = true;
    for (size_t i = 1; i < samples.size(); ++i) sound = sound && samples[i].sameAsFirst;
    // Memory is taken from the third return on: the heap keeps the peak that the first
    // two rounds reach (one step of about 4 MB, the same at every later return), and a
    // leak shows as growth from there on.
    const size_t base = 2;
    double highest = 0;
    for (size_t i = base; i < samples.size(); ++i) highest = std::max(highest, samples[i].residentMb);
    const double growth = highest - samples[base].residentMb;
    std::printf("returns %zu over %.0f s of game time; resident memory after the first two rounds %.1f to %.1f MB "
                "(growth %.1f MB, bound %.0f MB); objects at every return %s\n",
                samples.size(), samples.back().time, samples[base].residentMb, highest, growth, boundMb,
                sound ? "the same as at the first" : "DIFFERENT");
    return sound && growth <= boundMb ? 0 : 1;
}
