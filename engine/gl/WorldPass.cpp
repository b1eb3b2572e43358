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
#include "engine/render/Skin.h"
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

// ---- Meshes ----

const GpuMeshes::Buffers& GpuMeshes::of(const std::shared_ptr<const Mesh>& mesh) {
    Buffers& b = meshes_[mesh.get()];
    if (b.vertices && b.source.lock() == mesh) return b;
    b.source = mesh;
    b.count = static_cast<GLsizei>(mesh->indices.size());
    // Interleaved position, normal, uv, tangent, joints, weights.
    constexpr int kFloats = 3 + 3 + 2 + 4 + 4 + 4;
    std::vector<float> data;
    data.reserve(mesh->positions.size() * kFloats);
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        const Vec3 p = mesh->positions[i];
        const Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
        const Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2(0);
        const Vec4 t = i < mesh->tangents.size() ? mesh->tangents[i] : Vec4(1, 0, 0, 1);
        const glm::u16vec4 j = i < mesh->joints.size() ? mesh->joints[i] : glm::u16vec4(0);
        const Vec4 w = i < mesh->weights.size() ? mesh->weights[i] : Vec4(1, 0, 0, 0);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, t.x, t.y, t.z, t.w, float(j.x), float(j.y),
                                 float(j.z), float(j.w), w.x, w.y, w.z, w.w});
    }
    b.vertices.make({3, 3, 2, 4, 4, 4}, true);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return b;
}

void GpuMeshes::prune() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- World ----

namespace {

// The glow a material adds where its "_EMISSION" keyword is on.
Vec3 EmissionOf(const Material* m) {
    if (!m || !m->isKeywordEnabled("_EMISSION")) return Vec3(0);
    const Color e = m->getColor("_EmissionColor");
    return Vec3(e.r, e.g, e.b) * 0.25f;
}

}  // namespace

const GlProgram* MeshPrograms::get(unsigned options, Log& log) {
    auto [it, fresh] = programs_.try_emplace(options);
    if (!fresh) return it->second.get();
    static constexpr std::pair<Option, const char*> kNames[] = {{kSkinned, "SKINNED"},
                                                                {kNormalMap, "NORMAL_MAP"},
                                                                {kEmissiveMap, "EMISSIVE_MAP"},
                                                                {kMetalRoughMap, "METAL_ROUGH_MAP"},
                                                                {kAlphaMask, "ALPHA_MASK"}};
    std::string defines;
    for (auto [bit, name] : kNames)
        if (options & bit) defines += std::string("#define ") + name + "\n";
    auto p = std::make_unique<GlProgram>();
    std::string error;
    if (!p->build(shaders::kMeshVertex, shaders::kMeshFragment, error, defines)) {
        log.errorf("render: the mesh shader with {} does not build: {}", defines.empty() ? "no options" : defines, error);
        p.reset();
    }
    it->second = std::move(p);
    return it->second.get();
}

bool WorldPass::init(std::string& error) {
    // The plain variant is built at once, so that a broken shader shows at start.
    GlProgram plain;
    if (!plain.build(shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
    if (!line_.build(shaders::kLineVertex, shaders::kLineFragment, error)) return false;
    if (!shadow_.build(shaders::kShadowVertex, shaders::kShadowFragment, error)) return false;
    shadows_.make({3, 2, 1});  // position, disc coordinates, strength
    lines_.make({3, 4});  // position, colour
    glBindVertexArray(0);
    return true;
}

WorldPass::~WorldPass() = default;

void WorldPass::draw(Engine& engine, GpuTextures& textures, int width, int height) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1);  // glClearDepth is not in GLES
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::vector<Camera*> cameras = engine.findComponents<Camera>();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras) drawCamera(engine, *c, textures);
    meshes_.prune();
    glDisable(GL_SCISSOR_TEST);
}

void WorldPass::useMaterial(const GlProgram& p, const Material* m, GpuTextures& textures) {
    static const Material fallback;
    if (!m) m = &fallback;
    p.set("uColor", Vec4(m->color.r, m->color.g, m->color.b, m->color.a));
    p.set("uEmission", EmissionOf(m) + Vec3(m->emissive.r, m->emissive.g, m->emissive.b));
    const bool srgb = m->texture ? m->texture->srgb : !m->textureFile.empty();
    GLuint tex = m->texture ? textures.of(m->texture) : textures.ofFile(m->textureFile.path, nullptr, GpuTextures::Use::Colour);
    p.set("uTextured", tex ? 1 : 0);
    p.set("uTextureSrgb", srgb ? 1 : 0);
    p.set("uLit", m->shader == "unlit" ? 0 : 1);
    p.set("uOpaque", m->alphaMode == AlphaMode::Opaque ? 1 : 0);
    p.set("uAlphaCutoff", m->alphaCutoff);
    p.set("uMetallic", m->metallic);
    p.set("uRoughness", m->roughness);
    p.set("uNormalScale", m->normalScale);
    auto bind = [&](int unit, const char* name, GLuint id) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, id);
        p.set(name, unit);
    };
    auto map = [&](const MaterialMap& mm, GpuTextures::Use use) {
        return mm.texture ? textures.of(mm.texture) : textures.ofFile(mm.file.path, nullptr, use);
    };
    if (!m->normalMap.empty()) bind(1, "uNormalMap", map(m->normalMap, GpuTextures::Use::Data));
    if (!m->emissiveMap.empty()) bind(2, "uEmissiveMap", map(m->emissiveMap, GpuTextures::Use::Colour));
    if (!m->metallicRoughnessMap.empty()) bind(3, "uMetalRoughMap", map(m->metallicRoughnessMap, GpuTextures::Use::Data));
    bind(0, "uTexture", tex);
}

struct WorldPass::CameraLight {
    glm::mat4 viewProj;
    SceneLight light;
};

void WorldPass::drawCamera(Engine& engine, Camera& camera, GpuTextures& textures) {
    const Rect r = camera.pixelRect();
    const GLint x = static_cast<GLint>(r.x), y = static_cast<GLint>(r.y);
    const GLsizei w = static_cast<GLsizei>(r.width), h = static_cast<GLsizei>(r.height);
    if (w <= 0 || h <= 0) return;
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

    const CameraLight cam{camera.projectionMatrix() * camera.viewMatrix(), CurrentLight(engine)};
    current_ = nullptr;
    // Solid shapes first, then the see-through ones over them, the farthest first.
    std::vector<MeshShape*> shapes = engine.findComponents<MeshShape>();
    auto solidEnd = std::stable_partition(shapes.begin(), shapes.end(),
                                          [](MeshShape* s) { return !s->material || !s->material->seeThrough(); });
    const Vec3 eye = camera.object().position();
    std::vector<std::pair<float, MeshShape*>> far;
    for (auto it = solidEnd; it != shapes.end(); ++it) {
        const Vec3 d = (*it)->object().position() - eye;
        far.push_back({glm::dot(d, d), *it});
    }
    std::stable_sort(far.begin(), far.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < far.size(); ++i) solidEnd[static_cast<std::ptrdiff_t>(i)] = far[i].second;
    for (MeshShape* s : shapes) {
        std::shared_ptr<const Mesh> mesh = s->drawnMesh();
        if (!mesh || mesh->indices.empty()) continue;
        drawShape(*s, *mesh, textures, cam, engine.log());
        const auto& b = meshes_.of(mesh);
        b.vertices.bind();
        glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    }
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    drawShadows(engine, cam.viewProj);
    glBindVertexArray(0);
    drawLines(engine, camera, cam.viewProj);
    glDisable(GL_DEPTH_TEST);
}

void WorldPass::drawShape(MeshShape& s, const Mesh& mesh, GpuTextures& textures, const CameraLight& cam, Log& log) {
    const Material* m = s.material.get();
    const bool skinned = !s.skin.empty() && mesh.skinned() && s.skin.joints.size() <= Skin::kMaxJoints;
    unsigned options = 0;
    if (skinned) options |= MeshPrograms::kSkinned;
    if (m && !m->normalMap.empty() && mesh.tangents.size() == mesh.positions.size()) options |= MeshPrograms::kNormalMap;
    if (m && !m->emissiveMap.empty()) options |= MeshPrograms::kEmissiveMap;
    if (m && !m->metallicRoughnessMap.empty()) options |= MeshPrograms::kMetalRoughMap;
    if (m && m->alphaMode == AlphaMode::Mask) options |= MeshPrograms::kAlphaMask;
    const GlProgram* p = meshPrograms_.get(options, log);
    if (!p) p = meshPrograms_.get(options & MeshPrograms::kSkinned, log);
    if (!p) return;
    if (p != current_) {
        current_ = p;
        p->use();
        p->set("uViewProj", cam.viewProj);
        p->set("uSunDir", cam.light.sunDirection);
        p->set("uSunColor", cam.light.sunColor);
        p->set("uAmbient", cam.light.ambient);
    }
    const glm::mat4 model = s.object().worldMatrix();
    // A triangle faces along (b - a) x (c - a); seen through the left-handed
    // camera a face turned towards it runs clockwise on the screen, and a mirrored
    // object (negative scale) turns that round. The lit shader takes the face's
    // side from this, so a wrong setting lights the faces the sun does not reach.
    glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
    if (m && !m->doubleSided) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    if (skinned) {
        // The joints place the vertices in the world themselves.
        JointMatrices(s.skin, joints_);
        jointRows_.clear();
        for (const glm::mat4& j : joints_)
            for (int row = 0; row < 3; ++row) jointRows_.push_back(Vec4(j[0][row], j[1][row], j[2][row], j[3][row]));
        glUniform4fv(p->at("uJoints"), static_cast<GLsizei>(jointRows_.size()), &jointRows_[0].x);
    } else {
        p->set("uModel", model);
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(p->at("uNormal"), 1, GL_FALSE, &normal[0][0]);
    }
    useMaterial(*p, m, textures);
}

void WorldPass::drawShadows(Engine& engine, const glm::mat4& viewProj) {
    // Lifted off the ground so that depth tells them from it at a distance.
    constexpr float kLift = 0.03f;
    static constexpr Vec2 kCorners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    std::vector<float> discs;
    for (BlobShadow* b : engine.findComponents<BlobShadow>()) {
        const float strength = b->strength();
        if (strength <= 0 || b->radius <= 0) continue;
        const Vec3 at = b->object().position();
        for (Vec2 c : kCorners)
            discs.insert(discs.end(), {at.x + c.x * b->radius, b->groundHeight + kLift, at.z + c.y * b->radius, c.x, c.y, strength});
    }
    if (discs.empty()) return;
    shadow_.use();
    shadow_.set("uViewProj", viewProj);
    shadows_.bind();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(discs.size() * sizeof(float)), discs.data(), GL_STREAM_DRAW);
    // Seen through, they leave the depth to what they lie on.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(discs.size() / 6));
    glDepthMask(GL_TRUE);
}

void WorldPass::drawLines(Engine& engine, Camera& camera, const glm::mat4& viewProj) {
    line_.use();
    line_.set("uViewProj", viewProj);
    lines_.bind();
    const Vec3 eye = camera.object().position();
    const Vec3 forward = camera.object().forward();
    std::vector<float> strip;
    for (LineRenderer* l : engine.findComponents<LineRenderer>()) {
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
        line_.set("uColor", m ? Vec4(m->color.r, m->color.g, m->color.b, m->color.a) : Vec4(1));
        line_.set("uEmission", EmissionOf(m));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(strip.size() * sizeof(float)), strip.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 7));
    }
    glBindVertexArray(0);
}

// ---- Grading ----

bool GradePass::init(std::string& error) {
    if (!grade_.build(shaders::kGradeVertex, shaders::kGradeFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    return true;
}

GradePass::~GradePass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GradePass::draw(Engine& engine, GLuint source) {
    grade_.use();
    const ColorGrading* g = ColorGrading::Current(engine);
    grade_.set("uOn", g ? 1 : 0);
    if (g) {
        grade_.set("uExposure", g->exposure);
        grade_.set("uContrast", g->contrast);
        grade_.set("uSaturation", g->saturation);
        grade_.set("uGamma", g->gamma);
        grade_.set("uBalance", Vec3(g->red, g->green, g->blue));
        grade_.set("uVignette", g->vignette);
        grade_.set("uToneMapping", g->toneMapping ? 1 : 0);
    }
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    grade_.set("uTexture", 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace engine
