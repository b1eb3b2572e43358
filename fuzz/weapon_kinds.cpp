// The weapon kinds file and the shooters' own reading of the weapon catalog, each
// read by a fresh table. The first byte picks the file the rest is written as: even,
// weapons/kinds.json, read as a shooter asks for a kind; odd, weapons/catalog.json
// beside the project's kinds, read as a shooter asks for catalog weapons.
#include "fuzz/support/FuzzSupport.h"

#include "framework/WeaponKinds.h"

#include <filesystem>
#include <fstream>

namespace {

// An engine on an assets folder of its own holding only weapons/, for one of the files.
struct WeaponAssets {
    explicit WeaponAssets(const char* name) : dir(std::filesystem::path(fuzzing::ScratchDir()) / name) {
        std::filesystem::create_directories(dir / "weapons");
        engine = fuzzing::QuietEngine(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WeaponAssets kindsOnly("weapon-kinds");
    static WeaponAssets withCatalog = [] {
        WeaponAssets made("weapon-catalog");
        std::filesystem::copy_file(std::filesystem::path(BATTLEFALL_ASSETS_DIR) / WeaponKinds::kKindsFile,
                                   made.dir / WeaponKinds::kKindsFile);
        return made;
    }();
    if (size == 0) return 0;
    const bool catalog = data[0] & 1;
    WeaponAssets& assets = catalog ? withCatalog : kindsOnly;
    std::ofstream(assets.dir / (catalog ? WeaponKinds::kCatalogFile : WeaponKinds::kKindsFile),
                  std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    WeaponKinds kinds(*assets.engine);
    if (!catalog) {
        (void)kinds.kind("Assault_Rifle");
        return 0;
    }
    for (int id = 0; id <= 16; ++id) (void)kinds.catalogWeapon(id);
    return 0;
}
