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

#include <algorithm>

namespace engine {

// ---- Meshes ----

const GpuMeshes::Buffers& GpuMeshes::of(const std::shared_ptr<const Mesh>& mesh) {
    Buffers& b = meshes_[mesh.get()];
    if (b.vertices && b.source.lock() == mesh) return b;
    b.source = mesh;
    b.count = static_cast<GLsizei>(mesh->indices.size());
    // Interleaved position, normal, uv.
    std::vector<float> data;
    data.reserve(mesh->positions.size() * 8);
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        const Vec3 p = mesh->positions[i];
        const Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
        const Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2(0);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    b.vertices.make({3, 3, 2}, true);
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

bool WorldPass::init(std::string& error) {
    if (!mesh_.build(shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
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
    p.set("uEmission", EmissionOf(m));
    GLuint tex = m->texture ? textures.of(m->texture) : textures.ofFile(m->textureFile.path);
    p.set("uTextured", tex ? 1 : 0);
    p.set("uLit", m->shader == "unlit" ? 0 : 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    p.set("uTexture", 0);
}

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

    const glm::mat4 viewProj = camera.projectionMatrix() * camera.viewMatrix();
    const SceneLight light = CurrentLight(engine);
    mesh_.use();
    mesh_.set("uViewProj", viewProj);
    mesh_.set("uSunDir", light.sunDirection);
    mesh_.set("uSunColor", light.sunColor);
    mesh_.set("uAmbient", light.ambient);
    // Opaque shapes first, then the see-through ones over them.
    std::vector<MeshShape*> shapes = engine.findComponents<MeshShape>();
    std::stable_partition(shapes.begin(), shapes.end(),
                          [](MeshShape* s) { return !s->material || s->material->color.a >= 1; });
    for (MeshShape* s : shapes) {
        std::shared_ptr<const Mesh> mesh = s->drawnMesh();
        if (!mesh || mesh->indices.empty()) continue;
        const glm::mat4 model = s->object().worldMatrix();
        // A triangle faces along (b - a) x (c - a); seen through the left-handed
        // camera a face turned towards it runs clockwise on the screen, and a mirrored
        // object (negative scale) turns that round. The lit shader takes the face's
        // side from this, so a wrong setting lights the faces the sun does not reach.
        glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
        mesh_.set("uModel", model);
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(mesh_.at("uNormal"), 1, GL_FALSE, &normal[0][0]);
        useMaterial(mesh_, s->material.get(), textures);
        const auto& b = meshes_.of(mesh);
        b.vertices.bind();
        glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    }
    glFrontFace(GL_CCW);
    drawShadows(engine, viewProj);
    glBindVertexArray(0);
    drawLines(engine, camera, viewProj);
    glDisable(GL_DEPTH_TEST);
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
