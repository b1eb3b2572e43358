#pragma once
// GL textures of the run-time textures (uploaded again when their version changes)
// and of image files under assets/ (PNG or JPEG, read once). Textures with mipmaps
// (model textures, the maps of 3D materials) are sampled trilinearly and repeat past
// their edges; the UI's pictures are bilinear and clamped.
#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Log;
class Texture;

class GpuTextures {
public:
    GpuTextures(Log& log, std::filesystem::path assetsDir) : log_(log), assetsDir_(std::move(assetsDir)) {}
    ~GpuTextures();
    GpuTextures(const GpuTextures&) = delete;
    GpuTextures& operator=(const GpuTextures&) = delete;

    // What an image file is used for: a picture of the UI (bilinear, clamped), or a
    // map of a 3D surface (mipmaps, trilinear and anisotropic, repeated).
    enum class Use { Picture, Surface };

    GLuint of(const std::shared_ptr<Texture>& texture);
    // 0 for a missing or unreadable file (an unreadable one logged once per path).
    // `size`, when given, gets the image's width and height in pixels (0 when none).
    GLuint ofFile(const std::string& path, glm::ivec2* size = nullptr, Use use = Use::Picture);
    // The image of a sprite name (see SpriteFile.h); 0 for a missing one, logged once
    // per name, as the picture then shows only its colour.
    GLuint ofSprite(const std::string& name, glm::ivec2* size = nullptr);
    // Lets go the textures whose run-time texture is gone.
    void prune();

    // The anisotropy of textures with mipmaps uploaded from now on (1: none); the
    // context's limit caps it.
    float anisotropy = 4;

private:
    struct Uploaded {
        std::weak_ptr<Texture> source;
        GLuint id = 0;
        uint64_t version = 0;
    };
    Log& log_;
    std::filesystem::path assetsDir_;
    std::map<const Texture*, Uploaded> runtime_;
    struct File {
        GLuint id = 0;
        glm::ivec2 size{0};
    };
    std::map<std::pair<std::string, Use>, File> files_;
    std::map<std::string, std::string> sprites_;  // name -> file ("" when missing)
};

}  // namespace engine
