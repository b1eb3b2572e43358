#pragma once
// Where a sprite named in a scene lives: "Sprites/Weapons/ChiSun" is the image file of
// that path under the assets, as written or with ".png" added.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The file's path relative to `assetsDir`, or nothing when neither file is there or
// the name leads outside the assets (an absolute path, a "..").
std::optional<std::string> FindSpriteFile(const std::filesystem::path& assetsDir, const std::string& name);

}  // namespace engine
