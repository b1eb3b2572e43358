/*
 * Tries the name as written before the one with ".png", so a file "a" wins over "a.png"; the
 * result stays relative to the assets directory.
 */
#include "engine/render/SpriteFile.h"

namespace engine {

std::optional<std::string> FindSpriteFile(const std::filesystem::path& assetsDir, const std::string& name) {
    const std::filesystem::path rel(name);
    if (name.empty() || rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    for (std::string candidate : {name, name + ".png"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(assetsDir / candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace engine
