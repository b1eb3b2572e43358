#pragma once
// Texts drawn to textures with SDL2_ttf, kept while they are drawn and let go a
// while after their last use.
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Log;

class TextCache {
public:
    struct Entry {
        GLuint texture = 0;
        int width = 0, height = 0;  // pixels
        uint64_t lastUsed = 0;
    };

    TextCache(Log& log, std::string fontFile);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text at `pixels` high, wrapped at `wrapWidth` pixels (0: no wrapping);
    // nullptr for an empty text or without a font (logged once).
    const Entry* get(const std::string& text, int pixels, int wrapWidth);
    // The lines `get` draws the text in, measured with the font it draws them with
    // (none without a font).
    std::vector<std::string> lines(const std::string& text, int pixels, int wrapWidth);
    // Ends a frame: textures unused for a while are let go.
    void endFrame();

private:
    TTF_Font* font(int pixels);

    Log& log_;
    std::string fontFile_;
    bool ready_ = false;
    bool reported_ = false;
    uint64_t frame_ = 0;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::string, Entry> entries_;
};

}  // namespace engine
