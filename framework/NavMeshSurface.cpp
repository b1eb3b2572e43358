#include "framework/NavMeshSurface.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Engine.h"
#include "engine/json/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

#include "engine/core/Threads.h"

#include <algorithm>
#include <system_error>

void NavMeshSurface::Describe(engine::ClassBuilder<NavMeshSurface>& c) {
    c.field("cellSize", &NavMeshSurface::cellSize).field("agentRadius", &NavMeshSurface::agentRadius).method("Rebuild", &NavMeshSurface::Rebuild);
}

namespace {

void AddCollider(const engine::Collider& c, NavGeometry& g) {
    const engine::SceneObject& o = c.object();
    glm::mat4 world = o.worldMatrix();
    // Absolute, because a mirrored object has a negative scale and would give negative half
    // extents.
    engine::Vec3 scale = glm::abs(o.lossyScale());
    engine::Vec3 centre = engine::Vec3(world * glm::vec4(c.center(), 1));
    switch (c.kind()) {
        case engine::ShapeKind::Box:
            g.boxes.push_back({centre, static_cast<const engine::BoxCollider&>(c).size() * scale * 0.5f, o.rotation()});
            break;
        case engine::ShapeKind::Sphere:
            // A sphere stays a sphere here, so the largest axis decides: radius 0.5 under scale
            // (1, 3, 2) becomes 1.5.
            g.spheres.push_back(
                {centre, static_cast<const engine::SphereCollider&>(c).radius() * std::max({scale.x, scale.y, scale.z})});
            break;
        case engine::ShapeKind::Capsule: {
            // Its box: a capsule standing in a map is a post, and the box blocks the same cells.
            const auto& cap = static_cast<const engine::CapsuleCollider&>(c);
            engine::Vec3 half(cap.radius());
            // The capsule's own axis gets half the height, the other two the radius: radius 0.5,
            // height 2 along axis 1 gives (0.5, 1, 0.5) before scaling.
            half[cap.direction()] = cap.height() * 0.5f;
            g.boxes.push_back({centre, half * scale, o.rotation()});
            break;
        }
        case engine::ShapeKind::Mesh: {
            engine::TriangleMesh mesh = static_cast<const engine::MeshCollider&>(c).mesh();
            // Read before this mesh's vertices are appended: its indices count from its own first
            // vertex, so with 100 vertices already stored, index 3 becomes 103.
            int base = static_cast<int>(g.vertices.size());
            for (engine::Vec3 v : mesh.vertices) g.vertices.emplace_back(world * glm::vec4(v, 1));
            for (int i : mesh.indices) g.indices.push_back(base + i);
            break;
        }
        case engine::ShapeKind::Plane:
            break;  // endless: no bounds to build in
    }
}

}  // namespace

NavGeometry NavMeshSurface::Collect(const engine::Scene& scene) {
    NavGeometry g;
    scene.forEach([&g](engine::SceneObject* o) {
        if (!o->activeInTree() || o->getInParents<engine::Rigidbody>()) return;
        for (engine::Collider* c : o->getAll<engine::Collider>())
            if (c->enabled() && !c->isTrigger()) AddCollider(*c, g);
    });
    return g;
}

void NavMeshSurface::onCreate() { StartBuild(); }

bool NavMeshSurface::Rebuild() {
    StartBuild();
    return FinishBuild();
}

NavMeshSurface::Built NavMeshSurface::BuildFrom(const NavGeometry& geometry, const NavMeshSettings& settings) {
    Built b;
    b.mesh = NavMeshBuild(geometry, settings).Finish(b.error);
    return b;
}

void NavMeshSurface::StartBuild() {
    // One build at a time; a newer one replaces what is still being built.
    if (pending_.valid()) pending_.wait();
    steps_.reset();
    NavMeshSettings settings;
    settings.cellSize = cellSize;
    settings.agentRadius = agentRadius;
    // Shared, so that the build still has the shapes when a thread cannot start.
    auto geometry = std::make_shared<const NavGeometry>(Collect(scene()));
    if (!engine::kWorkerThreads) {
        geometry_ = geometry;
        steps_ = std::make_unique<NavMeshBuild>(*geometry_, settings);
        return;
    }
    auto task = [geometry, settings] { return BuildFrom(*geometry, settings); };
    try {
        pending_ = std::async(std::launch::async, task);
    } catch (const std::system_error&) {
        // No thread to be had: the build runs at first use instead.
        pending_ = std::async(std::launch::deferred, task);
    }
}

void NavMeshSurface::onFrame() {
    if (steps_ && !steps_->Step()) FinishBuild();
}

bool NavMeshSurface::FinishBuild() {
    Built b;
    if (steps_) {
        b.mesh = steps_->Finish(b.error);
        steps_.reset();
        geometry_.reset();
    } else if (pending_.valid()) {
        b = pending_.get();
    } else {
        return mesh_->ready();
    }
    if (!b.mesh) {
        mesh_ = std::make_unique<NavMesh>();
        reportErrorf("no navigation mesh: {}; the AI characters stand still", b.error);
        return false;
    }
    mesh_ = std::move(b.mesh);
    // The build's duration stays out of the log, which runs are compared by.
    engine().log().infof("{}: navigation mesh of {} polygons", object().path(), mesh_->polygonCount());
    engine().trace({{"kind", "navmesh"}, {"op", "built"}, {"polygons", mesh_->polygonCount()}});
    return true;
}

// The reference lasts only until a later build's result is taken, which destroys the mesh it
// refers to.
const NavMesh& NavMeshSurface::mesh() {
    FinishBuild();
    return *mesh_;
}

namespace {

// The surfaces that are active and enabled, in the order they became so: what Find
// looks through, so that the AI's look-ups (several a frame) walk no scene.
class EnabledSurfaces : public engine::Service {
public:
    explicit EnabledSurfaces(engine::Engine&) {}
    struct Entry {
        engine::Handle<engine::Component> life;
        NavMeshSurface* surface;
    };
    std::vector<Entry> list;
};

}  // namespace

void NavMeshSurface::onEnabled() { engine().service<EnabledSurfaces>().list.push_back({handle(), this}); }

void NavMeshSurface::onDisabled() {
    auto& list = engine().service<EnabledSurfaces>().list;
    std::erase_if(list, [this](const EnabledSurfaces::Entry& e) { return e.surface == this; });
}

NavMeshSurface* NavMeshSurface::Find(engine::Engine& engine) {
    for (const EnabledSurfaces::Entry& e : engine.service<EnabledSurfaces>().list)
        if (e.life && e.surface->isActiveAndEnabled() && e.surface->mesh().ready()) return e.surface;
    return nullptr;
}
