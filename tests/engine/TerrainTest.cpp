// Terrain: heights read from a height map, the ground's height between its points,
// and its collider standing exactly where it is drawn.
#include "engine/core/ClassRegistry.h"
#include "tests/engine/CoreTestSupport.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Terrain.h"

#include <stb/stb_image_write.h>

namespace {

using engine::Vec3;

class TerrainTest : public coretest::CoreTest {
public:
    TerrainTest() { engine::RegisterPhysicsClasses(engine().classes()); }
    // A height map of `w` x `h` points whose heights (0 to 65535) are `values`, rows
    // from -Z up (the picture's bottom row first).
    void heightMap(const std::string& relative, int w, int h, const std::vector<int>& values) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const int v = values[static_cast<size_t>(j) * w + i];
                uint8_t* px = &rgba[(static_cast<size_t>(h - 1 - j) * w + i) * 4];
                px[0] = static_cast<uint8_t>(v >> 8), px[1] = static_cast<uint8_t>(v & 255), px[2] = 0, px[3] = 255;
            }
        std::filesystem::create_directories((assets.dir() / relative).parent_path());
        ASSERT_TRUE(stbi_write_png((assets.dir() / relative).string().c_str(), w, h, 4, rgba.data(), w * 4));
    }
};

TEST_F(TerrainTest, TheColliderStandsWhereTheGroundIsDrawnBetweenItsPoints) {
    // 4 x 3 points 10 m apart, 30 m by 20 m, centred on (100, 5, -50), 20 m at the top.
    heightMap("terrain/h.png", 4, 3, {0, 65535, 0, 32768, 13107, 65535, 6553, 0, 52428, 0, 65535, 19660});
    addScene("scenes/t.json", R"({"objects": [{"name": "Ground", "position": [100, 5, -50], "components": [
        {"class": "Terrain", "heightMap": "terrain/h.png", "size": [30, 20], "height": 20},
        {"class": "TerrainCollider"}]}]})");
    ASSERT_NE(engine().loadSceneNow("t"), nullptr);
    frames(2);
    auto* terrain = engine().findActive("Ground")->get<engine::Terrain>();
    ASSERT_NE(terrain, nullptr);
    // At its points, the map's heights; at (x, z) -15, -10 the field's corner.
    EXPECT_NEAR(terrain->heightAt(85, -60), 5, 1e-4);
    EXPECT_NEAR(terrain->heightAt(95, -60), 25, 1e-4);
    EXPECT_NEAR(terrain->heightAt(85, -50), 9, 1e-3);
    EXPECT_NEAR(terrain->heightAt(115, -40), 11, 1e-3);
    EXPECT_EQ(terrain->heightAt(200, 0), 5) << "off the field: the object's height";
    // Between the points (both triangles of every cell), the ray down finds the
    // collider at the height the terrain gives.
    const engine::PhysicsWorld& world = engine().service<engine::Physics>().worldOf(*engine().findActive("Ground"));
    int checked = 0;
    for (float x = 85.5f; x < 115; x += 2.3f)
        for (float z = -59.5f; z < -40; z += 1.7f) {
            const auto hit = world.raycast({x, 100, z}, {0, -1, 0}, 200);
            ASSERT_TRUE(hit) << x << ", " << z;
            EXPECT_NEAR(hit->point.y, terrain->heightAt(x, z), 2e-3) << x << ", " << z;
            ++checked;
        }
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(errors().empty());
}

TEST_F(TerrainTest, AMissingHeightMapOrTerrainIsOneErrorNamingIt) {
    addScene("scenes/bad.json", R"({"objects": [{"name": "G", "components": [
        {"class": "Terrain", "heightMap": "terrain/none.png"}]}]})");
    EXPECT_EQ(engine().loadSceneNow("bad"), nullptr);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("scenes/bad.json: objects[0] \"G\".components[0] Terrain: \"heightMap\""), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[0].find("terrain/none.png"), std::string::npos) << errors()[0];

    addScene("scenes/alone.json", R"({"objects": [{"name": "G", "components": [{"class": "TerrainCollider"}]}]})");
    ASSERT_NE(engine().loadSceneNow("alone"), nullptr);
    frames(2);
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_EQ(errors()[1], "G: TerrainCollider needs a Terrain on its object");
}

}  // namespace
