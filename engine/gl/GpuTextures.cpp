#include "engine/gl/GpuTextures.h"

#include "engine/core/Log.h"
#include "engine/gl/GlProgram.h"
#include "engine/render/SpriteFile.h"
#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <vector>

namespace engine {

GpuTextures::~GpuTextures() {
    for (auto& [p, u] : runtime_) glDeleteTextures(1, &u.id);
    for (auto& [p, f] : files_)
        if (f.id) glDeleteTextures(1, &f.id);
}

GLuint GpuTextures::of(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->width() == 0 || texture->height() == 0) return 0;
    Uploaded& u = runtime_[texture.get()];
    if (u.source.lock() != texture) {
        // A new texture at the address of one that is gone.
        if (u.id) glDeleteTextures(1, &u.id);
        u = {texture, 0, 0};
    }
    if (u.version != texture->version()) {
        if (u.id) glDeleteTextures(1, &u.id);
        u.id = MakeTexture(texture->width(), texture->height(), texture->channels(), texture->bytes().data(), true);
        u.version = texture->version();
    }
    return u.id;
}

GLuint GpuTextures::ofFile(const std::string& path, glm::ivec2* size) {
    if (size) *size = {0, 0};
    if (path.empty()) return 0;
    auto [it, fresh] = files_.try_emplace(path);
    if (size) *size = it->second.size;
    if (!fresh) return it->second.id;
    const std::filesystem::path rel(path);
    for (const auto& part : rel)
        if (part == ".." || rel.is_absolute()) return 0;
    const auto full = assetsDir_ / rel;
    if (!std::filesystem::is_regular_file(full)) return 0;  // a picture without an image draws its colour
    int w = 0, h = 0, n = 0;
    unsigned char* bytes = stbi_load(full.string().c_str(), &w, &h, &n, 4);
    if (!bytes) {
        log_.errorf("render: {}: not a readable image ({})", path, stbi_failure_reason());
        return 0;
    }
    // Textures hold their rows bottom-up. The rows are turned here rather than by
    // stb's flip setting, which is global and would turn every later image the
    // process reads.
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> upright(row * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(bytes + static_cast<size_t>(h - 1 - y) * row, row, upright.begin() + static_cast<std::ptrdiff_t>(y * row));
    stbi_image_free(bytes);
    it->second = {MakeTexture(w, h, 4, upright.data(), true), {w, h}};
    if (size) *size = it->second.size;
    return it->second.id;
}

GLuint GpuTextures::ofSprite(const std::string& name, glm::ivec2* size) {
    auto [it, fresh] = sprites_.try_emplace(name);
    if (fresh) {
        it->second = FindSpriteFile(assetsDir_, name).value_or("");
        if (it->second.empty())
            log_.errorf("render: sprite \"{}\" not found among the assets; its picture shows only its colour", name);
    }
    return ofFile(it->second, size);
}

void GpuTextures::prune() {
    for (auto it = runtime_.begin(); it != runtime_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = runtime_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
