/*
 * Turns strings into OpenGL textures and reuses them between frames. A request is looked up by
 * text, size and wrap width; on a miss the text is broken into rows, each row is rendered with
 * SDL2_ttf, and the rows are stacked into one image and uploaded. Each use stamps the entry with
 * the frame counter, which the end-of-frame call advances before it drops stale entries. Creating
 * and deleting entries calls OpenGL, so its context must be current then and at destruction.
 */
#include "engine/gl/TextCache.h"

#include "engine/core/Log.h"
#include "engine/ui/LineBreak.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// An entry last used in frame 10 survives until the counter reaches 131.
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
    // A size that failed to open stays in the map as null, so the file is not tried again for it.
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
    pixels = std::min(pixels, 512);
    // The clamped size goes into the key, so requests for 600 and 512 pixels share one texture.
    const std::string key = text + '\x1f' + std::to_string(pixels) + '\x1f' + std::to_string(wrapWidth);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* f = font(pixels);
    if (!f) return nullptr;
    const std::vector<std::string> rows = lines(text, pixels, wrapWidth);
    // Each line drawn on its own and stacked, left-aligned; a wrapped text is as wide
    // as its box so that its lines start at the box's left edge.
    std::vector<SDL_Surface*> drawn;
    int width = 0;
    const SDL_Color white{255, 255, 255, 255};
    for (const std::string& row : rows) {
        SDL_Surface* s = nullptr;
        // An empty row keeps a null surface in the list, so that the index still gives the later
        // rows their place in the stack.
        if (!row.empty()) {
            if (SDL_Surface* raw = TTF_RenderUTF8_Blended(f, row.c_str(), white)) {
                s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(raw);
            }
        }
        if (s) width = std::max(width, s->w);
        drawn.push_back(s);
    }
    if (rows.size() > 1) width = std::max(width, wrapWidth);
    const int skip = std::max(1, TTF_FontLineSkip(f));
    // With a line skip of 20, a font height of 24 and three rows this is 20 * 2 + 24 = 64.
    const int height = skip * static_cast<int>(rows.size() - 1) + TTF_FontHeight(f);
    if (width <= 0 || height <= 0) {
        for (SDL_Surface* s : drawn) SDL_FreeSurface(s);
        return nullptr;
    }
    // Rows from the bottom up, as every texture of the renderer; where two lines
    // touch, the stronger of their pixels.
    std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < drawn.size(); ++i) {
        SDL_Surface* s = drawn[i];
        if (!s) continue;
        const int top = static_cast<int>(i) * skip;
        for (int y = 0; y < s->h && top + y < height; ++y) {
            const auto* row = static_cast<const unsigned char*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
            // In an image 64 high with a skip of 20, the top of the second row lands in row 64 - 1
            // - 20 = 43.
            unsigned char* to = &bytes[static_cast<size_t>(height - 1 - top - y) * width * 4];
            for (int k = 0; k < std::min(s->w, width) * 4; ++k) to[k] = std::max(to[k], row[k]);
        }
        SDL_FreeSurface(s);
    }
    Entry e;
    e.width = width;
    e.height = height;
    e.lastUsed = frame_;
    glGenTextures(1, &e.texture);
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    // Only level 0 is uploaded, and the default minifying filter would need mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Map nodes do not move on insertion, so the pointer holds until endFrame erases the entry.
    return &entries_.emplace(key, e).first->second;
}

std::vector<std::string> TextCache::lines(const std::string& text, int pixels, int wrapWidth) {
    // The same clamp as in get, so both measure with the same font.
    TTF_Font* f = pixels > 0 ? font(std::min(pixels, 512)) : nullptr;
    if (!f) return {};
    return BreakLines(text, wrapWidth, [f](std::string_view run) {
        int w = 0, h = 0;
        if (run.empty() || TTF_SizeUTF8(f, std::string(run).c_str(), &w, &h) != 0) return 0;
        return w;
    });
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
