#include "engine/gl/Shaders.h"

namespace engine::shaders {

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vNormal = uNormal * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

const char* const kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform int uTextured;
uniform sampler2D uTexture;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
out vec4 outColor;
void main() {
    vec4 base = uColor;
    if (uTextured == 1) base *= texture(uTexture, vUv);
    vec3 light = vec3(1.0);
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        // Both faces take light, so that open meshes and flat shapes read well.
        if (!gl_FrontFacing) n = -n;
        light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
    }
    outColor = vec4(base.rgb * light + uEmission, base.a);
}
)";

const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kLineFragment = R"(
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uEmission;
out vec4 outColor;
void main() {
    vec4 c = vColor * uColor;
    outColor = vec4(c.rgb + uEmission, c.a);
}
)";

const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aDisc;
layout(location = 2) in float aStrength;
uniform mat4 uViewProj;
out vec2 vDisc;
out float vStrength;
void main() {
    vDisc = aDisc;
    vStrength = aStrength;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Full strength over the inner third of the radius, fading to nothing at the rim.
const char* const kShadowFragment = R"(
in vec2 vDisc;
in float vStrength;
out vec4 outColor;
void main() {
    float a = vStrength * (1.0 - smoothstep(0.35, 1.0, length(vDisc)));
    outColor = vec4(0.0, 0.0, 0.0, a);
}
)";

const char* const kGradeVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The same steps as GradeColor (engine/render/ColorGrading.h).
const char* const kGradeFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform int uOn;
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform float uGamma;
uniform vec3 uBalance;
uniform float uVignette;
uniform int uToneMapping;
out vec4 outColor;
void main() {
    vec4 src = texture(uTexture, vUv);
    vec3 c = src.rgb;
    if (uOn == 1) {
        c *= exp2(uExposure);
        c *= uBalance;
        if (uToneMapping == 1) c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
        c = (c - 0.5) * uContrast + 0.5;
        float grey = dot(c, vec3(0.2126, 0.7152, 0.0722));
        c = mix(vec3(grey), c, uSaturation);
        c = clamp(c, 0.0, 1.0);
        if (uGamma > 0.0) c = pow(c, vec3(1.0 / uGamma));
        float d = length(vUv - 0.5) / 0.7071;
        c *= 1.0 - clamp(uVignette, 0.0, 1.0) * d * d;
    }
    outColor = vec4(c, 1.0);
}
)";

const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The UI's fragment shaders, one per look (a shader with branches costs every
// pixel all of them on the software renderer).
const char* const kUiColorFragment = R"(
uniform vec4 uColor;
out vec4 outColor;
void main() { outColor = uColor; }
)";

const char* const kUiTextureFragment = R"(
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = uColor * texture(uTexture, vUv); }
)";

// A text's texture holds the glyphs' coverage in its alpha.
const char* const kUiTextFragment = R"(
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = vec4(uColor.rgb, uColor.a * texture(uTexture, vUv).a); }
)";

// The big map's circle overlay: the zone (outside "_Center"/"_BigRSquare" darkened,
// its edge white) and the target circle ("_CenterSmall"/"_SmallR", a blue ring).
// Centres come in ground metres and radii in map units; uMapScale (map units per
// metre) and uHalfSize (half the picture in map units) place them on the picture.
const char* const kUiOverlayFragment = R"(
in vec2 vUv;
uniform vec4 uColor;
uniform vec4 uCenter;
uniform float uBigRSquare;
uniform vec4 uCenterSmall;
uniform float uSmallR;
uniform float uMapScale;
uniform vec2 uHalfSize;
out vec4 outColor;
void main() {
    vec2 p = (vUv * 2.0 - 1.0) * uHalfSize;
    float dBig = length(p - uCenter.xy * uMapScale);
    float rBig = sqrt(max(uBigRSquare, 0.0));
    float dSmall = length(p - uCenterSmall.xy * uMapScale);
    vec4 c = vec4(0.0);
    if (dBig > rBig) c = vec4(0.35, 0.05, 0.25, 0.45);
    float edge = 1.5;
    if (abs(dBig - rBig) < edge) c = vec4(1.0, 1.0, 1.0, 0.9);
    if (abs(dSmall - uSmallR) < edge) c = vec4(0.3, 0.6, 1.0, 0.9);
    outColor = c * uColor;
}
)";

}  // namespace engine::shaders
