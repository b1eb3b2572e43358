// Draws the weapon repository's card pictures (see game/WeaponPictures.h).
//
//   weapon_pictures [ASSETS_DIR [OUT_DIR]]    (default: the source tree's assets/, both)
#include "game/WeaponPictures.h"

#include <cstdio>

int main(int argc, char** argv) {
    const std::filesystem::path assets = argc > 1 ? argv[1] : BATTLEFALL_ASSETS_DIR;
    const std::filesystem::path out = argc > 2 ? argv[2] : assets;
    const WeaponPicturesResult r = MakeWeaponPictures(assets, out);
    for (const auto& file : r.written) std::printf("%s\n", file.string().c_str());
    std::fputs(r.problems.c_str(), stderr);
    return r.problems.empty() ? 0 : 1;
}
