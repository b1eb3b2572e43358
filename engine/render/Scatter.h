#pragma once
// Many copies of a small thing (trees, rocks, grass tufts) strewn over the ground and
// drawn instanced: each part is one draw of every copy in view. `count` copies are
// placed at random (the same for the same `seed`) over `area` metres around the
// object, turned about Y and scaled between `minScale` and `maxScale`, standing on
// the Terrain of the same object when it has one (else at the object's height); none
// lands inside a clearing ([x, z, radius] in world metres) or higher than
// `maxHeight` above the object. Copies farther than `drawDistance` from the camera
// are not drawn.
//
//   {"class": "Scatter", "count": 400, "seed": 3, "area": [1100, 1100],
//    "parts": [{"shape": "cylinder", "position": [0, 2, 0], "scale": [0.6, 4, 0.6],
//               "material": {"color": [0.42, 0.28, 0.15, 1]}},
//              {"shape": "sphere", "position": [0, 5, 0], "scale": [3.6, 3.6, 3.6],
//               "material": {"color": [0.16, 0.42, 0.18, 1]}}]}
#include "engine/core/Component.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/json/JsonFwd.h"
#include "engine/render/MeshShape.h"

#include <memory>
#include <vector>

namespace engine {

// One shape of a copy: a built-in shape or a mesh file, its material, and where it
// sits in the copy (position and scale).
struct ScatterPart {
    MeshKind shape = MeshKind::Box;
    MeshFile mesh;
    std::shared_ptr<Material> material;
    Vec3 position{0};
    Vec3 scale{1};
    bool castShadows = true;
    glm::mat4 transform() const;
};
std::string ReadValue(const Json& j, ScatterPart& out, LoadContext& ctx);

class Scatter : public Component {
public:
    std::vector<ScatterPart> parts;
    int count = 100;
    int seed = 1;
    Vec2 area{100, 100};
    float minScale = 0.8f;
    float maxScale = 1.2f;
    std::vector<Vec3> clearings;
    float maxHeight = 1e6f;
    float drawDistance = 150;

    // Where each copy stands (placement, turn and scale), made on first use.
    const std::vector<glm::mat4>& copies();
    // A part's mesh.
    std::shared_ptr<const Mesh> meshOf(const ScatterPart& p);

    static void Describe(ClassBuilder<Scatter>& c);

private:
    std::vector<glm::mat4> copies_;
    bool placed_ = false;
};

}  // namespace engine
