#pragma once
// The renderer's passes and the GL objects they keep (private to engine/gl).
#include "engine/core/Math.h"
#include "engine/gl/GlProgram.h"
#include "engine/gl/GlVertexArray.h"
#include "engine/gl/GpuTextures.h"
#include "engine/gl/Renderer.h"
#include "engine/gl/TextCache.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "engine/ui/Ui.h"

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class Material;
class Sky;
struct SceneLight;
struct Mesh;
class MeshShape;
class BlobShadow;
class LineRenderer;
class ParticleEmitter;
class Scatter;
class SceneObject;
struct ViewVolume;

// Vertex arrays of meshes, made on first use and let go with their mesh.
class GpuMeshes {
public:
    struct Buffers {
        std::weak_ptr<const Mesh> source;
        GlVertexArray vertices;
        GLsizei count = 0;
        Vec3 centre{0};  // a sphere holding every vertex, in the mesh's space
        float radius = 0;
    };
    const Buffers& of(const std::shared_ptr<const Mesh>& mesh);
    void prune();

private:
    std::map<const Mesh*, Buffers> meshes_;
};

// The sun's shadow map: a depth texture drawn from the sun over the part of a
// camera's view nearest to it.
class ShadowMap {
public:
    ~ShadowMap();
    void resize(int size);
    void bind() const;
    GLuint texture() const { return texture_; }
    int size() const { return size_; }

private:
    GLuint fbo_ = 0, texture_ = 0;
    int size_ = 0;
};

// The shader programs of one quality level. The full looks' programs come in
// variants by the features a drawing needs (a program's every instruction costs
// every pixel on the software renderer), each built on first use.
class WorldLook {
public:
    enum Kind { kMesh, kLine, kParticle, kSky, kDepth, kKinds };
    // The lighting's features (full looks only), then the mesh's and its material's.
    enum Feature {
        kFog = 1,
        kShadows = 2,
        kSpecular = 4,
        kSkinned = 8,
        kAlphaMask = 16,
        kEmissiveMap = 32,
        kMetalRoughMap = 64,
        kSplat = 128,
        kInstanced = 256,
        kBakedSplat = 512,
        kTextured = 1024,
        kNormalMap = 2048,
        kMetallic = 4096,  // a metalness above 0 (its reflections take the albedo's colour)
        kPixelFog = 8192,  // vertex-lit, but fogged for each pixel (large faces)
        kSunCap = 16384,   // the sky: the part about the sun
    };
    explicit WorldLook(Quality q);
    Quality quality() const { return quality_; }
    bool full() const { return quality_ != Quality::Low; }
    int shadowMapSize() const { return 2048; }
    // The program of a kind with those features, made current; the first build that
    // fails leaves its message in error() (and draws nothing with it).
    const GlProgram& use(Kind kind, int features = 0);
    const std::string& error() const { return error_; }
    // Whether a program is lit at its vertices: the meshes at medium, but those whose
    // light changes across a face (shadowed, normal-mapped, metallic). On the
    // software renderer a pixel's lighting and fog cost more than its textures; the
    // meshes' faces are small or flat enough that their light varies little over them.
    bool vertexLit(Kind kind, int features) const;

private:
    Quality quality_;
    std::map<int, std::unique_ptr<GlProgram>> programs_;
    std::string error_;
};

// The 3D world of every camera, into a frame with depth.
class WorldPass {
public:
    bool init(std::string& error);
    ~WorldPass();
    void draw(Engine& engine, GpuTextures& textures, int width, int height);

private:
    // The programs of the quality set now (low when one of them failed to build).
    WorldLook& look(Engine& engine);
    // `frame`: the size of the frame drawn into, over which the camera's viewport lies.
    void drawCamera(Engine& engine, Camera& camera, GpuTextures& textures, Vec2 frame);
    // The sun's view over the camera's nearest `distance` metres, drawn into the
    // shadow map; returns the world-to-map matrix (coordinates 0 to 1).
    glm::mat4 drawShadowMap(Camera& camera, const SceneLight& light, WorldLook& l, GpuTextures& textures);
    void drawSky(WorldLook& l, const glm::mat4& viewProj, const Sky& sky, const SceneLight& light);
    void drawLines(Engine& engine, Camera& camera, const glm::mat4& viewProj, WorldLook& l, int fog);
    void drawParticles(Engine& engine, Camera& camera, const glm::mat4& viewProj, WorldLook& l, int fog);
    // The terrains: their meshes, splat-mapped at the full looks.
    void drawTerrains(Engine& engine, GpuTextures& textures, const std::function<const GlProgram&(int)>& program,
                      int features, bool full);
    // The scattered copies near the camera and in its view, a draw of each part's copies.
    void drawScatters(const ViewVolume& volume, Vec3 eye, GpuTextures& textures,
                      const std::function<const GlProgram&(int)>& program, int features, bool full);
    // Draws `mesh` once for each of `copies` (uploaded as the vertex attributes 8 to 11).
    void drawCopies(const std::shared_ptr<const Mesh>& mesh, const std::vector<glm::mat4>& copies);
    // A terrain's baked ground colours, uploaded on first use.
    GLuint bakedTexture(const Terrain& t, const Terrain::BakedGround& baked);
    // A ground texture, repeating and with mipmaps.
    GLuint groundTexture(GpuTextures& textures, const std::string& path);
    // The blob shadows: dark soft discs on the ground.
    void drawShadows(Engine& engine, Camera& camera, const glm::mat4& viewProj, WorldLook& l, int fog);
    // Sets the material's colour, emission, textures, alpha and lighting (none: plain
    // white, lit).
    void useMaterial(const GlProgram& p, const Material* m, GpuTextures& textures, bool full);
    // The features a material needs (its base texture when that is there, its maps);
    // normal maps and metalness-roughness maps only at the full looks.
    static int MaterialFeatures(const Material* m, GpuTextures& textures, bool full);
    // The features a shape's mesh and material need (skinned, masked, maps).
    static int ShapeFeatures(const MeshShape& s, const Mesh& mesh, GpuTextures& textures, bool full);
    // Sets a skinned shape's joints, or its model matrix when it is rigid.
    void placeShape(const GlProgram& p, const MeshShape& s, const glm::mat4& model, bool skinned);

    WorldLook low_{Quality::Low};
    std::unique_ptr<WorldLook> full_;
    bool fullFailed_ = false;
    GpuMeshes meshes_;
    GlVertexArray lines_, spots_;  // spots: particles and blob shadows
    GlVertexArray dome_;  // the sky's directions
    GLsizei domeCount_ = 0;
    static constexpr int kSunCapCorners = 32;
    GlVertexArray sunCap_;
    std::set<GLuint> groundTextures_;
    // The baked ground colours of each terrain, while it lives.
    struct Baked {
        std::weak_ptr<Liveness> alive;
        GLuint texture = 0;
    };
    std::map<const Terrain*, Baked> baked_;
    GLuint copiesBuffer_ = 0;
    GLuint groundSamplers_[2] = {0, 0};  // the baked ground's lookups (clamped) and its grain's (repeated)
    std::vector<glm::mat4> near_;  // the copies near enough, gathered for a draw
    std::vector<glm::mat4> inView_;  // of them, those whose part is in view
    ShadowMap shadowMap_;
    std::vector<glm::mat4> joints_;
    std::vector<Vec4> jointRows_;
    // The drawn components of the loaded scenes, gathered in one walk at the start of a
    // frame: the shadow map, each camera's view and the lists below all use them, and a
    // search of its own for each kind would walk the whole scene again.
    struct Drawn {
        std::vector<Camera*> cameras;
        std::vector<MeshShape*> shapes;
        std::vector<Scatter*> scatters;
        std::vector<Terrain*> terrains;
        std::vector<BlobShadow*> blobs;
        std::vector<LineRenderer*> lines;
        std::vector<ParticleEmitter*> emitters;
    };
    void gather(const Engine& engine);
    Drawn drawn_;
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

// The world's frame into the final frame: graded when the scene has a colour
// grading, its edges smoothed (FXAA) with `smooth`, else copied. The source is
// width x height, stretched over the frame bound when that is larger. (A shader's
// copy, not a framebuffer blit: the software renderer's stretching blit costs
// several times as much.)
class GradePass {
public:
    bool init(std::string& error);
    ~GradePass();
    void draw(Engine& engine, GLuint source, bool smooth, int width, int height);

private:
    GlProgram programs_[4];  // by grading (1) and smoothing (2)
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
