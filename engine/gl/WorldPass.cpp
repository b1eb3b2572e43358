#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/gl/RendererParts.h"
#include "engine/gl/Shaders.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorGrading.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshShape.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Skin.h"
#include "engine/render/Sky.h"
#include "engine/render/Scatter.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

// ---- Meshes ----

const GpuMeshes::Buffers& GpuMeshes::of(const std::shared_ptr<const Mesh>& mesh) {
    Buffers& b = meshes_[mesh.get()];
    if (b.vertices && b.source.lock() == mesh) return b;
    b.source = mesh;
    b.count = static_cast<GLsizei>(mesh->indices.size());
    // Interleaved position, normal, uv, and for a skinned mesh its joints and weights.
    const bool skinned = mesh->skinned();
    std::vector<float> data;
    data.reserve(mesh->positions.size() * (skinned ? 16 : 8));
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        const Vec3 p = mesh->positions[i];
        const Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
        const Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2(0);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        if (!skinned) continue;
        const glm::u16vec4 j = i < mesh->joints.size() ? mesh->joints[i] : glm::u16vec4(0);
        const Vec4 w = i < mesh->weights.size() ? mesh->weights[i] : Vec4(1, 0, 0, 0);
        data.insert(data.end(), {float(j.x), float(j.y), float(j.z), float(j.w), w.x, w.y, w.z, w.w});
    }
    Vec3 lo(0), hi(0);
    if (!mesh->positions.empty()) lo = hi = mesh->positions[0];
    for (const Vec3& p : mesh->positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    b.centre = (lo + hi) * 0.5f;
    b.radius = glm::length(hi - lo) * 0.5f;
    if (skinned) {
        b.vertices.make({3, 3, 2, 4, 4}, true);
    } else {
        b.vertices.make({3, 3, 2}, true);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return b;
}

// The weak pointers do not keep a mesh alive, so an entry expires with the mesh's last owner.
// References returned by of may die here.
void GpuMeshes::prune() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- Shadow map ----

ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
}

void ShadowMap::resize(int size) {
    if (fbo_ && size == size_) return;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    size_ = size;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a compared lookup mixes the four nearest results: each
    // lookup is already a 2 x 2 percentage-closer filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

void ShadowMap::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
}

// ---- Looks ----

WorldLook::WorldLook(Quality q) : quality_(q) {}

bool WorldLook::vertexLit(Kind kind, int features) const {
    return quality_ == Quality::Medium && kind == kMesh &&
           !(features & (kShadows | kNormalMap | kMetalRoughMap | kMetallic));
}

const GlProgram& WorldLook::use(Kind kind, int features) {
    std::unique_ptr<GlProgram>& p = programs_[features * kKinds + kind];
    if (!p) {
        p = std::make_unique<GlProgram>();
        std::string defines;
        if (features & kSkinned) defines += "#define SKINNED 1\n";
        if (features & kTextured) defines += "#define TEXTURED 1\n";
        if (features & kAlphaMask) defines += "#define ALPHA_MASK 1\n";
        if (features & kEmissiveMap) defines += "#define EMISSIVE_MAP 1\n";
        if (features & kMetalRoughMap) defines += "#define METAL_ROUGH_MAP 1\n";
        if (full()) {
            defines += "#define SKY 1\n";
            if (features & kFog) defines += "#define FOG 1\n";
            if (features & kSpecular) defines += "#define SPECULAR 1\n";
            if (features & kSplat) defines += "#define SPLAT 1\n";
            if (features & kBakedSplat) defines += "#define SPLAT_BAKED 1\n";
            if (features & kNormalMap) defines += "#define NORMAL_MAP 1\n";
            const int taps = features & kShadows ? 4 : 0;
            defines += "#define SHADOW_TAPS " + std::to_string(taps) + "\n";
            if (vertexLit(kind, features)) defines += "#define VERTEX_LIGHT 1\n";
            if (features & kPixelFog) defines += "#define PIXEL_FOG 1\n";
            if (features & kSunCap) defines += "#define SUN_CAP 1\n";
        }
        if (features & kInstanced) defines += "#define INSTANCED 1\n";
        const std::pair<const char*, const char*> kSources[kKinds] = {
            {shaders::kMeshVertex, shaders::kMeshFragment},
            {shaders::kLineVertex, shaders::kLineFragment},
            {shaders::kParticleVertex, shaders::kParticleFragment},
            {shaders::kSkyVertex, shaders::kSkyFragment},
            {shaders::kMeshVertex, shaders::kDepthFragment}};
        const std::string fragment = std::string(shaders::kWorldCommon) + kSources[kind].second;
        // The sky's vertices take the gradient, particles' and vertex-lit meshes' their
        // fog and light: the shared functions go before them too.
        const std::string vertex = kind == kSky || (full() && (kind == kParticle || vertexLit(kind, features)))
                                       ? std::string(shaders::kWorldCommon) + kSources[kind].first
                                       : std::string(kSources[kind].first);
        std::string error;
        if (!p->build(vertex.c_str(), fragment.c_str(), error, defines) && error_.empty()) error_ = error;
    }
    p->use();
    return *p;
}

// ---- World ----

// The six planes of a view's volume (left, right, bottom, top, near, far), each
// with its normal pointing inwards and of unit length.
struct ViewVolume {
    Vec4 planes[6];
    explicit ViewVolume(const glm::mat4& viewProj) {
        const glm::mat4 t = glm::transpose(viewProj);
        for (int i = 0; i < 3; ++i) {
            planes[2 * i] = t[3] + t[i];
            planes[2 * i + 1] = t[3] - t[i];
        }
        for (Vec4& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-20f);
    }
    // False when the sphere lies wholly outside: then nothing of it can be seen.
    bool holds(Vec3 centre, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

namespace {

// The largest scale of a transform's axes: a sphere it carries grows by as much.
float LargestScale(const glm::mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// The glow a material adds where its "_EMISSION" keyword is on.
Vec3 EmissionOf(const Material* m) {
    // A quarter of the emission colour is added: a channel of 2 adds 0.5. Its alpha plays no part.
    if (!m || !m->isKeywordEnabled("_EMISSION")) return Vec3(0);
    const Color e = m->getColor("_EmissionColor");
    return Vec3(e.r, e.g, e.b) * 0.25f;
}

// As the shaders' toLinear: the square of a screen colour.
Vec3 Linear(Vec3 c) { return c * c; }
Vec3 Linear(Color c) { return Linear(Vec3(c.r, c.g, c.b)); }

// Two triangles of a square, corners -1 to 1.
constexpr Vec2 kSquare[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};

bool Opaque(const MeshShape* s) { return !s->material || !s->material->seeThrough(); }

// The material's base texture: made at run time, else its file; 0 when it has none
// or the file does not load.
GLuint BaseTexture(const Material& m, GpuTextures& textures) {
    return m.texture ? textures.of(m.texture) : textures.ofFile(m.textureFile.path, nullptr, GpuTextures::Use::Surface);
}

// The sky's uniforms, which every program of the full look shares: the sky's
// colours (or the flat ambient light when the scene has no sky) and its fog, seen
// from `eye` out to the camera's far clip distance `far`.
void SetSky(const GlProgram& p, const Sky* sky, const SceneLight& light, Vec3 eye, float far) {
    p.set("uEye", eye);
    p.set("uSunDir", light.sunDirection);
    p.set("uSunColor", Linear(light.sunColor));
    if (sky) {
        p.set("uSkyZenith", Linear(sky->zenithColor));
        p.set("uSkyHorizon", Linear(sky->horizonColor));
        p.set("uSkyGround", Linear(sky->groundColor));
        const float thinning = sky->fogHeight > 0 ? 1 / sky->fogHeight : 0.0f;
        const float atEye = std::exp(-thinning * (eye.y - sky->object().position().y));
        p.set("uFog", Vec4(std::max(sky->fogDensity, 0.0f) * atEye, std::max(sky->fogStart, 0.0f), thinning,
                           far > 0 ? 1 / far : 0.0f));
        p.set("uAmbientScale", std::max(sky->ambient, 0.0f));
    } else {
        const Vec3 a = Linear(light.ambient);
        p.set("uSkyZenith", a);
        p.set("uSkyHorizon", a);
        p.set("uSkyGround", a);
        p.set("uAmbientScale", 1.0f);
    }
}

// Meshes larger than this (metres, the sphere about them) are fogged for each pixel
// when they are lit at their vertices: along a long face the fog does not change
// evenly (a road or a ground plane would take its far end's fog near the eye).
// Terrains by the size of their cells.
constexpr float kVertexFogReach = 30;

// A material that gives neither metalness nor roughness is matt, with no highlight:
// the shapes made with a colour alone keep their colour.
bool HasHighlight(const Material* m) { return m && (m->has("_Metallic") || m->has("_Roughness")); }

// The fog feature of the full look's programs: on where the sky has fog.
int FogOf(const Sky* sky) { return sky && sky->fogDensity > 0 ? WorldLook::kFog : 0; }

}  // namespace

bool WorldPass::init(std::string& error) {
    for (WorldLook::Kind k : {WorldLook::kMesh, WorldLook::kLine, WorldLook::kParticle}) {
        low_.use(k);
        if (!low_.error().empty()) {
            error = low_.error();
            return false;
        }
    }
    lines_.make({3, 4});  // position, colour
    spots_.make({3, 2, 4});  // position, corner, colour
    glBindVertexArray(0);
    // The sky's dome: rings of directions, close together about the horizon where the
    // gradient changes fastest, 32 about.
    constexpr float kRings[] = {-90, -30, -12, -4, 0, 2, 5, 10, 18, 30, 45, 65, 90};
    constexpr int kAround = 32, kRingCount = static_cast<int>(std::size(kRings));
    std::vector<float> dirs;
    std::vector<uint32_t> order;
    for (float e : kRings)
        for (int k = 0; k <= kAround; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / kAround, up = glm::radians(e);
            dirs.insert(dirs.end(), {std::cos(up) * std::cos(a), std::sin(up), std::cos(up) * std::sin(a)});
        }
    for (int r = 0; r + 1 < kRingCount; ++r)
        for (int k = 0; k < kAround; ++k) {
            const uint32_t a = r * (kAround + 1) + k, b = a + 1, c = a + kAround + 1, d = c + 1;
            order.insert(order.end(), {a, b, c, b, d, c});
        }
    dome_.make({3}, true);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(float)), dirs.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(order.size() * sizeof(uint32_t)), order.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    domeCount_ = static_cast<GLsizei>(order.size());
    // The sun's cap: a fan from its centre round its rim.
    std::vector<float> fan = {0, 0, 0};
    for (int k = 0; k <= kSunCapCorners; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / kSunCapCorners;
        fan.insert(fan.end(), {std::cos(a), std::sin(a), 1});
    }
    sunCap_.make({3});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fan.size() * sizeof(float)), fan.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    glGenBuffers(1, &copiesBuffer_);
    // The baked ground and its grain at medium: each lookup bilinear in the nearest
    // mipmap, half the work of a trilinear one, where the difference does not show
    // (the colours change slowly, the grain is faint).
    glGenSamplers(2, groundSamplers_);
    for (int i = 0; i < 2; ++i) {
        const GLint wrap = i == 0 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glSamplerParameteri(groundSamplers_[i], GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glSamplerParameteri(groundSamplers_[i], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(groundSamplers_[i], GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(groundSamplers_[i], GL_TEXTURE_WRAP_T, wrap);
    }
    return true;
}

WorldPass::~WorldPass() {
    for (auto& [terrain, b] : baked_) glDeleteTextures(1, &b.texture);

    if (copiesBuffer_) glDeleteBuffers(1, &copiesBuffer_);
    if (groundSamplers_[0]) glDeleteSamplers(2, groundSamplers_);
}

WorldLook& WorldPass::look(Engine& engine) {
    const Quality q = engine.service<RenderSettings>().quality;
    if (full_ && !full_->error().empty() && !fullFailed_) {
        engine.log().errorf("renderer: a shader of the {} quality does not build, drawing as low: {}",
                            QualityName(full_->quality()), full_->error());
        fullFailed_ = true;
    }
    if (q == Quality::Low || fullFailed_) return low_;
    if (!full_ || full_->quality() != q) full_ = std::make_unique<WorldLook>(q);
    return *full_;
}

void WorldPass::draw(Engine& engine, GpuTextures& textures, int width, int height) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1);  // glClearDepth is not in GLES
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gather(engine);
    std::vector<Camera*> cameras = drawn_.cameras;
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras) drawCamera(engine, *c, textures, Vec2(static_cast<float>(width), static_cast<float>(height)));

    meshes_.prune();
    glDisable(GL_SCISSOR_TEST);
}

void WorldPass::gather(const Engine& engine) {
    Drawn& d = drawn_;
    const auto clear = [](auto&... lists) { (lists.clear(), ...); };
    clear(d.cameras, d.shapes, d.scatters, d.terrains, d.blobs, d.lines, d.emitters);
    for (Scene* scene : engine.loadedScenes())
        scene->forEach([&](SceneObject* o) {
            if (!o->activeInTree()) return;
            for (size_t i = 0; i < o->componentCount(); ++i) {
                Component* c = o->component(i);
                if (!c->isActiveAndEnabled()) continue;
                if (auto* t = dynamic_cast<MeshShape*>(c)) d.shapes.push_back(t);
                if (auto* t = dynamic_cast<Camera*>(c)) d.cameras.push_back(t);
                if (auto* t = dynamic_cast<Scatter*>(c)) d.scatters.push_back(t);
                if (auto* t = dynamic_cast<Terrain*>(c)) d.terrains.push_back(t);
                if (auto* t = dynamic_cast<BlobShadow*>(c)) d.blobs.push_back(t);
                if (auto* t = dynamic_cast<LineRenderer*>(c)) d.lines.push_back(t);
                if (auto* t = dynamic_cast<ParticleEmitter*>(c)) d.emitters.push_back(t);
            }
        });
}

void WorldPass::useMaterial(const GlProgram& p, const Material* m, GpuTextures& textures, bool full) {
    static const Material fallback;
    if (!m) m = &fallback;
    p.set("uColor", Vec4(m->color.r, m->color.g, m->color.b, m->color.a));
    p.set("uEmission", EmissionOf(m) + Vec3(m->emissive.r, m->emissive.g, m->emissive.b));
    const GLuint tex = BaseTexture(*m, textures);
    p.set("uLit", m->shader == "unlit" ? 0 : 1);
    p.set("uOpaque", m->alphaMode == AlphaMode::Opaque ? 1 : 0);
    p.set("uAlphaCutoff", m->alphaCutoff);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    p.set("uTexture", 0);
    // Units 0 and 1 hold the base texture and the shadow map.
    const auto bind = [&](int unit, const char* name, const MaterialMap& map, GpuTextures::Use use) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, map.texture ? textures.of(map.texture) : textures.ofFile(map.file.path, nullptr, use));
        p.set(name, unit);
        glActiveTexture(GL_TEXTURE0);
    };
    if (!m->emissiveMap.empty()) bind(3, "uEmissiveMap", m->emissiveMap, GpuTextures::Use::Surface);
    if (!full) return;
    p.set("uMetallic", m->has("_Metallic") ? m->getFloat("_Metallic") : 0.0f);
    p.set("uRoughness", m->has("_Roughness") ? m->getFloat("_Roughness") : 1.0f);
    if (!m->normalMap.empty()) {
        bind(2, "uNormalMap", m->normalMap, GpuTextures::Use::Surface);
        p.set("uNormalScale", m->normalScale);
    }
    if (!m->metallicRoughnessMap.empty()) bind(4, "uMetalRoughMap", m->metallicRoughnessMap, GpuTextures::Use::Surface);
    p.set("uAmbient", Vec3(0));
}

int WorldPass::MaterialFeatures(const Material* m, GpuTextures& textures, bool full) {
    // Each feature is a part of the program, not a branch on a uniform: the software
    // renderer runs both sides of a branch, a texture lookup that is not used among them.
    if (!m) return 0;
    int f = 0;
    if (BaseTexture(*m, textures)) f |= WorldLook::kTextured;
    if (m->alphaMode == AlphaMode::Mask) f |= WorldLook::kAlphaMask;
    if (!m->emissiveMap.empty()) f |= WorldLook::kEmissiveMap;
    if (full && HasHighlight(m) && !m->metallicRoughnessMap.empty()) f |= WorldLook::kMetalRoughMap;
    if (full && HasHighlight(m) && m->has("_Metallic") && m->getFloat("_Metallic") > 0) f |= WorldLook::kMetallic;
    if (full && !m->normalMap.empty()) f |= WorldLook::kNormalMap;
    return f;
}

int WorldPass::ShapeFeatures(const MeshShape& s, const Mesh& mesh, GpuTextures& textures, bool full) {
    int f = MaterialFeatures(s.material.get(), textures, full);
    if (!s.skin.empty() && mesh.skinned() && s.skin.joints.size() <= Skin::kMaxJoints) f |= WorldLook::kSkinned;
    return f;
}

void WorldPass::placeShape(const GlProgram& p, const MeshShape& s, const glm::mat4& model, bool skinned) {
    if (!skinned) {
        p.set("uModel", model);
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(p.at("uNormal"), 1, GL_FALSE, &normal[0][0]);
        return;
    }
    JointMatrices(s.skin, joints_);
    jointRows_.clear();
    for (const glm::mat4& j : joints_)
        for (int row = 0; row < 3; ++row) jointRows_.push_back(Vec4(j[0][row], j[1][row], j[2][row], j[3][row]));
    glUniform4fv(p.at("uJoints"), static_cast<GLsizei>(jointRows_.size()), &jointRows_[0].x);
}

void WorldPass::drawCamera(Engine& engine, Camera& camera, GpuTextures& textures, Vec2 frame) {
    const Rect& v = camera.viewport;
    const Rect r{v.x * frame.x, v.y * frame.y, v.width * frame.x, v.height * frame.y};
    const GLint x = static_cast<GLint>(r.x), y = static_cast<GLint>(r.y);
    const GLsizei w = static_cast<GLsizei>(r.width), h = static_cast<GLsizei>(r.height);
    if (w <= 0 || h <= 0) return;
    WorldLook& l = look(engine);
    const bool full = l.full();
    const SceneLight light = CurrentLight(engine);
    const Sky* sky = full ? Sky::Current(engine) : nullptr;
    // The shadow map at high quality: each lookup of it costs the software renderer
    // more than the rest of a medium frame's extra work together.
    const bool sunShadows = l.quality() == Quality::High && light.shadows && glm::length(light.sunColor) > 0;
    glm::mat4 shadowMatrix(1);
    if (sunShadows) shadowMatrix = drawShadowMap(camera, light, l, textures);

    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    const Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(camera.clearColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const glm::mat4 viewProj = camera.projectionMatrix() * camera.viewMatrix();
    const Vec3 eye = camera.object().position();
    const int fog = FogOf(sky);
    // The camera's and the light's uniforms, set once per program and camera.
    std::vector<const GlProgram*> prepared;
    const auto meshProgram = [&](int features) -> const GlProgram& {
        const GlProgram& p = l.use(WorldLook::kMesh, features);
        if (std::find(prepared.begin(), prepared.end(), &p) != prepared.end()) return p;
        prepared.push_back(&p);
        p.set("uViewProj", viewProj);
        p.set("uSunDir", light.sunDirection);
        if (!full) {
            p.set("uSunColor", light.sunColor);
            p.set("uAmbient", light.ambient);
            return p;
        }
        SetSky(p, sky, light, eye, camera.farClip);
        if (sunShadows) {
            p.set("uShadowMatrix", shadowMatrix);
            const float texel = 1.0f / static_cast<float>(l.shadowMapSize());
            // Receivers look up a little off their surface, along its normal: about
            // two texels of the map at the distance it covers.
            p.set("uShadowParams", Vec3(texel, light.shadowStrength, light.shadowDistance * 2.5f * texel));
            p.set("uShadowMap", 1);
        }
        return p;
    };
    if (sunShadows) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
        glActiveTexture(GL_TEXTURE0);
    }
    const int lightFeatures = fog | (sunShadows ? WorldLook::kShadows : 0);
    // The terrains first (they cover most of the view, and what they hide is then not
    // shaded), then the opaque shapes from the nearest out, for the same reason; the
    // sky behind them all, then the see-through shapes from the farthest in.
    std::vector<MeshShape*> shapes = drawn_.shapes;
    const auto firstSeeThrough = std::stable_partition(shapes.begin(), shapes.end(), Opaque);
    const auto byDistance = [&](auto first, auto last, bool nearestFirst) {
        std::vector<std::pair<float, MeshShape*>> order;
        for (auto it = first; it != last; ++it) {
            const Vec3 d = (*it)->object().position() - eye;
            order.push_back({nearestFirst ? glm::dot(d, d) : -glm::dot(d, d), *it});
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < order.size(); ++i) first[static_cast<std::ptrdiff_t>(i)] = order[i].second;
    };
    byDistance(shapes.begin(), firstSeeThrough, true);
    byDistance(firstSeeThrough, shapes.end(), false);
    // What lies outside the view is not sent: the software renderer would run every
    // vertex of it through the vertex shader before clipping it away.
    const ViewVolume volume(viewProj);
    const auto drawShape = [&](MeshShape* s) {
        std::shared_ptr<const Mesh> m = s->drawnMesh();
        if (!m || m->indices.empty()) return;
        const Material* material = s->material.get();
        const int features = ShapeFeatures(*s, *m, textures, full);
        const glm::mat4 model = s->object().worldMatrix();
        const auto& b = meshes_.of(m);
        // A skinned mesh's joints may carry it about its bind pose: twice the sphere holds it.
        const float reach = b.radius * LargestScale(model) * (features & WorldLook::kSkinned ? 2.0f : 1.0f);
        if (!volume.holds(Vec3(model * Vec4(b.centre, 1)), reach)) return;
        const int fogAt = reach > kVertexFogReach ? WorldLook::kPixelFog : 0;
        const GlProgram& mesh = meshProgram(features | fogAt |
                                            (full && HasHighlight(material) ? lightFeatures | WorldLook::kSpecular
                                                                            : lightFeatures));
        // A triangle faces along (b - a) x (c - a); seen through the left-handed
        // camera a face turned towards it runs clockwise on the screen, and a mirrored
        // object (negative scale) turns that round. The lit shader takes the face's
        // side from this, so a wrong setting lights the faces the sun does not reach.
        glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
        if (material && !material->doubleSided) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        placeShape(mesh, *s, model, features & WorldLook::kSkinned);
        useMaterial(mesh, material, textures, full);
        b.vertices.bind();
        glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    };
    // What is opaque is drawn without blending: it would read and mix every pixel
    // it covers for nothing. The software renderer starts on what has been sent at
    // each flush while the rest is prepared: the main thread's work (ours, and the
    // driver's on vertices and triangles) and the drawing threads' then overlap.
    glDisable(GL_BLEND);
    drawTerrains(engine, textures, meshProgram, lightFeatures, full);
    glFlush();
    std::for_each(shapes.begin(), firstSeeThrough, drawShape);
    glFlush();
    // The scattered copies from medium up: the plain look keeps its cost.
    if (full) drawScatters(volume, eye, textures, meshProgram, lightFeatures, full);
    // (Seen through an orthographic camera the sky has no far point: its background.)
    if (sky && camera.clearColor && !camera.orthographic) drawSky(l, viewProj, *sky, light);
    glEnable(GL_BLEND);
    glFlush();
    std::for_each(firstSeeThrough, shapes.end(), drawShape);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    // The shadow map takes the place of the blob shadows.
    if (!sunShadows) drawShadows(engine, camera, viewProj, l, fog);
    glBindVertexArray(0);
    drawLines(engine, camera, viewProj, l, fog);
    drawParticles(engine, camera, viewProj, l, fog);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
}

glm::mat4 WorldPass::drawShadowMap(Camera& camera, const SceneLight& light, WorldLook& l,
                                   GpuTextures& textures) {
    // The corners of the camera's view out to the shadow distance.
    const glm::mat4 inverse = glm::inverse(camera.projectionMatrix() * camera.viewMatrix());
    const Vec3 eye = camera.object().position(), forward = camera.object().forward();
    Vec3 corners[8];
    for (int i = 0; i < 4; ++i) {
        const Vec2 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f);
        const glm::vec4 n = inverse * glm::vec4(ndc, -1, 1), f = inverse * glm::vec4(ndc, 1, 1);
        const Vec3 nearPoint = Vec3(n) / n.w, farPoint = Vec3(f) / f.w;
        const float dn = glm::dot(nearPoint - eye, forward), df = glm::dot(farPoint - eye, forward);
        const float t = df > dn ? std::clamp((light.shadowDistance - dn) / (df - dn), 0.0f, 1.0f) : 1.0f;
        corners[i] = nearPoint;
        corners[i + 4] = glm::mix(nearPoint, farPoint, t);
    }
    // A sphere around them, so that the map's size stays as the camera turns, and a
    // centre moved in whole texels, so that its texels stay put on the ground.
    Vec3 centre(0);
    for (const Vec3& c : corners) centre += c / 8.0f;
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);
    const Vec3 dir = light.sunDirection;
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    glm::mat4 view = glm::lookAt(Vec3(0), dir, up);
    const float texel = 2 * radius / static_cast<float>(l.shadowMapSize());
    glm::vec4 c = view * glm::vec4(centre, 1);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Casters up to this far towards the sun beyond the view's sphere still shade it.
    constexpr float kReachTowardsSun = 400;
    const glm::mat4 proj =
        glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - radius - kReachTowardsSun, -c.z + radius);
    const glm::mat4 sunViewProj = proj * view;

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    shadowMap_.resize(l.shadowMapSize());
    shadowMap_.bind();
    glDisable(GL_SCISSOR_TEST);
    glClearDepthf(1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    for (MeshShape* s : drawn_.shapes) {
        if (!s->castShadows || !Opaque(s) || (s->material && s->material->shader == "unlit")) continue;
        std::shared_ptr<const Mesh> m = s->drawnMesh();
        if (!m || m->indices.empty()) continue;
        const glm::mat4 model = s->object().worldMatrix();
        const auto& b = meshes_.of(m);
        // Left out when its bounding sphere lies outside the map's box. A skinned
        // mesh's joints may carry it about its bind pose: twice the sphere holds it.
        const int features = ShapeFeatures(*s, *m, textures, false) & (WorldLook::kSkinned | WorldLook::kAlphaMask);
        const float scale = LargestScale(model) * (features & WorldLook::kSkinned ? 2.0f : 1.0f);
        const glm::vec4 at = sunViewProj * model * glm::vec4(b.centre, 1);
        const float reach = b.radius * scale / radius;
        if (std::abs(at.x) > 1 + reach || std::abs(at.y) > 1 + reach || at.z < -1 - reach * 0.5f) continue;
        const GlProgram& depth = l.use(WorldLook::kDepth, features);
        depth.set("uViewProj", sunViewProj);
        placeShape(depth, *s, model, features & WorldLook::kSkinned);
        if (features & WorldLook::kAlphaMask) {
            const Material* mat = s->material.get();
            GLuint tex = mat->texture ? textures.of(mat->texture)
                                      : textures.ofFile(mat->textureFile.path, nullptr, GpuTextures::Use::Surface);
            glBindTexture(GL_TEXTURE_2D, tex);
            depth.set("uTexture", 0);
            depth.set("uAlphaCutoff", mat->alphaCutoff);
        }
        b.vertices.bind();
        glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    }
    const GlProgram& depthCopies = l.use(WorldLook::kDepth, WorldLook::kInstanced);
    depthCopies.set("uViewProj", sunViewProj);
    for (Scatter* s : drawn_.scatters)
        for (const ScatterPart& part : s->parts) {
            if (!part.castShadows) continue;
            depthCopies.set("uModel", part.transform());
            const glm::mat3 normal(1);
            glUniformMatrix3fv(depthCopies.at("uNormal"), 1, GL_FALSE, &normal[0][0]);
            near_.clear();
            const float reach = radius + s->drawDistance;
            for (const glm::mat4& c : s->copies())
                if (glm::length(Vec3(c[3]) - centre) < reach) near_.push_back(c);
            drawCopies(s->meshOf(part), near_);
        }
    const GlProgram& depth = l.use(WorldLook::kDepth);
    depth.set("uViewProj", sunViewProj);
    for (Terrain* t : drawn_.terrains) {
        std::shared_ptr<const Mesh> m = t->castShadows ? t->mesh() : nullptr;
        if (!m) continue;
        depth.set("uModel", glm::translate(glm::mat4(1), t->object().position()));
        const auto& b = meshes_.of(m);
        b.vertices.bind();
        glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    const glm::mat4 toMap = glm::translate(glm::mat4(1), Vec3(0.5f)) * glm::scale(glm::mat4(1), Vec3(0.5f));
    return toMap * sunViewProj;
}

void WorldPass::drawCopies(const std::shared_ptr<const Mesh>& mesh, const std::vector<glm::mat4>& copies) {
    if (!mesh || mesh->indices.empty() || copies.empty()) return;
    const auto& b = meshes_.of(mesh);
    b.vertices.bind();
    glBindBuffer(GL_ARRAY_BUFFER, copiesBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(copies.size() * sizeof(glm::mat4)), copies.data(), GL_STREAM_DRAW);
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(8 + i);
        glVertexAttribPointer(8 + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<const void*>(sizeof(glm::vec4) * i));
        glVertexAttribDivisor(8 + i, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(copies.size()));
    // The mesh's array is shared with its single drawings: it keeps no copies.
    for (GLuint i = 0; i < 4; ++i) glDisableVertexAttribArray(8 + i);
    glBindVertexArray(0);
}

void WorldPass::drawScatters(const ViewVolume& volume, Vec3 eye, GpuTextures& textures,
                             const std::function<const GlProgram&(int)>& program, int features, bool full) {
    for (Scatter* s : drawn_.scatters) {
        near_.clear();
        const float far = std::max(s->drawDistance, 0.0f);
        for (const glm::mat4& c : s->copies())
            if (glm::length(Vec3(c[3]) - eye) < far) near_.push_back(c);
        if (near_.empty()) continue;
        for (const ScatterPart& part : s->parts) {
            const std::shared_ptr<const Mesh> mesh = s->meshOf(part);
            if (!mesh || mesh->indices.empty()) continue;
            const glm::mat4 model = part.transform();
            // The copies whose part is in view.
            const auto& b = meshes_.of(mesh);
            const Vec3 centre = Vec3(model * Vec4(b.centre, 1));
            const float radius = b.radius * LargestScale(model);
            inView_.clear();
            for (const glm::mat4& c : near_)
                if (volume.holds(Vec3(c * Vec4(centre, 1)), radius * LargestScale(c))) inView_.push_back(c);
            if (inView_.empty()) continue;
            const Material* material = part.material.get();
            const GlProgram& p = program(WorldLook::kInstanced | MaterialFeatures(material, textures, full) |
                                         (full && HasHighlight(material) ? features | WorldLook::kSpecular : features));
            glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
            p.set("uModel", model);
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
            glUniformMatrix3fv(p.at("uNormal"), 1, GL_FALSE, &normal[0][0]);
            useMaterial(p, material, textures, full);
            drawCopies(mesh, inView_);
        }
    }
    glFrontFace(GL_CCW);
}

GLuint WorldPass::bakedTexture(const Terrain& t, const Terrain::BakedGround& baked) {
    for (auto it = baked_.begin(); it != baked_.end();) {
        if (it->second.alive.expired()) {
            glDeleteTextures(1, &it->second.texture);
            it = baked_.erase(it);
        } else {
            ++it;
        }
    }
    Baked& b = baked_[&t];
    if (b.texture) return b.texture;
    b.alive = t.liveness();
    b.texture = MakeTexture(baked.width, baked.height, 4, baked.rgba.data(), true);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenerateMipmap(GL_TEXTURE_2D);
    return b.texture;
}

GLuint WorldPass::groundTexture(GpuTextures& textures, const std::string& path) {
    const GLuint t = textures.ofFile(path);
    if (!t || groundTextures_.count(t)) return t;
    groundTextures_.insert(t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

void WorldPass::drawTerrains(Engine& engine, GpuTextures& textures,
                             const std::function<const GlProgram&(int)>& program, int features, bool full) {
    for (Terrain* t : drawn_.terrains) {
        std::shared_ptr<const Mesh> m = t->mesh();
        if (!m) continue;
        // The splat map and its layers (the first stands in for any left out) at
        // high quality, their baked mix at medium (each lookup costs the software
        // renderer a millisecond or more over the ground); the plain colour without
        // them, and in the plain look.
        const bool mixAll = full && engine.service<RenderSettings>().atLeast(Quality::High);
        GLuint splat = 0, layers[4] = {0, 0, 0, 0};
        const Terrain::BakedGround* baked = full && !mixAll ? t->bakedGround() : nullptr;
        if (mixAll && !t->splatMap.empty() && !t->layers.empty()) {
            splat = textures.ofFile(t->splatMap.path);
            for (size_t i = 0; i < 4; ++i) layers[i] = groundTexture(textures, t->layers[std::min(i, t->layers.size() - 1)].path);
        } else if (baked) {
            splat = bakedTexture(*t, *baked);
            layers[0] = layers[1] = layers[2] = layers[3] = groundTexture(textures, t->layers[0].path);
        }
        const bool splatted = splat && std::all_of(std::begin(layers), std::end(layers), [](GLuint l) { return l != 0; });
        const Vec2 cell = t->size / Vec2(std::max(t->heightMap.columns - 1, 1), std::max(t->heightMap.rows - 1, 1));
        const int fogAt = std::max(cell.x, cell.y) > kVertexFogReach ? WorldLook::kPixelFog : 0;
        const GlProgram& p =
            program(fogAt | (!splatted ? features : features | (mixAll ? WorldLook::kSplat : WorldLook::kBakedSplat)));
        glFrontFace(GL_CW);
        p.set("uModel", glm::translate(glm::mat4(1), t->object().position()));
        const glm::mat3 normal(1);
        glUniformMatrix3fv(p.at("uNormal"), 1, GL_FALSE, &normal[0][0]);
        const Color c = splatted ? t->color : t->plainColor;
        p.set("uColor", Vec4(c.r, c.g, c.b, 1));
        p.set("uEmission", Vec3(0));
        p.set("uLit", 1);
        if (full) {
            p.set("uMetallic", 0.0f);
            p.set("uRoughness", 1.0f);
        }
        if (splatted) {
            const char* names[5] = {"uSplat", "uLayer0", "uLayer1", "uLayer2", "uLayer3"};
            const GLuint units[5] = {splat, layers[0], layers[1], layers[2], layers[3]};
            for (int i = 0; i < 5; ++i) {
                glActiveTexture(GL_TEXTURE2 + i);
                glBindTexture(GL_TEXTURE_2D, units[i]);
                p.set(names[i], 2 + i);
                if (baked && i < 2) glBindSampler(2 + i, groundSamplers_[i]);
            }
            glActiveTexture(GL_TEXTURE0);
            p.set("uLayerTiling", Vec4(std::max(t->tiling, 0.0f)));
            p.set("uDetailMean", baked ? baked->detailMean : 1.0f);
        }
        const auto& b = meshes_.of(m);
        b.vertices.bind();
        glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
        for (GLuint unit : {2, 3}) glBindSampler(unit, 0);
    }
    glFrontFace(GL_CCW);
}

void WorldPass::drawSky(WorldLook& l, const glm::mat4& viewProj, const Sky& sky, const SceneLight& light) {
    // At the far plane, behind everything drawn so far, and only where nothing is.
    // Seen from inside: the last shape drawn may have left face culling on.
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    const GlProgram& dome = l.use(WorldLook::kSky);
    SetSky(dome, &sky, light, Vec3(0), 0);
    dome.set("uViewProj", viewProj);
    dome_.bind();
    glDrawElements(GL_TRIANGLES, domeCount_, GL_UNSIGNED_INT, nullptr);
    // The glow and the disc about the sun, added over the dome: out to where the
    // glow is below a step of the screen's colours (25 degrees), or past the disc.
    const float sunSize = std::clamp(sky.sunSize, 0.01f, 30.0f);
    const float rim = glm::radians(std::min(std::max(25.0f, sunSize * 1.7f), 80.0f));
    const Vec3 toSun = -glm::normalize(light.sunDirection);
    const Vec3 side = glm::normalize(glm::cross(std::abs(toSun.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0), toSun));
    const glm::mat3 turn(side, glm::cross(toSun, side), toSun);
    const GlProgram& cap = l.use(WorldLook::kSky, WorldLook::kSunCap);
    SetSky(cap, &sky, light, Vec3(0), 0);
    cap.set("uViewProj", viewProj);
    glUniformMatrix3fv(cap.at("uTurn"), 1, GL_FALSE, &turn[0][0]);
    cap.set("uCapRim", Vec2(std::sin(rim), std::cos(rim)));
    cap.set("uSunCos", std::cos(glm::radians(sunSize)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    sunCap_.bind();
    glDrawArrays(GL_TRIANGLE_FAN, 0, kSunCapCorners + 2);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void WorldPass::drawShadows(Engine& engine, Camera& camera, const glm::mat4& viewProj, WorldLook& look, int fog) {
    // Lifted off the ground so that depth tells them from it at a distance.
    constexpr float kLift = 0.03f;
    std::vector<float> discs;
    for (BlobShadow* b : drawn_.blobs) {
        const float strength = b->strength();
        if (strength <= 0 || b->radius <= 0) continue;
        const Vec3 at = b->object().position();
        for (Vec2 c : kSquare)
            discs.insert(discs.end(), {at.x + c.x * b->radius, b->groundHeight + kLift, at.z + c.y * b->radius, c.x, c.y,
                                       0, 0, 0, strength});
    }
    if (discs.empty()) return;
    // Black spots, drawn as particles are.
    const GlProgram& p = look.use(WorldLook::kParticle, fog);
    p.set("uViewProj", viewProj);
    if (look.full()) SetSky(p, Sky::Current(engine), CurrentLight(engine), camera.object().position(), camera.farClip);
    p.set("uAdditive", 0);
    spots_.bind();
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(discs.size() * sizeof(float)), discs.data(), GL_STREAM_DRAW);
    // Seen through, they leave the depth to what they lie on.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(discs.size() / 9));
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void WorldPass::drawLines(Engine& engine, Camera& camera, const glm::mat4& viewProj, WorldLook& look, int fog) {
    const GlProgram& line = look.use(WorldLook::kLine, fog);
    line.set("uViewProj", viewProj);
    if (look.full())
        SetSky(line, Sky::Current(engine), CurrentLight(engine), camera.object().position(), camera.farClip);
    lines_.bind();
    const Vec3 eye = camera.object().position();
    const Vec3 forward = camera.object().forward();
    std::vector<float> strip;
    for (LineRenderer* l : drawn_.lines) {
        const std::vector<Vec3> pts = l->worldPositions();
        if (pts.size() < 2) continue;
        strip.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
            const Vec3 along = pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0];
            const Vec3 view = camera.orthographic ? forward : pts[i] - eye;
            Vec3 side = glm::cross(along, view);
            side = glm::length(side) > 1e-9f ? glm::normalize(side) * (l->widthAt(t) * 0.5f) : Vec3(0);
            const Color c = l->colorAt(t);
            for (const Vec3& p : {pts[i] + side, pts[i] - side}) strip.insert(strip.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
        }
        const Material* m = l->material.get();
        line.set("uColor", m ? Vec4(m->color.r, m->color.g, m->color.b, m->color.a) : Vec4(1));
        line.set("uEmission", EmissionOf(m));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(strip.size() * sizeof(float)), strip.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 7));
    }
    glBindVertexArray(0);
}

void WorldPass::drawParticles(Engine& engine, Camera& camera, const glm::mat4& viewProj, WorldLook& look, int fog) {
    std::vector<ParticleEmitter*> emitters = drawn_.emitters;
    std::erase_if(emitters, [](ParticleEmitter* e) { return e->particles().empty(); });
    if (emitters.empty()) return;
    const Vec3 eye = camera.object().position();
    const Vec3 right = camera.object().right(), up = camera.object().up();
    // See-through ones from the farthest in, then the light-giving ones over them.
    const auto key = [&](ParticleEmitter* e) {
        return std::pair(e->blend == ParticleBlend::Additive, -glm::length(e->object().position() - eye));
    };
    std::stable_sort(emitters.begin(), emitters.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
    const GlProgram& p = look.use(WorldLook::kParticle, fog);
    p.set("uViewProj", viewProj);
    if (look.full()) SetSky(p, Sky::Current(engine), CurrentLight(engine), eye, camera.farClip);
    spots_.bind();
    glDepthMask(GL_FALSE);
    std::vector<float> quads;
    for (ParticleEmitter* e : emitters) {
        quads.clear();
        for (const ParticleEmitter::Particle& q : e->particles()) {
            const float half = e->sizeAt(q) * 0.5f;
            const Color c = e->colorAt(q);
            for (Vec2 k : kSquare) {
                const Vec3 at = q.position + (right * k.x + up * k.y) * half;
                quads.insert(quads.end(), {at.x, at.y, at.z, k.x, k.y, c.r, c.g, c.b, c.a});
            }
        }
        const bool additive = e->blend == ParticleBlend::Additive;
        p.set("uAdditive", additive ? 1 : 0);
        glBlendFunc(GL_ONE, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(float)), quads.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() / 9));
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// ---- Grading ----

bool GradePass::init(std::string& error) {
    for (int i = 0; i < 4; ++i) {
        std::string defines;
        if (i & 1) defines += "#define GRADE 1\n";
        if (i & 2) defines += "#define FXAA 1\n";
        if (!programs_[i].build(shaders::kGradeVertex, shaders::kGradeFragment, error, defines)) return false;
    }
    glGenVertexArrays(1, &vao_);
    return true;
}

GradePass::~GradePass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GradePass::draw(Engine& engine, GLuint source, bool smooth, int width, int height) {
    const ColorGrading* g = ColorGrading::Current(engine);
    const GlProgram& p = programs_[(g ? 1 : 0) | (smooth ? 2 : 0)];
    p.use();
    if (g) {
        p.set("uExposure", g->exposure);
        p.set("uContrast", g->contrast);
        p.set("uSaturation", g->saturation);
        p.set("uGamma", g->gamma);
        p.set("uBalance", Vec3(g->red, g->green, g->blue));
        p.set("uVignette", g->vignette);
        p.set("uToneMapping", g->toneMapping ? 1 : 0);
    }
    if (smooth) p.set("uTexel", Vec2(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)));
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    p.set("uTexture", 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace engine
