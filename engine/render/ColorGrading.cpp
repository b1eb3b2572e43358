/*
 * Loads grading settings from JSON, applies them to a single colour and copies them between
 * components. One table of the float members drives both the JSON reading and the field
 * registration; toneMapping, the only bool, is handled beside it in each.
 */
#include "engine/render/ColorGrading.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/json/Json.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A float added here is both read by ReadValue and registered by Describe; the list in ReadValue's
// error text and the steps in GradeColor are separate and need their own change.
constexpr std::pair<const char*, float ColorGradingSettings::*> kFloats[] = {
    {"exposure", &ColorGradingSettings::exposure}, {"contrast", &ColorGradingSettings::contrast},
    {"saturation", &ColorGradingSettings::saturation}, {"gamma", &ColorGradingSettings::gamma},
    {"red", &ColorGradingSettings::red},           {"green", &ColorGradingSettings::green},
    {"blue", &ColorGradingSettings::blue},         {"vignette", &ColorGradingSettings::vignette}};

}  // namespace

std::string ReadValue(const Json& j, ColorGradingSettings& out, LoadContext&) {
    if (!j.is_object()) return "colour grading settings {\"exposure\", \"contrast\", ...}";
    // Works on a copy: members the JSON leaves out keep their present values, and an error part
    // way through leaves `out` untouched.
    ColorGradingSettings s = out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "toneMapping") {
            if (!it->is_boolean()) return MemberError(it.key(), "true or false");
            s.toneMapping = it->get<bool>();
            continue;
        }
        auto f = std::find_if(std::begin(kFloats), std::end(kFloats), [&](auto& p) { return it.key() == p.first; });
        if (f == std::end(kFloats))
            return "a colour grading member (exposure, contrast, saturation, gamma, red, green, blue, vignette, "
                   "toneMapping), not \"" + it.key() + "\"";
        if (!it->is_number()) return MemberError(it.key(), "a number");
        s.*(f->second) = it->get<float>();
    }
    out = s;
    return {};
}

Vec3 GradeColor(const ColorGradingSettings& s, Vec3 c, Vec2 uv) {
    c *= std::exp2(s.exposure);
    c *= Vec3(s.red, s.green, s.blue);
    // The curve takes 1 to 2.54 / 3.16, about 0.80, leaving room for brighter values before the
    // clamp.
    if (s.toneMapping) c = glm::clamp((c * (2.51f * c + 0.03f)) / (c * (2.43f * c + 0.59f) + 0.14f), 0.0f, 1.0f);
    c = (c - 0.5f) * s.contrast + 0.5f;
    const float grey = glm::dot(c, Vec3(0.2126f, 0.7152f, 0.0722f));
    c = glm::mix(Vec3(grey), c, s.saturation);
    // Contrast and saturation can push channels below 0, and pow of a negative base is undefined,
    // so the clamp must come before gamma.
    c = glm::clamp(c, 0.0f, 1.0f);
    if (s.gamma > 0) c = glm::pow(c, Vec3(1.0f / s.gamma));
    // 0.7071 is the distance from centre to corner, so d is 1 in a corner. With vignette 0.5 a
    // corner keeps half its light and the middle of an edge, where d * d is 0.5, keeps 0.75.
    const float d = glm::length(uv - Vec2(0.5f)) / 0.7071f;
    c *= 1.0f - std::clamp(s.vignette, 0.0f, 1.0f) * d * d;
    return c;
}

void ColorGrading::copyColours(const ColorGradingSettings& s) {
    const float v = vignette;
    const bool t = toneMapping;
    // Assigns the settings base alone, leaving the Component part as it is. It overwrites all
    // settings, hence the two saved before and restored after.
    static_cast<ColorGradingSettings&>(*this) = s;
    vignette = v;
    toneMapping = t;
}

ColorGrading* ColorGrading::Current(Engine& engine) { return engine.findComponent<ColorGrading>(); }

void ColorGrading::Describe(ClassBuilder<ColorGrading>& c) {
    for (auto& [name, member] : kFloats) c.field(name, member);
    c.field("toneMapping", &ColorGradingSettings::toneMapping);
}

}  // namespace engine
