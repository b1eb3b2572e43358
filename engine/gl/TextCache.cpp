/*
 * Draws a text to a texture on its first request and hands the same texture back for the same
 * text, size and wrap width. get stamps an entry with the frame counter that endFrame advances,
 * and endFrame deletes the entries left too long without a request. The pointer get returns lies
 * inside the map, so it must not be kept past endFrame.
 */
#include "engine/gl/TextCache.h"

#include "engine/core/Log.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// An entry last used at frame 10 is still there when the counter reaches 130 and goes at 131.
constexpr uint64_t kKeepFrames = 120;
}

TextCache::TextCache(Log& log, std::string fontFile) : log_(log), fontFile_(std::move(fontFile)) {
    ready_ = TTF_WasInit() || TTF_Init() == 0;
    if (!ready_) log_.errorf("text: SDL2_ttf does not start: {}", TTF_GetError());
}

TextCache::~TextCache() {
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.texture);
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* TextCache::font(int pixels) {
    // A size that fails to open stays in the map as null, so the file is not tried again for it.
    auto [it, fresh] = fonts_.try_emplace(pixels, nullptr);
    if (fresh && ready_) {
        it->second = TTF_OpenFont(fontFile_.c_str(), pixels);
        if (!it->second && !reported_) {
            reported_ = true;
            log_.errorf("text: cannot open the font {}: {}; texts are not drawn", fontFile_, TTF_GetError());
        }
    }
    return it->second;
}

const TextCache::Entry* TextCache::get(const std::string& text, int pixels, int wrapWidth) {
    if (text.empty() || pixels <= 0) return nullptr;
    // Capped before the key is built, so sizes 600 and 700 share the entry for 512.
    pixels = std::min(pixels, 512);
    // The separators keep "a1" at size 2 apart from "a" at size 12.
    const std::string key = text + '\x1f' + std::to_string(pixels) + '\x1f' + std::to_string(wrapWidth);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* f = font(pixels);
    if (!f) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrapWidth))
                                   : TTF_RenderUTF8_Blended(f, text.c_str(), white);
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    // Rows from the bottom up, as every texture of the renderer.
    std::vector<unsigned char> bytes(static_cast<size_t>(rgba->w) * rgba->h * 4);
    // Copied row by row because a surface's pitch may exceed its width times 4. With 20 rows, row
    // 0 lands in row 19.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, &bytes[static_cast<size_t>(rgba->h - 1 - y) * rgba->w * 4]);
    }
    Entry e;
    e.width = rgba->w;
    e.height = rgba->h;
    e.lastUsed = frame_;
    SDL_FreeSurface(rgba);
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return &entries_.emplace(key, e).first->second;
}

void TextCache::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
