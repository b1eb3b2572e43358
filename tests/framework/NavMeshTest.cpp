// The navigation mesh from solid shapes: paths go around buildings, the floor under
// a building is not walkable, random points are reachable, and the solid columns of
// rotated boxes and spheres.
#include "framework/NavGeometry.h"
#include "framework/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vec3;

NavBox Box(Vec3 centre, Vec3 size, float yawDegrees = 0) {
    return {centre, size * 0.5f, glm::angleAxis(glm::radians(yawDegrees), Vec3(0, 1, 0))};
}

// A 100 m square of ground (top at 0) with a building 20 x 10 x 20 m at its centre.
NavGeometry GroundWithBuilding() {
    NavGeometry g;
    g.boxes.push_back(Box(Vec3(0, -1, 0), Vec3(100, 2, 100)));
    g.boxes.push_back(Box(Vec3(0, 5, 0), Vec3(20, 10, 20)));
    return g;
}

bool InsideFootprint(Vec3 p, float half) { return std::abs(p.x) < half && std::abs(p.z) < half; }

float Length(const std::vector<Vec3>& path) {
    float sum = 0;
    for (size_t i = 1; i < path.size(); ++i) sum += glm::length(path[i] - path[i - 1]);
    return sum;
}

class NavMeshTest : public ::testing::Test {
protected:
    NavMeshTest() { EXPECT_TRUE(mesh.Build(GroundWithBuilding(), NavMeshSettings{}, error)) << error; }
    NavMesh mesh;
    std::string error;
};

TEST_F(NavMeshTest, APathAcrossABuildingGoesAroundIt) {
    std::vector<Vec3> path = mesh.FindPath(Vec3(-30, 0, 0), Vec3(30, 0, 0));
    ASSERT_GE(path.size(), 3u) << "a straight line would cross the building";
    EXPECT_NEAR(path.back().x, 30, 0.5f);
    EXPECT_NEAR(path.back().z, 0, 0.5f);
    EXPECT_GT(Length(path), 62.0f);
    // No point of the path, sampled every 10 cm, is inside the walls.
    for (size_t i = 1; i < path.size(); ++i)
        for (float t = 0; t <= 1; t += 0.1f / glm::length(path[i] - path[i - 1]))
            ASSERT_FALSE(InsideFootprint(glm::mix(path[i - 1], path[i], t), 10)) << "segment " << i;
}

TEST_F(NavMeshTest, TheFloorUnderABuildingIsNotWalkable) {
    // Ten metres of room under the roof would pass for a hall if the building were
    // only its faces.
    std::optional<Vec3> p = mesh.NearestPoint(Vec3(0, 0, 0), 2);
    if (p) {
        EXPECT_FALSE(InsideFootprint(*p, 9.5f) && p->y < 1) << p->x << " " << p->y << " " << p->z;
    }
    std::optional<Vec3> roof = mesh.NearestPoint(Vec3(0, 10, 0), 1);
    ASSERT_TRUE(roof) << "the roof is walkable (though out of reach)";
    EXPECT_NEAR(roof->y, 10, 0.5f);
}

TEST_F(NavMeshTest, RandomPointsAroundAPlaceAreOnTheGroundAndReachable) {
    std::mt19937 rng(7);
    for (int i = 0; i < 50; ++i) {
        std::optional<Vec3> p = mesh.RandomPointAround(Vec3(-30, 0, -30), 40, rng);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->y, 0, 0.5f) << "never on the roof, which cannot be reached";
        EXPECT_FALSE(InsideFootprint(*p, 10));
        std::vector<Vec3> path = mesh.FindPath(Vec3(-30, 0, -30), *p);
        ASSERT_FALSE(path.empty());
        EXPECT_LT(glm::length(path.back() - *p), 0.5f);
    }
}

TEST_F(NavMeshTest, AGoalOffTheMeshGivesThePathToTheClosestReachablePoint) {
    // The roof cannot be reached: the path ends at the building's foot.
    std::vector<Vec3> path = mesh.FindPath(Vec3(-30, 0, 0), Vec3(0, 10, 0));
    ASSERT_FALSE(path.empty());
    EXPECT_NEAR(path.back().y, 0, 0.5f);
    EXPECT_LT(std::abs(path.back().x), 12.0f);
    EXPECT_LT(std::abs(path.back().z), 12.0f);
}

TEST(NavMeshBuild, NothingToBuildFromIsAnErrorAndLeavesNoMesh) {
    NavMesh mesh;
    std::string error;
    EXPECT_FALSE(mesh.Build(NavGeometry{}, NavMeshSettings{}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(mesh.ready());
    EXPECT_TRUE(mesh.FindPath(Vec3(0), Vec3(1)).empty());
    std::mt19937 rng(1);
    EXPECT_FALSE(mesh.RandomPoint(rng));
}

// The build a stage at a time (where no thread can be had) makes the same mesh as
// the build in one go, and is over only after its last stage.
TEST(NavMeshBuild, InStagesMakesTheSameMeshAsInOneGo) {
    const NavGeometry g = GroundWithBuilding();
    NavMesh whole;
    std::string error;
    ASSERT_TRUE(whole.Build(g, NavMeshSettings{}, error)) << error;

    NavMeshBuild build(g, NavMeshSettings{});
    int steps = 1;
    while (build.Step()) ++steps;
    EXPECT_GT(steps, 3) << "one stage did all the work";
    EXPECT_TRUE(build.done());
    std::unique_ptr<NavMesh> staged = build.Finish(error);
    ASSERT_TRUE(staged) << error;
    EXPECT_EQ(staged->polygonCount(), whole.polygonCount());
    const Vec3 from(-30, 0, 0), to(30, 0, 0);
    EXPECT_EQ(staged->FindPath(from, to), whole.FindPath(from, to));

    // A build that fails in a stage stops there and names why.
    const NavGeometry nothing;
    NavMeshBuild empty(nothing, NavMeshSettings{});
    EXPECT_FALSE(empty.Step());
    EXPECT_FALSE(empty.Finish(error));
    EXPECT_EQ(error, "there are no shapes");
}

TEST(NavColumnTest, SolidColumnsOfRotatedBoxesAndSpheres) {
    NavColumn c;
    // A 2 m cube turned 45 degrees about Y reaches 1.41 m along X, not 1.5 m.
    NavBox turned = Box(Vec3(0, 1, 0), Vec3(2), 45);
    EXPECT_TRUE(ColumnThrough(turned, 1.3f, 0, c));
    EXPECT_FALSE(ColumnThrough(turned, 1.5f, 0, c));
    EXPECT_FALSE(ColumnThrough(turned, 0.8f, 0.8f, c));
    ASSERT_TRUE(ColumnThrough(turned, 0, 0, c));
    EXPECT_NEAR(c.bottom, 0, 1e-4f);
    EXPECT_NEAR(c.top, 2, 1e-4f);
    EXPECT_NEAR(c.topNormalY, 1, 1e-4f);
    // Tilted 60 degrees about X: the top is a slope whose normal is 60 degrees off.
    NavBox tilted{Vec3(0), Vec3(5, 0.5f, 5), glm::angleAxis(glm::radians(60.0f), Vec3(1, 0, 0))};
    ASSERT_TRUE(ColumnThrough(tilted, 0, 0, c));
    EXPECT_NEAR(c.topNormalY, 0.5f, 1e-3f);
    // A sphere: the column shortens and the top steepens away from the centre.
    NavSphere hill{Vec3(0, -6, 0), 10};
    ASSERT_TRUE(ColumnThrough(hill, 6, 0, c));
    EXPECT_NEAR(c.top, 2, 1e-4f);
    EXPECT_NEAR(c.bottom, -14, 1e-4f);
    EXPECT_NEAR(c.topNormalY, 0.8f, 1e-4f);
    EXPECT_FALSE(ColumnThrough(hill, 10, 0.1f, c));
}

}  // namespace
