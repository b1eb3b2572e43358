#pragma once
// Ground shaped by a height field: a grid of heights over `size` metres (X and Z,
// centred on its object's position), drawn as one mesh with up to four ground
// textures mixed by a splat map, and collided with through a TerrainCollider made
// from the same triangles. Its object's position places it; turning and scaling do
// not apply.
//
// In a scene file:
//   {"class": "Terrain", "heightMap": "terrain/match_height.png", "size": [1200, 1200],
//    "height": 60, "splatMap": "terrain/match_splat.png",
//    "layers": ["textures/grass.png", "textures/dirt.png", "textures/rock.png",
//               "textures/asphalt.png"], "tiling": 150, "color": [0.36, 0.55, 0.27, 1]}
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/json/JsonFwd.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A height map file under assets/: a PNG whose red and green channels hold each
// point's height (red the high byte), 0 to 65535; read while the scene file is read.
struct HeightField {
    std::string path;
    int columns = 0;            // points along X
    int rows = 0;               // points along Z
    std::vector<float> values;  // 0 to 1, row after row; the picture's top row at +Z
};
std::string ReadValue(const Json& j, HeightField& out, LoadContext& ctx);

class Terrain : public Component {
public:
    HeightField heightMap;
    Vec2 size{100, 100};
    float height = 10;    // metres above the object at the highest value
    AssetRef splatMap;    // RGBA: how much of layers 0 to 3 each place shows
    std::vector<AssetRef> layers;
    float tiling = 40;    // repeats of each layer's texture across the terrain
    // The ground's colour in the plain look (quality low) and the tint of the layers.
    Color color{1, 1, 1, 1};
    Color plainColor{0.36f, 0.55f, 0.27f, 1};
    bool castShadows = true;

    // The ground's world height under world x, z, on the drawn triangles; the
    // object's height off the field.
    float heightAt(float x, float z) const;
    // The triangles in the object's space (uv 0 to 1 across the field); none without
    // a height map of at least 2 x 2 points.
    std::shared_ptr<const Mesh> mesh();

    // The ground's colours baked from the splat map: each place the mix of the
    // layers' average colours (rows from -Z), and the first layer's mean brightness,
    // which the drawing lays over it as detail. Made on first use; none (and one
    // error) when the splat map or a layer does not load.
    struct BakedGround {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        float detailMean = 1;
    };
    const BakedGround* bakedGround();

    static void Describe(ClassBuilder<Terrain>& c);

private:
    // Metres above the object of point (i along X, j along Z).
    float pointHeight(int i, int j) const;
    Vec2 spacing() const;
    std::shared_ptr<const Mesh> mesh_;
    std::unique_ptr<BakedGround> baked_;
    bool bakeFailed_ = false;
};

}  // namespace engine
