/*
 * Gives the fuzz targets engines that run without touching the player's data or the real assets
 * folder. Everything written goes under one scratch folder per process, made on first use and
 * removed at normal exit: preferences, generated assets and whatever a target adds. QuietEngine
 * builds the basic engine, and StartupEngine adds a fake activity and runs the start-up scene on
 * it.
 */
#include "fuzz/support/FuzzSupport.h"

#include "game/GameClasses.h"

#include "engine/prefs/Preferences.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzzing {

std::unique_ptr<engine::Engine> QuietEngine(std::filesystem::path assets) {
    auto e = std::make_unique<engine::Engine>(std::move(assets));
    e->log().setStderr(false);
    e->log().keepLines(false);
    RegisterGameClasses(e->classes());
    // Never the player's store: a folder of this run's own for each engine.
    static int made = 0;
    const auto dir = std::filesystem::path(ScratchDir()) / ("engine-prefs-" + std::to_string(++made));
    e->setPrefs(std::make_unique<engine::Preferences>(dir, &e->log()));
    return e;
}

namespace {
struct Scratch {
    Scratch() {
        // Memory-backed when the system has it: the store's syncs then cost nothing.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        // mkdtemp replaces the X's in place with a unique ending, so it needs a writable buffer,
        // and parallel runs get separate folders.
        std::string pattern = (base / "battlefall-fuzz-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        // Linked assets survive, since remove_all deletes a symlink and not what it points to.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string dir;
};
}  // namespace

const std::string& ScratchDir() {
    static Scratch scratch;
    return scratch.dir;
}

const std::filesystem::path& FuzzAssets() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path assets = std::filesystem::path(ScratchDir()) / "assets";
        std::filesystem::create_directories(assets / "fuzz");
        // Links only the top-level entries beside a real "fuzz" folder, so generated files stay in
        // scratch. The assets must have no "fuzz" entry of their own, or creating its link throws.
        for (auto& entry : std::filesystem::directory_iterator(BATTLEFALL_ASSETS_DIR))
            std::filesystem::create_symlink(entry.path(), assets / entry.path().filename());
        return assets;
    }();
    return dir;
}

std::string WriteFuzzAsset(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(FuzzAssets() / "fuzz" / name, std::ios::binary | std::ios::trunc) << text;
    return "fuzz/" + name;
}

StartupEngine::StartupEngine(int channel) : engine(QuietEngine()), activity(std::make_shared<FakeActivity>()) {
    activity->info = R"({"mServertype": "public_server", "mChannel": )" + std::to_string(channel) +
                     R"(, "mCompany": "c", "mQQ": "q"})";
    // Set before the scene loads, so the activity's info is there from the first start-up frame.
    engine->platform().activity = activity;
    engine->setBuildList({"scenes/startup.json", "scenes/menu.json"});
    engine->loadSceneNow(0);
    engine->run(0.5, 20);
}

}  // namespace fuzzing
