#include "engine/render/TextureCache.h"

#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <functional>

namespace engine {

namespace {

uint64_t Fnv64(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// PNG or JPEG bytes into a texture (rows from the bottom), refusing pictures larger
// than a side of 4096 before decoding them.
std::shared_ptr<Texture> Decode(std::string_view bytes, std::string& error) {
    constexpr int kMaxSide = 4096;
    int w = 0, h = 0, n = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(std::min<size_t>(bytes.size(), 1u << 30));
    if (!stbi_info_from_memory(data, size, &w, &h, &n)) {
        error = std::string("not a PNG or JPEG picture (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = "a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most 4096 a side";
        return nullptr;
    }
    stbi_uc* px = stbi_load_from_memory(data, size, &w, &h, &n, 4);
    if (!px) {
        error = std::string("a picture that does not decode (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h, TextureFormat::RGBA32, true);
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(px + static_cast<size_t>(h - 1 - y) * row, row, t->bytes().begin() + static_cast<std::ptrdiff_t>(y * row));
    stbi_image_free(px);
    return t;
}

}  // namespace

std::shared_ptr<Texture> TextureCache::picture(std::string_view bytes, bool colour, std::string& error) {
    const Key key{Fnv64(bytes), std::hash<std::string_view>{}(bytes), bytes.size(), colour};
    std::weak_ptr<Texture>& slot = textures_[key];
    if (auto t = slot.lock()) return t;
    auto t = Decode(bytes, error);
    if (!t) return nullptr;
    t->srgb = colour;
    slot = t;
    ++decoded_;
    return t;
}

}  // namespace engine
