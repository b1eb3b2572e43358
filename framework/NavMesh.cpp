/*
 * Turns boxes, spheres and triangle surfaces into a polygon mesh that can be walked on, then
 * answers path and point queries on it. A build is a chain of stages run in a fixed order by
 * NavMeshBuild::State::Run: solids are drawn into a height field, which is filtered, eroded, split
 * into regions, cut into polygons and given height detail. The last stage passes the polygons to
 * NavMesh::Adopt, which makes the Detour mesh and its search object. NavMesh::Build runs the chain
 * in one go through Finish, while Step lets a caller spread it out. The queries share that one
 * search object and one filter, and return an empty result until a build has succeeded.
 */
#include "framework/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// Adopt sets this bit on walkable polygons and WalkFilter asks for it, so both must use the same
// value or the queries find nothing.
constexpr unsigned short kWalkFlag = 1;
// A route through more polygons than this is cut off, and FindPath then treats it as a partial
// path.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 128;
// Detour's node pool for one search. When it runs out, findPath still succeeds, with a path
// towards the goal instead of one reaching it.
constexpr int kSearchNodes = 4096;

// Wraps a Recast free function in a stateless deleter, so the unique_ptr types below release an
// object with the function that matches its allocator.
template <class T, void (*Free)(T*)>
struct RcFree {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RcFree<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, RcFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RcFree<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RcFree<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RcFree<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Detour draws its random numbers from a plain function; the caller's generator is
// lent to it for the duration of one query.
thread_local std::mt19937* lentRandom = nullptr;
// Reads lentRandom without a check, so it may run only while a LendRandom is alive on the same
// thread.
float LentRandom() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(*lentRandom); }

// Lends the generator for the scope it stands in, early returns included. The end of the scope
// sets the pointer to null and not to an earlier loan, so two must not be nested on one thread.
struct LendRandom {
    explicit LendRandom(std::mt19937& rng) { lentRandom = &rng; }
    ~LendRandom() { lentRandom = nullptr; }
};

// Built on first use and shared by the queries, which only read it.
const dtQueryFilter& WalkFilter() {
    static const dtQueryFilter filter = [] {
        dtQueryFilter f;
        f.setIncludeFlags(kWalkFlag);
        return f;
    }();
    return filter;
}

// The samples of one cell a solid shape is tested at: the centre and four points
// near the corners, so a shape narrower than a cell still blocks the cell it is in.
constexpr float kSampleOffsets[5][2] = {{0, 0}, {-0.45f, -0.45f}, {0.45f, -0.45f}, {-0.45f, 0.45f}, {0.45f, 0.45f}};

// Draws shapes into the height field. It holds references to the build's state, so it must not
// outlive the stage that creates it.
struct Grid {
    const rcConfig& cfg;
    rcHeightfield& hf;
    rcContext& ctx;
    float walkableNormalY;

    // Adds the solid column [bottom, top] to cell (x, z), walkable on top when the
    // surface there is flat enough.
    void AddColumn(int x, int z, const NavColumn& c) {
        // Heights become steps above the grid's floor. With 0.25 m steps and the floor at 0, a
        // column from 0 to 3.1 m gives lo 0 and hi 12.4, hence steps 0 to 13: the solid is rounded
        // outwards.
        float lo = (c.bottom - cfg.bmin[1]) / cfg.ch;
        float hi = (c.top - cfg.bmin[1]) / cfg.ch;
        if (hi < 0) return;
        int smin = std::clamp(static_cast<int>(std::floor(lo)), 0, RC_SPAN_MAX_HEIGHT - 1);
        // At least one step thick, so that a very thin slab still leaves a span. Keeping smin one
        // below the maximum also keeps the clamp's lower limit from passing its upper one.
        int smax = std::clamp(static_cast<int>(std::ceil(hi)), smin + 1, RC_SPAN_MAX_HEIGHT);
        unsigned char area = c.topNormalY >= walkableNormalY ? RC_WALKABLE_AREA : RC_NULL_AREA;
        // Recast merges spans that overlap in a cell. When their tops are within walkableClimb of
        // each other, the merged span stays walkable if either was.
        rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), area,
                  cfg.walkableClimb);
    }

    // Every cell the shape's world box [min, max] covers, with the union of the
    // shape's columns at the cell's samples.
    struct CellRange {
        // Both ends are inclusive. A shape wholly outside the grid gives a start greater than its
        // end, so the loops over the range do nothing.
        int x0, z0, x1, z1;
    };
    CellRange Cells(engine::Vec3 min, engine::Vec3 max) const {
        return {std::max(0, static_cast<int>(std::floor((min.x - cfg.bmin[0]) / cfg.cs))),
                std::max(0, static_cast<int>(std::floor((min.z - cfg.bmin[2]) / cfg.cs))),
                std::min(cfg.width - 1, static_cast<int>(std::floor((max.x - cfg.bmin[0]) / cfg.cs))),
                std::min(cfg.height - 1, static_cast<int>(std::floor((max.z - cfg.bmin[2]) / cfg.cs)))};
    }

    // A box standing straight and square to the grid (a ground, most buildings):
    // one column for every cell it covers.
    void AddAlignedBox(engine::Vec3 min, engine::Vec3 max) {
        // Cells the box covers at their samples, as the general path counts them.
        float inset = 0.05f * cfg.cs;
        // The outer samples lie 0.05 of a cell from its edges, hence the inset. A box from 0.97 to
        // 3.02 cells shrinks to 1.02 to 2.97 and takes cells 1 and 2; the samples at 0.95 and 3.05
        // are outside it too.
        CellRange r = Cells(min + engine::Vec3(inset, 0, inset), max - engine::Vec3(inset, 0, inset));
        NavColumn c{min.y, max.y, 1};
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x) AddColumn(x, z, c);
    }

    // Tests the samples of a cell with the ColumnThrough overload for the shape, and adds one
    // column per cell that was hit.
    template <class Shape>
    void AddSolid(const Shape& shape, engine::Vec3 min, engine::Vec3 max) {
        auto [x0, z0, x1, z1] = Cells(min, max);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                NavColumn cell;
                bool any = false;
                for (const auto& o : kSampleOffsets) {
                    // With 1.5 m cells, cell 2 has its centre 3.75 m from the grid's edge and its
                    // outer samples at 3.075 and 4.425 m.
                    float wx = cfg.bmin[0] + (x + 0.5f + o[0]) * cfg.cs;
                    float wz = cfg.bmin[2] + (z + 0.5f + o[1]) * cfg.cs;
                    NavColumn c;
                    if (!ColumnThrough(shape, wx, wz, c)) continue;
                    // The normal travels with the highest top, so the slope test judges the
                    // surface an agent would stand on. The first hit must replace the default top
                    // of 0, or a shape below height 0 would keep it.
                    if (!any || c.top > cell.top) cell.top = c.top, cell.topNormalY = c.topNormalY;
                    cell.bottom = any ? std::min(cell.bottom, c.bottom) : c.bottom;
                    any = true;
                }
                if (any) AddColumn(x, z, cell);
            }
    }
};

void BoxBounds(const NavBox& b, engine::Vec3& min, engine::Vec3& max) {
    NavGeometry one;
    one.boxes.push_back(b);
    one.Bounds(min, max);
}

// True when the rotation keeps a box's faces square to the world axes.
bool Aligned(engine::Quat q) {
    // The matrix columns are the box's axes in the world. Each must have one component close to 1
    // or -1, which allows about a quarter of a degree of tilt; quarter turns pass as well, since
    // the world bounds still match the box.
    glm::mat3 m = glm::mat3_cast(q);
    for (int axis = 0; axis < 3; ++axis) {
        engine::Vec3 a = glm::abs(m[axis]);
        if (std::max({a.x, a.y, a.z}) < 0.99999f) return false;
    }
    return true;
}

void Rasterize(const NavGeometry& g, Grid& grid) {
    for (const NavBox& b : g.boxes) {
        engine::Vec3 min, max;
        BoxBounds(b, min, max);
        if (Aligned(b.rotation))
            grid.AddAlignedBox(min, max);
        else
            grid.AddSolid(b, min, max);
    }
    for (const NavSphere& s : g.spheres)
        grid.AddSolid(s, s.centre - engine::Vec3(s.radius), s.centre + engine::Vec3(s.radius));
    if (g.indices.empty()) return;
    // Surfaces collide on both faces: each triangle is turned to face up, and only
    // its upper face can be walkable.
    std::vector<float> verts;
    verts.reserve(g.vertices.size() * 3);
    for (engine::Vec3 v : g.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    // A copy, because the winding is changed below and the caller's geometry is const.
    std::vector<int> tris = g.indices;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        engine::Vec3 a = g.vertices[tris[t]], b = g.vertices[tris[t + 1]], c = g.vertices[tris[t + 2]];
        // For a (0,0,0), b (1,0,0), c (0,0,1) the cross product has y = -1, so b and c are swapped
        // and it becomes +1. Recast's slope test rejects triangles that face down.
        if (glm::cross(b - a, c - a).y < 0) std::swap(tris[t + 1], tris[t + 2]);
    }
    int nt = static_cast<int>(tris.size() / 3);
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    // Triangles steeper than the limit keep area 0. They are still drawn below, so they block
    // without being walkable.
    rcMarkWalkableTriangles(&grid.ctx, grid.cfg.walkableSlopeAngle, verts.data(), static_cast<int>(g.vertices.size()),
                            tris.data(), nt, areas.data());
    rcRasterizeTriangles(&grid.ctx, verts.data(), static_cast<int>(g.vertices.size()), tris.data(), areas.data(), nt,
                         grid.hf, grid.cfg.walkableClimb);
}

// Converts metres to cells and height steps. Height and radius round up to keep clearance, climb
// rounds down so that no step is too high. With the defaults, 1.8 m becomes 8 steps, 0.35 m
// becomes 1 step, 0.4 m becomes 1 cell and 24 m becomes 16 cells.
rcConfig MakeConfig(const NavMeshSettings& s, engine::Vec3 min, engine::Vec3 max) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Sizes are given in cells across and Recast wants an area: 8 across is 64 cells.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    // Detour refuses polygons with more corners than this.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // A sampling distance of 0 (polygon heights only) crashes this Recast build.
    cfg.detailSampleDist = cfg.cs * std::max(s.detailSampleDistance, 1.0f);
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    // Room above the highest shape for the agent to stand on it.
    max.y += s.agentHeight;
    std::memcpy(cfg.bmin, &min[0], sizeof(cfg.bmin));
    std::memcpy(cfg.bmax, &max[0], sizeof(cfg.bmax));
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

}  // namespace

// The build's state between its stages; each stage takes what the one before left.
struct NavMeshBuild::State {
    State(const NavGeometry& g, const NavMeshSettings& s) : geometry(g), settings(s) {}
    const NavGeometry& geometry;
    NavMeshSettings settings;
    rcConfig cfg{};
    rcContext ctx{false};
    Heightfield hf;
    CompactHeightfield chf;
    ContourSet contours;
    PolyMesh poly;
    PolyMeshDetail detail;
    std::unique_ptr<NavMesh> result;
    std::string error;
    int stage = 0;
    // Time spent inside the stages only, without the waits between calls of Step.
    std::chrono::steady_clock::duration spent{};

    // Returns false so that a stage can record its reason and stop in one expression.
    bool fail(const char* why) {
        error = why;
        return false;
    }
    // Runs one stage; false when the build stops here, failed (error set) or done.
    bool Run(int which);
};

bool NavMeshBuild::State::Run(int which) {
    switch (which) {
        case 0: {
            engine::Vec3 min, max;
            if (!geometry.Bounds(min, max)) return fail("there are no shapes");
            cfg = MakeConfig(settings, min, max);
            hf.reset(rcAllocHeightfield());
            if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
                return fail("the height field could not be made");
            // The slope limit as the smallest allowed up component of a normal: 45 degrees gives
            // about 0.707, so a 60 degree face, at 0.5, is not walkable.
            Grid grid{cfg, *hf, ctx, std::cos(glm::radians(cfg.walkableSlopeAngle))};
            Rasterize(geometry, grid);
            return true;
        }
        case 1:
            // This filter makes low obstacles walkable again, so it runs before the two that take
            // walkability away; run last, it could undo their work.
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
            chf.reset(rcAllocCompactHeightfield());
            if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
                return fail("the compact height field could not be made");
            hf.reset();
            return true;
        // Must come before the regions, which are formed from what erosion leaves. The width is
        // whole cells, so the default 0.4 m radius takes off one cell.
        case 2: return rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || fail("erosion failed");
        case 3:
            // Monotone partitioning: several times faster than the watershed on a map
            // this size, and its long thin polygons serve paths as well.
            return rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
                   fail("the regions could not be made");
        case 4:
            contours.reset(rcAllocContourSet());
            if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
                return fail("the contours could not be made");
            // Having no contours is not an error to Recast, so it is caught here.
            if (contours->nconts == 0) return fail("nothing is walkable");
            poly.reset(rcAllocPolyMesh());
            if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
                return fail("the polygons could not be made");
            contours.reset();
            return true;
        case 5:
            detail.reset(rcAllocPolyMeshDetail());
            if (!detail ||
                !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
                return fail("the detail mesh could not be made");
            // Kept until now because the detail heights are sampled from it as well as from the
            // polygons.
            chf.reset();
            return true;
        case 6: {
            result = std::make_unique<NavMesh>();
            if (!result->Adopt(*this)) {
                result.reset();
                return false;
            }
            // Success also returns false, as nothing is left to run; Finish tells the two apart by
            // whether result is set.
            return false;  // the last stage
        }
    }
    return false;
}

NavMeshBuild::NavMeshBuild(const NavGeometry& geometry, const NavMeshSettings& settings)
    : s_(std::make_unique<State>(geometry, settings)) {}

// Defined here because State is an incomplete type in the header.
NavMeshBuild::~NavMeshBuild() = default;

bool NavMeshBuild::Step() {
    if (done_) return false;
    auto start = std::chrono::steady_clock::now();
    const bool more = s_->Run(s_->stage++);
    s_->spent += std::chrono::steady_clock::now() - start;
    if (!more) {
        done_ = true;
        if (s_->result) s_->result->buildSeconds_ = std::chrono::duration<double>(s_->spent).count();
        // What the stages made is no longer needed.
        s_->hf.reset(), s_->chf.reset(), s_->contours.reset(), s_->poly.reset(), s_->detail.reset();
    }
    return more;
}

// Works after any number of Step calls. The mesh is moved out, so a second call returns nullptr.
std::unique_ptr<NavMesh> NavMeshBuild::Finish(std::string& error) {
    while (Step()) {
    }
    if (!s_->result) error = s_->error;
    return std::move(s_->result);
}

void NavMesh::MeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

bool NavMesh::Build(const NavGeometry& geometry, const NavMeshSettings& settings, std::string& error) {
    // The search refers to the mesh, so it goes first. Clearing before the build is what leaves
    // this object empty on failure.
    query_.reset();
    mesh_.reset();
    polygons_ = 0;
    NavMeshBuild build(geometry, settings);
    std::unique_ptr<NavMesh> built = build.Finish(error);
    if (!built) return false;
    mesh_ = std::move(built->mesh_);
    query_ = std::move(built->query_);
    polygons_ = built->polygons_;
    buildSeconds_ = built->buildSeconds_;
    return true;
}

// Members are set only after every step has succeeded; a failure leaves its reason in the build's
// state.
bool NavMesh::Adopt(NavMeshBuild::State& b) {
    const NavMeshSettings& settings = b.settings;
    const rcConfig& cfg = b.cfg;
    rcPolyMesh* poly = b.poly.get();
    rcPolyMeshDetail* detail = b.detail.get();
    // Detour's corner indices are 16 bits wide, with 0xffff reserved.
    if (poly->nverts >= 0xffff) return b.fail("the map has too many corners for one mesh");
    for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in metres, unlike the cell counts of the same names in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return b.fail("the mesh data could not be made");

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    // Once init succeeds, DT_TILE_FREE_DATA makes the mesh the owner of the data block; until then
    // it must be freed here.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return b.fail("the mesh could not be set up");
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kSearchNodes)))
        return b.fail("the mesh's search could not be set up");
    // The search keeps a raw pointer to the mesh. Moving the unique_ptr does not change the mesh's
    // address, so the pointer stays valid, here and in Build.
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    polygons_ = poly->npolys;
    return true;
}

std::optional<engine::Vec3> NavMesh::NearestPoint(engine::Vec3 p, float reach) const {
    if (!query_) return std::nullopt;
    // Half sizes of the search box: a reach of 2 searches 4 m across and 8 m in height. Finding no
    // polygon counts as success in Detour and leaves ref at 0, hence the extra test below.
    const float extents[3] = {reach, reach * 2, reach};
    dtPolyRef ref = 0;
    engine::Vec3 out;
    if (dtStatusFailed(query_->findNearestPoly(&p[0], extents, &WalkFilter(), &ref, &out[0])) || !ref)
        return std::nullopt;
    return out;
}

// Finds the chain of polygons from start to goal, then pulls a straight line through it to get the
// corners.
std::vector<engine::Vec3> NavMesh::FindPath(engine::Vec3 from, engine::Vec3 to) const {
    std::vector<engine::Vec3> corners;
    if (!query_) return corners;
    // The start has to be close to the mesh, while the goal may be up to 8 m aside and 50 m above
    // or below, and is moved onto it.
    const float near[3] = {2, 4, 2};
    const float far[3] = {8, 50, 8};
    dtPolyRef startRef = 0, endRef = 0;
    engine::Vec3 start, end;
    query_->findNearestPoly(&from[0], near, &WalkFilter(), &startRef, &start[0]);
    query_->findNearestPoly(&to[0], far, &WalkFilter(), &endRef, &end[0]);
    if (!startRef || !endRef) return corners;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(query_->findPath(startRef, endRef, &start[0], &end[0], &WalkFilter(), polys, &count,
                                        kMaxPathPolys)) ||
        count == 0)
        return corners;
    // A partial path ends at the point of its last polygon closest to the goal.
    if (polys[count - 1] != endRef) query_->closestPointOnPoly(polys[count - 1], &end[0], &end[0], nullptr);
    float points[kMaxCorners * 3];
    int n = 0;
    // The first corner is the start point itself, as moved onto the mesh. A route with more than
    // kMaxCorners corners is returned cut short.
    if (dtStatusFailed(query_->findStraightPath(&start[0], &end[0], polys, count, points, nullptr, nullptr, &n,
                                                kMaxCorners)))
        return corners;
    corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) corners.emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
    return corners;
}

std::optional<engine::Vec3> NavMesh::RandomPointAround(engine::Vec3 centre, float radius, std::mt19937& rng) const {
    if (!query_) return std::nullopt;
    const float extents[3] = {8, 50, 8};
    dtPolyRef startRef = 0;
    engine::Vec3 start;
    query_->findNearestPoly(&centre[0], extents, &WalkFilter(), &startRef, &start[0]);
    if (!startRef) return std::nullopt;
    // Must stay alive through all the draws below.
    LendRandom lend(rng);
    // Detour picks among the polygons the circle touches, and a long polygon may give
    // a point far outside it: draw again a few times, keeping the draw nearest to
    // the centre.
    constexpr int kDraws = 16;
    std::optional<engine::Vec3> best;
    float bestDistance = 0;
    for (int i = 0; i < kDraws; ++i) {
        dtPolyRef ref = 0;
        engine::Vec3 p;
        if (dtStatusFailed(query_->findRandomPointAroundCircle(startRef, &start[0], radius, &WalkFilter(), LentRandom,
                                                              &ref, &p[0])) ||
            !ref)
            continue;
        // Measured from the centre as moved onto the mesh, ignoring height.
        float d = glm::length(engine::Vec2(p.x - start.x, p.z - start.z));
        // With radius 10 and draws at 25, 14 and 8 m, each replaces the last and the third ends
        // the loop. If none falls inside, the nearest is returned; a failed draw uses up a try.
        if (!best || d < bestDistance) best = p, bestDistance = d;
        if (d <= radius) break;
    }
    return best;
}

// Takes no starting polygon, so the point may be on an island that no path reaches.
std::optional<engine::Vec3> NavMesh::RandomPoint(std::mt19937& rng) const {
    if (!query_) return std::nullopt;
    LendRandom lend(rng);
    dtPolyRef ref = 0;
    engine::Vec3 out;
    if (dtStatusFailed(query_->findRandomPoint(&WalkFilter(), LentRandom, &ref, &out[0])) || !ref) return std::nullopt;
    return out;
}
