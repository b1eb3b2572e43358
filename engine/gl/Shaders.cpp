#include "engine/gl/Shaders.h"

namespace engine::shaders {

// INSTANCED: each copy's transform comes as a vertex attribute (locations 8 to 11)
// and places the part (uModel, uNormal) in the world; it may turn and scale alike on
// every axis, not stretch.
// SKINNED: each vertex follows up to four joints (locations 3 and 4), whose matrices
// place it in the world themselves (uModel is not used).
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
#ifdef INSTANCED
layout(location = 8) in mat4 aInstance;
#endif
#ifdef SKINNED
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
// Each joint's matrix as its first three rows (the fourth is 0, 0, 0, 1), so that 64
// joints fit in the uniforms every GL 3.3 and WebGL 2 context has.
uniform vec4 uJoints[192];
#endif
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
#ifdef VERTEX_LIGHT
uniform float uAmbientScale;
#ifdef SPECULAR
uniform float uRoughness;
#endif
// The light a face takes (times its albedo) and, SPECULAR, the light it reflects
// (added), on its front and its back; and how much of it the fog hides (PIXEL_FOG:
// worked out for each pixel, for faces so large that the fog changes along them
// otherwise than evenly).
out vec3 vLight;
out vec3 vBackLight;
#ifdef SPECULAR
out vec3 vGloss;
out vec3 vBackGloss;
#endif
#ifndef PIXEL_FOG
out float vFog;
#endif
// The sun's light and the sky's on a face of normal n (a matt one).
vec3 matt(vec3 n) { return uSunColor * max(dot(n, -uSunDir), 0.0) + skyLight(n) * uAmbientScale; }
#ifdef SPECULAR
// The same model as the fragment shader's for a material that is not metallic (its
// reflectance at normal view a constant 0.04): what multiplies the albedo, with what
// is reflected in `gloss`. Seen from the eye along v.
vec3 matt(vec3 n, vec3 v, out vec3 gloss) {
    vec3 l = -uSunDir;
    float rough = clamp(uRoughness, 0.04, 1.0);
    float nl = max(dot(n, l), 0.0);
    float nv = max(dot(n, v), 1e-3);
    vec3 h = normalize(l + v);
    float F = 0.04 + 0.96 * pow(1.0 - max(dot(v, h), 0.0), 5.0);
    float envF = 0.04 + (max(1.0 - rough, 0.04) - 0.04) * pow(1.0 - nv, 5.0);
    gloss = uSunColor * (PI * F * highlight(nl, nv, max(dot(n, h), 0.0), rough) * nl) +
            skyColor(reflect(-v, n)) * (envF * (1.0 - rough) * (1.0 - rough) * uAmbientScale);
    return uSunColor * ((1.0 - F) * nl) + skyLight(n) * uAmbientScale;
}
#endif
#endif
void main() {
#if defined(SKINNED)
    vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);
    for (int k = 0; k < 4; ++k) {
        int j = int(aJoints[k]) * 3;
        r0 += aWeights[k] * uJoints[j];
        r1 += aWeights[k] * uJoints[j + 1];
        r2 += aWeights[k] * uJoints[j + 2];
    }
    mat4 model = transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
    // Joints turn and scale evenly, so their own matrix carries directions.
    vNormal = mat3(model) * aNormal;
#elif defined(INSTANCED)
    mat4 model = aInstance * uModel;
    vNormal = mat3(aInstance) * (uNormal * aNormal);
#else
    mat4 model = uModel;
    vNormal = uNormal * aNormal;
#endif
    vUv = aUv;
    vec4 world = model * vec4(aPos, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProj * world;
#ifdef VERTEX_LIGHT
    vec3 n = normalize(vNormal);
#ifdef SPECULAR
    vec3 v = normalize(uEye - vWorld);
    vLight = matt(n, v, vGloss);
    vBackLight = matt(-n, v, vBackGloss);
#else
    vLight = matt(n);
    vBackLight = matt(-n);
#endif
#ifndef PIXEL_FOG
    vFog = fogAmount(vWorld);
#endif
#endif
}
)";

const char* const kWorldCommon = R"(
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
#ifdef SKY
// Linear colours of the sky above, at the horizon and below it.
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
// Light is worked in linear colours, kept as the square of the screen's (a gamma of
// 2): a multiply and a square root, where the exact curve costs the software
// renderer two transcendental functions a channel.
vec3 toLinear(vec3 c) { return c * c; }
// The sky's gradient along a unit direction.
vec3 skyGradient(vec3 d) {
    return d.y > 0.0 ? mix(uSkyHorizon, uSkyZenith, sqrt(d.y)) : mix(uSkyHorizon, uSkyGround, min(-d.y * 4.0, 1.0));
}
// The sky seen along a unit direction: the gradient and the glow about the sun.
vec3 skyColor(vec3 d) {
    float s = max(dot(d, -uSunDir), 0.0);
    return skyGradient(d) + uSunColor * (0.25 * pow(s, 48.0));
}
// Tone mapping and gamma: a linear colour as the screen shows it. The tone curve
// leaves colours below 0.6 as they are and rolls brighter ones off towards 1, so
// scenes keep the colours they were made with.
vec3 display(vec3 c) {
    vec3 over = max(c - 0.6, vec3(0.0));
    return sqrt(min(c, vec3(0.6)) + over / (1.0 + over * 2.5));
}
#ifdef FOG
// The density per metre at the eye's height, the distance where it starts, how fast
// it thins with height (per metre; 0 even), and 1 / the camera's far clip distance.
uniform vec4 uFog;
// How much of a world point the fog hides: the horizon's colour takes it. The
// density along the way is integrated over the heights the view passes. Whatever
// the density, it takes all towards the far clip distance, so that the ground ends
// in the horizon's haze, not at an edge (seen from high up, where the fog is thin).
float fogAmount(vec3 world) {
    float distance = length(world - uEye);
    float along = max(distance - uFog.y, 0.0);
    float rise = uFog.z * (world.y - uEye.y);
    float thinning = abs(rise) > 1e-3 ? (1.0 - exp(-rise)) / rise : 1.0;
    return max(1.0 - exp(-uFog.x * along * thinning), smoothstep(0.5, 0.95, distance * uFog.w));
}
#else
float fogAmount(vec3 world) { return 0.0; }
#endif
// Fog, then display(): a linear colour seen at a world point.
vec3 finish(vec3 c, vec3 world) { return display(mix(c, uSkyHorizon, fogAmount(world))); }
const float PI = 3.14159265;
// The glTF model's highlight: its microfacet distribution times its visibility, for
// the cosines of the normal with the light, the view and their half-way vector.
float highlight(float nl, float nv, float nh, float rough) {
    float a2 = rough * rough * rough * rough;
    float dn = nh * nh * (a2 - 1.0) + 1.0;
    float D = a2 / (PI * dn * dn);
    return D * 0.5 / max(nl * sqrt(nv * nv * (1.0 - a2) + a2) + nv * sqrt(nl * nl * (1.0 - a2) + a2), 1e-4);
}
// The sky's light on a face of normal n: the gradient it faces, averaged over its half.
vec3 skyLight(vec3 n) {
    return n.y > 0.0 ? mix(uSkyHorizon, uSkyZenith, n.y * 0.7) : mix(uSkyHorizon, uSkyGround, -n.y * 0.7);
}
#endif
)";

// Lit (sun and ambient) or unlit, with emission; TEXTURED: the base colour times a
// texture. Without SKY the plain model: base colour times the ambient plus the sun's
// cosine, in screen colours. With SKY linear colours, ambient from the sky's
// gradient, the sun's shadow map (SHADOW_TAPS lookups, each a 2 x 2 filter),
// NORMAL_MAP, FOG; SPECULAR the glTF metallic-roughness model, else matt.
// SPLAT: the base colour is four ground textures mixed by a splat map's channels;
// SPLAT_BAKED: the mix baked at the splat map's size, with the first layer's grain.
const char* const kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
uniform vec3 uAmbient;
// 1: alpha is not used (an opaque material).
uniform int uOpaque;
#ifdef ALPHA_MASK
uniform float uAlphaCutoff;
#endif
#ifdef EMISSIVE_MAP
uniform sampler2D uEmissiveMap;
#endif
#ifdef METAL_ROUGH_MAP
uniform sampler2D uMetalRoughMap;  // green: roughness, blue: metalness
#endif
out vec4 outColor;
#if defined(SPLAT) || defined(SPLAT_BAKED)
uniform sampler2D uSplat;
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec4 uLayerTiling;  // repeats of each layer's texture across the splat map
uniform float uDetailMean;  // SPLAT_BAKED: the first layer's mean brightness
#endif
#ifdef VERTEX_LIGHT
in vec3 vLight;
in vec3 vBackLight;
#ifdef SPECULAR
in vec3 vGloss;
in vec3 vBackGloss;
#endif
#ifndef PIXEL_FOG
in float vFog;
#endif
#endif
#ifdef SKY
uniform float uMetallic;
uniform float uRoughness;
#ifdef NORMAL_MAP
uniform sampler2D uNormalMap;
uniform float uNormalScale;  // of the map's x and y
#endif
uniform float uAmbientScale;
#if SHADOW_TAPS > 0
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec3 uShadowParams;  // texel size, strength, normal offset in metres
float sunVisibility(vec3 world, vec3 n) {
    vec3 q = (uShadowMatrix * vec4(world + n * uShadowParams.z, 1.0)).xyz;
    vec2 edge = abs(q.xy - 0.5) * 2.0;
    float reach = max(edge.x, edge.y);
    if (reach >= 1.0 || q.z >= 1.0) return 1.0;
    float lit = 0.0;
#if SHADOW_TAPS == 1
    lit = texture(uShadowMap, q);
#else
    const int side = SHADOW_TAPS == 4 ? 2 : 3;
    float first = -0.5 * float(side - 1);
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            lit += texture(uShadowMap, vec3(q.xy + vec2(first + float(i), first + float(j)) * uShadowParams.x, q.z));
    lit /= float(side * side);
#endif
    // Fades out towards the map's edge, where the fitted area ends.
    lit = mix(lit, 1.0, smoothstep(0.85, 1.0, reach));
    return mix(1.0, lit, uShadowParams.y);
}
#endif
#ifdef NORMAL_MAP
// The normal map's normal (tangent space, 0 to 1 per channel) turned into the
// surface's frame, which the screen-space changes of position and uv give.
vec3 mappedNormal(vec3 n) {
    vec3 dp1 = dFdx(vWorld), dp2 = dFdy(vWorld);
    vec2 duv1 = dFdx(vUv), duv2 = dFdy(vUv);
    vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float scale = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-20));
    vec3 m = texture(uNormalMap, vUv).xyz * 2.0 - 1.0;
    m.xy *= uNormalScale;
    return normalize(mat3(t * scale, b * scale, n) * m);
}
#endif
#endif
void main() {
#ifdef SPLAT
    vec4 w = texture(uSplat, vUv);
    w /= max(w.r + w.g + w.b + w.a, 1e-3);
    vec4 base = uColor * (texture(uLayer0, vUv * uLayerTiling.x) * w.r + texture(uLayer1, vUv * uLayerTiling.y) * w.g +
                          texture(uLayer2, vUv * uLayerTiling.z) * w.b + texture(uLayer3, vUv * uLayerTiling.w) * w.a);
#elif defined(SPLAT_BAKED)
    // The layers' colours mixed beforehand (uSplat), the first layer's grain over
    // them: two lookups where the full mix takes five.
    vec4 base = uColor * texture(uSplat, vUv);
    base.rgb *= dot(texture(uLayer0, vUv * uLayerTiling.x).rgb, vec3(1.0 / 3.0)) / uDetailMean;
#else
    vec4 base = uColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
#endif
#ifdef ALPHA_MASK
    if (base.a < uAlphaCutoff) discard;
    base.a = 1.0;
#endif
    if (uOpaque == 1) base.a = 1.0;
    vec3 emission = uEmission;
#ifdef EMISSIVE_MAP
    emission *= texture(uEmissiveMap, vUv).rgb;
#endif
#ifndef SKY
    vec3 light = vec3(1.0);
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        // Both faces take light, so that open meshes and flat shapes read well.
        if (!gl_FrontFacing) n = -n;
        light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
    }
    outColor = vec4(base.rgb * light + emission, base.a);
#elif defined(VERTEX_LIGHT)
    // Lit at the vertices: the albedo times their light, what they reflect over it.
    vec3 c = toLinear(base.rgb);
    if (uLit == 1) {
        c *= gl_FrontFacing ? vLight : vBackLight;
#ifdef SPECULAR
        c += gl_FrontFacing ? vGloss : vBackGloss;
#endif
    }
    c += toLinear(emission);
#ifdef PIXEL_FOG
    outColor = vec4(finish(c, vWorld), base.a);
#else
    outColor = vec4(display(mix(c, uSkyHorizon, vFog)), base.a);
#endif
#else
    vec3 albedo = toLinear(base.rgb);
    vec3 c = albedo;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
#ifdef NORMAL_MAP
        n = mappedNormal(n);
#endif
        float nl = max(dot(n, -uSunDir), 0.0);
        vec3 up = skyLight(n);
#ifdef SPECULAR
        vec3 v = normalize(uEye - vWorld);
        vec3 l = -uSunDir;
        float metallic = uMetallic;
        float rough = uRoughness;
#ifdef METAL_ROUGH_MAP
        vec4 mr = texture(uMetalRoughMap, vUv);
        metallic *= mr.b;
        rough *= mr.g;
#endif
        metallic = clamp(metallic, 0.0, 1.0);
        rough = clamp(rough, 0.04, 1.0);
        vec3 f0 = mix(vec3(0.04), albedo, metallic);
        vec3 diffuse = albedo * (1.0 - metallic);
        float nv = max(dot(n, v), 1e-3);
        vec3 h = normalize(l + v);
        vec3 F = f0 + (1.0 - f0) * pow(1.0 - max(dot(v, h), 0.0), 5.0);
        // Light of the sun's colour on a white matt face square to it gives that colour.
        vec3 sun = ((1.0 - F) * diffuse + PI * F * highlight(nl, nv, max(dot(n, h), 0.0), rough)) * uSunColor * nl;
        vec3 envF = f0 + (max(vec3(1.0 - rough), f0) - f0) * pow(1.0 - nv, 5.0);
        vec3 ambient = diffuse * up + envF * skyColor(reflect(-v, n)) * ((1.0 - rough) * (1.0 - rough));
#else
        // A material without metalness or roughness: matt.
        vec3 sun = albedo * uSunColor * nl;
        vec3 ambient = albedo * up;
#endif
#if SHADOW_TAPS > 0
        sun *= sunVisibility(vWorld, n);
#endif
        c = sun + ambient * uAmbientScale;
    }
    c += toLinear(emission);
    outColor = vec4(finish(c, vWorld), base.a);
#endif
}
)";

// The sun's shadow map: depth only (ALPHA_MASK: not where the texture's alpha is
// below the cutoff).
const char* const kDepthFragment = R"(
in vec2 vUv;
#ifdef ALPHA_MASK
uniform sampler2D uTexture;
uniform float uAlphaCutoff;
#endif
out vec4 outColor;
void main() {
#ifdef ALPHA_MASK
    if (texture(uTexture, vUv).a < uAlphaCutoff) discard;
#endif
    outColor = vec4(1.0);
}
)";

// The sky behind everything: a dome of directions seen from the camera, at
// infinity (on the far plane), its colour worked out at its vertices. SUN_CAP: the
// part about the sun (a fan of directions turned towards it, uTurn), where the glow
// and the disc are added for each pixel over the dome's colour; elsewhere they are
// too faint to see, and a pixel's work on them costs the software renderer more than
// the dome's.
const char* const kSkyVertex = R"(
layout(location = 0) in vec3 aDir;  // SUN_CAP: the centre (z 0) or a corner of its rim (x, y, 1)
uniform mat4 uViewProj;
#ifdef SUN_CAP
uniform mat3 uTurn;
uniform vec2 uCapRim;  // the sine and cosine of the cap's angular radius
out vec3 vDir;
#else
out vec3 vColor;
#endif
void main() {
#ifdef SUN_CAP
    vec3 dir = uTurn * (aDir.z > 0.5 ? vec3(aDir.xy * uCapRim.x, uCapRim.y) : vec3(0.0, 0.0, 1.0));
    vDir = dir;
#else
    vec3 dir = aDir;
    // Below the horizon the dome shows the horizon's haze, into which the fogged
    // ground's far edge runs.
    vColor = display(skyGradient(vec3(dir.x, max(dir.y, 0.0), dir.z)));
#endif
    vec4 clip = uViewProj * vec4(dir, 0.0);
    gl_Position = clip.xyww;
}
)";

const char* const kSkyFragment = R"(
#ifdef SUN_CAP
in vec3 vDir;
uniform float uSunCos;  // cosine of the sun disc's angular radius
out vec4 outColor;
void main() {
    vec3 d = normalize(vDir);
    float s = max(dot(d, -uSunDir), 0.0);
    vec3 sky = skyGradient(vec3(d.x, max(d.y, 0.0), d.z));
    vec3 sun = uSunColor * (0.25 * pow(s, 48.0) + 4.0 * smoothstep(uSunCos - (1.0 - uSunCos) * 0.6, uSunCos, s));
    // Added to the dome's colour (blended): what the glow and the disc change on it.
    outColor = vec4(display(sky + sun) - display(sky), 0.0);
}
#else
in vec3 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor, 1.0); }
#endif
)";

const char* const kLineVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kLineFragment = R"(in vec4 vColor;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEmission;
out vec4 outColor;
void main() {
    vec4 c = vColor * uColor;
#ifdef SKY
    outColor = vec4(finish(toLinear(c.rgb + uEmission), vWorld), c.a);
#else
    outColor = vec4(c.rgb + uEmission, c.a);
#endif
}
)";

// Particles (and blob shadows): squares made on the CPU, each corner with its place
// in the square (-1 to 1) and the spot's colour; a soft round spot, full over the
// inner third of its radius, premultiplied (drawn with additive or alpha blending).
// With SKY the colour is seen through the fog at the corners: a spot is small, and
// its pixels then only shape it.
const char* const kParticleVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform int uAdditive;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
#ifdef SKY
    // What gives light fades into the fog; what hides takes the fog's colour.
    vec3 c = toLinear(aColor.rgb);
    vColor.rgb = uAdditive == 1 ? display(c) * (1.0 - fogAmount(aPos)) : finish(c, aPos);
#endif
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const kParticleFragment = R"(in vec2 vCorner;
in vec4 vColor;
uniform int uAdditive;
out vec4 outColor;
void main() {
    float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, length(vCorner)));
    outColor = uAdditive == 1 ? vec4(vColor.rgb * a, 0.0) : vec4(vColor.rgb * a, a);
}
)";

const char* const kGradeVertex = R"(out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A copy of the world's frame onto the screen (stretched, with the linear filter);
// GRADE: through the same steps as GradeColor (engine/render/ColorGrading.h); FXAA:
// its edges smoothed first, along the direction the brightness changes least.
const char* const kGradeFragment = R"(in vec2 vUv;
uniform sampler2D uTexture;
#ifdef GRADE
uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform float uGamma;
uniform vec3 uBalance;
uniform float uVignette;
uniform int uToneMapping;
#endif
out vec4 outColor;
#ifdef FXAA
uniform vec2 uTexel;  // one pixel of the source, in texture coordinates
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 smoothed() {
    vec3 m = texture(uTexture, vUv).rgb;
    float nw = luma(texture(uTexture, vUv + vec2(-0.5, 0.5) * uTexel).rgb);
    float ne = luma(texture(uTexture, vUv + vec2(0.5, 0.5) * uTexel).rgb);
    float sw = luma(texture(uTexture, vUv + vec2(-0.5, -0.5) * uTexel).rgb);
    float se = luma(texture(uTexture, vUv + vec2(0.5, -0.5) * uTexel).rgb);
    float lm = luma(m);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    // Flat areas (most of the screen) take one lookup more than none.
    if (hi - lo < max(0.05, hi * 0.125)) return m;
    // Along the edge: across the brightness gradient's normal.
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * uTexel;
    vec3 a = 0.5 * (texture(uTexture, vUv - dir / 6.0).rgb + texture(uTexture, vUv + dir / 6.0).rgb);
    vec3 b = 0.5 * a + 0.25 * (texture(uTexture, vUv - dir * 0.5).rgb + texture(uTexture, vUv + dir * 0.5).rgb);
    float lb = luma(b);
    return lb < lo || lb > hi ? a : b;
}
#endif
void main() {
#ifdef FXAA
    vec3 c = smoothed();
#else
    vec3 c = texture(uTexture, vUv).rgb;
#endif
#ifdef GRADE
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
#endif
#ifdef PLAIN
#if !defined(FXAA) && !defined(GRADE)
    outColor = texture(uTexture, vUv); return;
#endif
#endif
    outColor = vec4(c, 1.0);
}
)";

const char* const kUiVertex = R"(layout(location = 0) in vec2 aPos;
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
const char* const kUiColorFragment = R"(uniform vec4 uColor;
out vec4 outColor;
void main() { outColor = uColor; }
)";

const char* const kUiTextureFragment = R"(in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = uColor * texture(uTexture, vUv); }
)";

// A text's texture holds the glyphs' coverage in its alpha.
const char* const kUiTextFragment = R"(in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = vec4(uColor.rgb, uColor.a * texture(uTexture, vUv).a); }
)";

// The big map's circle overlay: the zone (outside "_Center"/"_BigRSquare" darkened,
// its edge white) and the target circle ("_CenterSmall"/"_SmallR", a blue ring).
// Centres come in ground metres and radii in map units; uMapScale (map units per
// metre) and uHalfSize (half the picture in map units) place them on the picture.
const char* const kUiOverlayFragment = R"(in vec2 vUv;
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
