#pragma once
// The renderer's GLSL sources, written for both OpenGL 3.3 core and OpenGL ES 3.0:
// GlProgram::build puts the version line and the program's #defines before each.
namespace engine::shaders {

// The world's shared functions, before a world fragment shader. SKY (quality medium
// and up): the sky's colours, fog, tone mapping and gamma; without it, nothing.
extern const char* const kWorldCommon;
// Meshes: lit by the sun and the ambient light, or unlit; texture and emission. With
// SKY physically based, shadowed (SHADOW_TAPS), fogged; SPLAT for terrain,
// INSTANCED for many copies of one mesh; SKINNED for meshes that follow joints;
// the material's ALPHA_MASK, EMISSIVE_MAP and METAL_ROUGH_MAP.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The sun's shadow map, drawn with kMeshVertex.
extern const char* const kDepthFragment;
// The sky dome with its sun disc, behind everything.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Lines: a strip with a colour per vertex, times the material's colour.
extern const char* const kLineVertex;
extern const char* const kLineFragment;
// Particles and blob shadows: soft round spots, additive or alpha.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// A screen-filling triangle sampling a texture, through the colour grading; with
// FXAA its edges smoothed first.
extern const char* const kGradeVertex;
extern const char* const kGradeFragment;
// UI quads in screen pixels: plain colour, colour times texture, a text's coverage,
// the big map's circle overlay.
extern const char* const kUiVertex;
extern const char* const kUiColorFragment;
extern const char* const kUiTextureFragment;
extern const char* const kUiTextFragment;
extern const char* const kUiOverlayFragment;

}  // namespace engine::shaders
