/*
 * Uploads textures to GL on demand and caches the ids in maps: run-time textures by address and
 * version, image files by path and use, with sprite names resolved to paths first. Lookups hand
 * back an id that this object still owns, or 0 when there is nothing to draw. The destructor
 * deletes the ids, so the GL context must still be current then.
 */
#include "engine/gl/GpuTextures.h"

#include "engine/core/Log.h"
#include "engine/gl/GlProgram.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFile.h"
#include "engine/render/Texture.h"

#include <optional>

namespace engine {

GpuTextures::~GpuTextures() {
    for (auto& [p, u] : runtime_) glDeleteTextures(1, &u.id);
    for (auto& [p, f] : files_)
        if (f.id) glDeleteTextures(1, &f.id);
}

GLuint GpuTextures::of(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->width() == 0 || texture->height() == 0) return 0;
    Uploaded& u = runtime_[texture.get()];
    // A fresh entry takes this branch too, as its empty weak pointer locks to null.
    if (u.source.lock() != texture) {
        // A new texture at the address of one that is gone.
        if (u.id) glDeleteTextures(1, &u.id);
        u = {texture, 0, 0};
    }
    if (u.version != texture->version()) {
        // The id can change with each new version, so callers should ask again each frame rather
        // than keep it.
        if (u.id) glDeleteTextures(1, &u.id);
        const bool mip = texture->mipmaps();
        u.id = MakeTexture(texture->width(), texture->height(), texture->channels(), texture->bytes().data(),
                           {.mipmaps = mip, .anisotropy = anisotropy, .repeat = mip});
        u.version = texture->version();
    }
    return u.id;
}

GLuint GpuTextures::ofFile(const std::string& path, glm::ivec2* size, Use use) {
    if (size) *size = {0, 0};
    if (path.empty()) return 0;
    // The entry goes in before the checks below, so a failure stays cached as id 0 and the file is
    // not tried again. One file used both ways is uploaded twice.
    auto [it, fresh] = files_.try_emplace({path, use});
    if (size) *size = it->second.size;
    if (!fresh) return it->second.id;
    const std::filesystem::path rel(path);
    // Joining an absolute path would replace assetsDir_ altogether.
    for (const auto& part : rel)
        if (part == ".." || rel.is_absolute()) return 0;
    const auto full = assetsDir_ / rel;
    std::error_code ec;
    if (!std::filesystem::exists(full, ec)) return 0;  // a picture without an image draws its colour
    std::string error;
    const std::optional<Image> image = ReadImageFile(full, error);
    if (!image) {
        log_.errorf("render: {}: {}", path, error);
        return 0;
    }
    const bool surface = use == Use::Surface;
    it->second = {MakeTexture(image->width(), image->height(), 4, image->pixels(),
                              {.mipmaps = surface, .anisotropy = anisotropy, .repeat = surface}),
                  {image->width(), image->height()}};
    if (size) *size = it->second.size;
    return it->second.id;
}

GLuint GpuTextures::ofSprite(const std::string& name, glm::ivec2* size) {
    // Failed searches are kept as well, so the assets are searched once per name.
    auto [it, fresh] = sprites_.try_emplace(name);
    if (fresh) {
        it->second = FindSpriteFile(assetsDir_, name).value_or("");
        if (it->second.empty())
            log_.errorf("render: sprite \"{}\" not found among the assets; its picture shows only its colour", name);
    }
    return ofFile(it->second, size);
}

void GpuTextures::prune() {
    // Only run-time textures are let go here; those of files stay until destruction.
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
