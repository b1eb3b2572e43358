#pragma once
// The renderer's passes and the GL objects they keep (private to engine/gl).
#include "engine/core/Math.h"
#include "engine/gl/GlProgram.h"
#include "engine/gl/GlVertexArray.h"
#include "engine/gl/GpuTextures.h"
#include "engine/gl/Renderer.h"
#include "engine/gl/TextCache.h"
#include "engine/ui/Ui.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class Log;
class Material;
struct Mesh;
class MeshShape;
class SceneObject;

// Vertex arrays of meshes, made on first use and let go with their mesh.
class GpuMeshes {
public:
    struct Buffers {
        std::weak_ptr<const Mesh> source;
        GlVertexArray vertices;
        GLsizei count = 0;
    };
    const Buffers& of(const std::shared_ptr<const Mesh>& mesh);
    void prune();

private:
    std::map<const Mesh*, Buffers> meshes_;
};

// The mesh shader's variants, by the options a mesh and its material need, each
// built on first use (a shader with branches costs every pixel all of them on the
// software renderer, so options are compiled in, not tested per pixel).
class MeshPrograms {
public:
    enum Option : unsigned { kSkinned = 1, kNormalMap = 2, kEmissiveMap = 4, kMetalRoughMap = 8, kAlphaMask = 16 };
    // The program of these options; nullptr (with the error logged once) if it does
    // not build.
    const GlProgram* get(unsigned options, Log& log);

private:
    std::map<unsigned, std::unique_ptr<GlProgram>> programs_;
};

// The 3D world of every camera, into a frame with depth.
class WorldPass {
public:
    bool init(std::string& error);
    ~WorldPass();
    void draw(Engine& engine, GpuTextures& textures, int width, int height);

private:
    void drawCamera(Engine& engine, Camera& camera, GpuTextures& textures);
    void drawLines(Engine& engine, Camera& camera, const glm::mat4& viewProj);
    void drawShadows(Engine& engine, const glm::mat4& viewProj);
    struct CameraLight;
    void drawShape(MeshShape& s, const Mesh& mesh, GpuTextures& textures, const CameraLight& camera, Log& log);
    // Sets the material's colour, emission, textures, alpha and lighting (none: plain
    // white, lit).
    void useMaterial(const GlProgram& p, const Material* m, GpuTextures& textures);

    MeshPrograms meshPrograms_;
    const GlProgram* current_ = nullptr;
    std::vector<glm::mat4> joints_;
    std::vector<Vec4> jointRows_;
    GlProgram line_, shadow_;
    GpuMeshes meshes_;
    GlVertexArray lines_, shadows_;
};

// The UI canvases, in screen pixels.
class UiPass {
public:
    bool init(std::string& error);
    ~UiPass();
    void draw(Engine& engine, GpuTextures& textures, TextCache& text, int width, int height,
              const std::vector<std::string>& overlay);

private:
    struct Clip {
        bool on = false;
        ScreenRect rect;
    };
    void walk(SceneObject& o, const UiPlacement& parent, Clip clip);
    void drawPicture(SceneObject& o, const Picture& p, const UiPlacement& at);
    void drawText(const TextLabel& t, const UiPlacement& at);
    void drawToggle(const Toggle& t, const UiPlacement& at);
    void drawSlider(const Slider& s, const UiPlacement& at);
    void drawOverlay(const std::vector<std::string>& lines, int height);
    enum Look { kColor, kTextured, kText, kOverlay, kLooks };
    // The program of a look, made current.
    const GlProgram& use(Look look);
    // One quad: rectangle in pixels, texture rectangle (fractions), colour; turned by
    // `turn` radians (counter-clockwise) about the point `about`.
    void quad(const ScreenRect& r, Vec4 uv, Vec4 color, Look look, GLuint texture = 0, float turn = 0,
              Vec2 about = Vec2(0));
    void applyClip(const Clip& c);

    GlProgram looks_[kLooks];
    int current_ = -1;
    bool blending_ = true;
    GlVertexArray quads_;
    Engine* engine_ = nullptr;
    GpuTextures* textures_ = nullptr;
    TextCache* text_ = nullptr;
    Vec2 screen_{0};
};

// Grading from the world's frame into the final frame.
class GradePass {
public:
    bool init(std::string& error);
    ~GradePass();
    void draw(Engine& engine, GLuint source);

private:
    GlProgram grade_;
    GLuint vao_ = 0;
};

struct Renderer::Parts {
    Parts(Engine& engine, const std::string& font);
    GpuTextures textures;
    TextCache text;
    WorldPass world;
    GradePass grade;
    UiPass ui;
    GlFrame worldFrame;
    GlFrame finalFrame;
};

}  // namespace engine
