// The game's own data: every sprite that a scene or template names is an image
// among the assets (a missing one shows only its colour in the game).
#include "engine/json/Json.h"
#include "engine/render/SpriteFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

void CollectSprites(const engine::Json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if (key == "sprite" && value.is_string()) out.insert(value.get<std::string>());
            else CollectSprites(value, out);
        }
    } else if (j.is_array()) {
        for (const engine::Json& v : j) CollectSprites(v, out);
    }
}

TEST(AssetSprites, EverySpriteNamedInTheAssetsIsThere) {
    const std::filesystem::path assets = BATTLEFALL_ASSETS_DIR;
    int files = 0;
    std::set<std::string> named;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const engine::Json j = engine::Json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << entry.path();
        CollectSprites(j, named);
        ++files;
    }
    EXPECT_GT(files, 10);
    EXPECT_FALSE(named.empty());
    for (const std::string& name : named)
        EXPECT_TRUE(engine::FindSpriteFile(assets, name)) << "\"" << name << "\" is named but not among the assets";
}

}  // namespace
