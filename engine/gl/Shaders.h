#pragma once
// The renderer's GLSL sources, without a version line: GlProgram::build gives them
// the platform's (GLSL 3.30 core, or ES 3.00 in a page), so they must compile as both.
namespace engine::shaders {

// Meshes: lit by the sun and the ambient light, or unlit; texture and emission.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Lines: a strip with a colour per vertex, times the material's colour.
extern const char* const kLineVertex;
extern const char* const kLineFragment;
// Blob shadows: dark discs on the ground, each vertex with its disc coordinates
// (-1 to 1) and the disc's strength.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// A screen-filling triangle sampling a texture, through the colour grading.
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
