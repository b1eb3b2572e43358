#pragma once
// How much the renderer draws. Low is the plain look: the sun and a flat ambient
// light in screen colours, blob shadows, the camera's background colour. Medium
// lights in linear colours (physically based where a material gives metalness or
// roughness, ambient light from the sky's gradient), draws the sky and its fog, and
// tone-maps, its world at three quarters of the screen's resolution; it lights and
// fogs meshes at their vertices (but metallic, normal-mapped and very large ones)
// and mixes the terrain's layers beforehand. High adds the sun's shadow map
// (soft-edged, in place of the blob shadows), lights every pixel, mixes the terrain's
// layers for each pixel, draws the world at the screen's resolution and smooths edges
// (FXAA). Medium is what a 2-core phone without a GPU draws at 60 frames a second.
#include "engine/core/Math.h"
#include "engine/core/Service.h"

#include <string>
#include <string_view>

namespace engine {

class Engine;

enum class Quality { Low, Medium, High };
// "low", "medium", "high"; false for any other name.
bool QualityFromName(std::string_view name, Quality& out);
const char* QualityName(Quality q);

class RenderSettings : public Service {
public:
    explicit RenderSettings(Engine&) {}
    // The preferences store's key of the level a player chose ("low", "medium", "high").
    static constexpr const char* kPreferenceKey = "RenderQuality";
    Quality quality = Quality::Medium;
    bool atLeast(Quality q) const { return static_cast<int>(quality) >= static_cast<int>(q); }
    // The share of the screen's width and height at which the 3D world is drawn
    // before it is stretched over the screen (the UI keeps the screen's pixels): at
    // medium three quarters, which halves the software renderer's work per pixel.
    float worldScale() const { return quality == Quality::Medium ? kMediumWorldScale : 1.0f; }
    static constexpr float kMediumWorldScale = 0.75f;
    // The longest side, in pixels, of the screen drawn where the device offers more
    // pixels than that (a phone's browser gives 2 to 3 pixels per point: at 3, nine
    // times the pixels of its points): low 960, medium 1280 (the layout's own 720 ×
    // 1280), high 1920.
    int maxScreenSide() const;
    // The pixels a screen of `points` (the page's canvas in CSS pixels) is drawn at:
    // `pixelsPerPoint` of them per point, fewer where the longer side would pass
    // maxScreenSide(); at least one pixel each way.
    glm::ivec2 screenPixels(Vec2 points, float pixelsPerPoint) const;
};

}  // namespace engine
