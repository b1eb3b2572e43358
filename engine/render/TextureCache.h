#pragma once
// Textures decoded from the pictures inside model files, shared by every model: the
// same picture bytes (a texture atlas two models embed, a model loaded twice) are
// decoded once and give one texture, which the renderer uploads once. A texture stays
// in the cache while something holds it.
#include "engine/core/Service.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

namespace engine {

class Engine;
class Texture;

class TextureCache : public Service {
public:
    explicit TextureCache(Engine&) {}

    // The texture of a PNG or JPEG file's bytes, with mipmaps. nullptr with the reason
    // in `error` when the bytes do not decode or the picture is too large.
    std::shared_ptr<Texture> picture(std::string_view bytes, std::string& error);

    // How many pictures have been decoded (a picture found in the cache is not counted).
    size_t decoded() const { return decoded_; }

private:
    // Two independent hashes and the size: a collision of all three is not a risk.
    using Key = std::tuple<uint64_t, size_t, size_t>;
    std::map<Key, std::weak_ptr<Texture>> textures_;
    size_t decoded_ = 0;
};

}  // namespace engine
