#pragma once
// A value written in a scene file that is read by name later: a template path
// ("UI/StartUI") or an asset name (a sprite, a sound).
#include <string>

namespace engine {

struct AssetRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const AssetRef&) const = default;
};

}  // namespace engine
