/*
 * Looks a picture up by two hashes and its length, and decodes the bytes into a new texture only
 * when no live one is found.
 */
#include "engine/render/TextureCache.h"

#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <functional>

namespace engine {

namespace {

uint64_t Fnv64(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

std::shared_ptr<Texture> TextureCache::picture(std::string_view bytes, std::string& error) {
    const Key key{Fnv64(bytes), std::hash<std::string_view>{}(bytes), bytes.size()};
    // A new key gets an empty slot; a failed decode leaves it empty, so the next call tries again.
    std::weak_ptr<Texture>& slot = textures_[key];
    if (auto t = slot.lock()) return t;
    std::optional<Image> image = DecodeImage(bytes, error);
    if (!image) return nullptr;
    auto t = std::make_shared<Texture>(image->width(), image->height(), TextureFormat::RGBA32, true);
    std::copy_n(image->pixels(), image->byteSize(), t->bytes().begin());
    slot = t;
    ++decoded_;
    return t;
}

}  // namespace engine
