#pragma once
// Colour grading of the drawn 3D picture (the UI above it is not graded). The
// component's enabled flag switches it on and off; the scene's first enabled one
// applies.
#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/json/JsonFwd.h"

namespace engine {

class Engine;

struct ColorGradingSettings {
    float exposure = 0;     // stops: each doubles the light
    float contrast = 1;     // about mid grey; 1 leaves colours as they are
    float saturation = 1;   // 0 grey, 1 as is
    float gamma = 1;        // the colour is raised to 1 / gamma
    float red = 1;          // balance: factors of each channel
    float green = 1;
    float blue = 1;
    float vignette = 0;     // darkening towards the corners, 0 none to 1 black corners
    bool toneMapping = false;  // compresses bright colours into range (ACES fit)
};
// An object with any of the members above.
std::string ReadValue(const Json& j, ColorGradingSettings& out, LoadContext&);

// The graded colour of a pixel at `uv` (0 to 1 across the screen). The renderer's
// shader does the same steps in the same order: exposure, balance, tone mapping,
// contrast, saturation, gamma, vignette.
Vec3 GradeColor(const ColorGradingSettings& s, Vec3 rgb, Vec2 uv);

class ColorGrading : public Component, public ColorGradingSettings {
public:
    ColorGradingSettings settings() const { return *this; }
    // Copies exposure, contrast, saturation, gamma and the balance; vignette and tone
    // mapping stay.
    void copyColours(const ColorGradingSettings& s);

    // The enabled colour grading of the scene, or nullptr.
    static ColorGrading* Current(Engine& engine);
    static void Describe(ClassBuilder<ColorGrading>& c);
};

}  // namespace engine
