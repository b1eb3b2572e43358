// The preferences store: a durable set (one committed transaction, as the game does
// when coins change) and a read. Targets: a set takes at most 1 ms (median); a get,
// served from the store's copy in memory, at most 100 ns.
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A store in a folder of its own, removed afterwards.
class ScratchStore {
public:
    ScratchStore()
        : dir_(fs::temp_directory_path() / ("prefs-bench-" + std::to_string(getpid()))),
          prefs_(std::make_unique<engine::Preferences>(dir_, &log_)) {}
    ~ScratchStore() {
        prefs_.reset();
        fs::remove_all(dir_);
    }
    engine::Preferences& prefs() { return *prefs_; }
    const engine::Log& log() const { return log_; }

private:
    fs::path dir_;
    engine::Log log_;
    std::unique_ptr<engine::Preferences> prefs_;
};

void BM_PrefsSetIntDurable(benchmark::State& state) {
    ScratchStore store;
    int coins = 0;
    for (auto _ : state) store.prefs().setInt("Coins", ++coins);
    if (store.log().count(engine::LogLevel::Error) != 0) state.SkipWithError("a set failed");
}
BENCHMARK(BM_PrefsSetIntDurable)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PrefsGetInt(benchmark::State& state) {
    ScratchStore store;
    for (int i = 0; i < 40; ++i) store.prefs().setInt("Key" + std::to_string(i), i);
    store.prefs().setInt("Coins", 830);
    for (auto _ : state) benchmark::DoNotOptimize(store.prefs().getInt("Coins"));
}
BENCHMARK(BM_PrefsGetInt)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
