#pragma once
// A navigation mesh: the walkable surface of a map, built once from its solid shapes
// (Recast) and queried for paths, nearest points and random points (Detour). It
// knows nothing of scenes; NavMeshSurface builds one from a scene's static colliders.
//
// Queries take and give world positions in metres. They use one search state, so
// a mesh is queried from one thread at a time (the engine's main thread).
#include "engine/core/Math.h"
#include "framework/NavGeometry.h"

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;

struct NavMeshSettings {
    float cellSize = 1.5f;     // metres across one cell of the walkable grid
    float cellHeight = 0.25f;  // metres of one height step
    float agentHeight = 1.8f;
    float agentRadius = 0.4f;  // walls are kept this far from the walkable surface
    float agentMaxClimb = 0.35f;  // the motor's step height
    float agentMaxSlope = 45;     // degrees, the motor's slope limit
    float regionMinSize = 8;      // cells across: smaller islands are dropped
    float regionMergeSize = 20;
    float edgeMaxLength = 24;     // metres
    float edgeMaxError = 1.3f;    // cells
    float detailSampleDistance = 6;   // cells between height samples, at least 1
    float detailSampleMaxError = 1;   // height steps
};

class NavMesh;

// A build of a navigation mesh in stages, for a caller that spreads it over frames
// where no worker thread is to be had: each Step() runs one stage (the largest, the
// regions or the detail heights, take a few milliseconds on a match map). The mesh
// is the one NavMesh::Build makes from the same input. `geometry` must outlive it.
class NavMeshBuild {
public:
    // The build reads `geometry` in its stages: it must outlive the build (a
    // temporary would not, so one is refused).
    NavMeshBuild(const NavGeometry& geometry, const NavMeshSettings& settings);
    NavMeshBuild(NavGeometry&&, const NavMeshSettings&) = delete;
    ~NavMeshBuild();
    NavMeshBuild(const NavMeshBuild&) = delete;
    NavMeshBuild& operator=(const NavMeshBuild&) = delete;

    // Runs the next stage; false once the build is over.
    bool Step();
    bool done() const { return done_; }
    // Runs the stages left; the mesh, or nullptr with the reason in `error` when
    // nothing walkable could be built.
    std::unique_ptr<NavMesh> Finish(std::string& error);

private:
    friend class NavMesh;
    struct State;
    std::unique_ptr<State> s_;
    bool done_ = false;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh with one built from `geometry`; false (and the reason in
    // `error`) when nothing walkable could be built, which leaves the mesh empty.
    bool Build(const NavGeometry& geometry, const NavMeshSettings& settings, std::string& error);
    bool ready() const { return query_ != nullptr; }
    int polygonCount() const { return polygons_; }
    // Wall-clock seconds the last build took (its stages' own time, when spread out).
    double buildSeconds() const { return buildSeconds_; }

    // The closest point of the mesh within `reach` metres (horizontally; twice that
    // vertically) of `p`.
    std::optional<engine::Vec3> NearestPoint(engine::Vec3 p, float reach = 2) const;
    // The corners of the shortest path from `from` to `to`, ending at `to` or, when
    // it cannot be reached, at the reachable point closest to it. Empty when either
    // end is off the mesh.
    std::vector<engine::Vec3> FindPath(engine::Vec3 from, engine::Vec3 to) const;
    // A random point reachable from `centre`, within `radius` metres of it
    // horizontally (or, rarely, the nearest of several draws beyond it).
    std::optional<engine::Vec3> RandomPointAround(engine::Vec3 centre, float radius, std::mt19937& rng) const;
    // A random point anywhere on the mesh, weighted by area.
    std::optional<engine::Vec3> RandomPoint(std::mt19937& rng) const;

private:
    friend class NavMeshBuild;
    // Makes the Detour mesh and its search from a finished build's polygons.
    bool Adopt(NavMeshBuild::State& build);

    struct MeshDeleter {
        void operator()(dtNavMesh* m) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    int polygons_ = 0;
    double buildSeconds_ = 0;
};
