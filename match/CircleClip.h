#pragma once
// The circle overlay of the big map: hands the current zone and its target to the
// overlay's material, whose shader marks them on the map. Centres go in as ground
// coordinates in metres, radii in map units; the big radius squared, the small one
// plain.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>

namespace engine {
class Material;
}

class CircleClip : public engine::Component {
public:
    // The overlay's material; when the scene leaves it unset, the material of the
    // picture on the same object, so that what is set is what is drawn.
    std::shared_ptr<engine::Material> m_mat;

    static void Describe(engine::ClassBuilder<CircleClip>& c);

    // "_Center" (vec.x, vec.y, 0, 0), "_BigRSquare" radius², "_CenterSmall"
    // (smallPos.x, smallPos.y, 0, 0), "_SmallR" smallR.
    void SetClip(engine::Vec2 vec, float radius, engine::Vec2 smallPos, float smallR);
    // The values before the first shrink: centres at the origin, "_BigRSquare"
    // 300000 and "_SmallR" 1000, large enough to mark nothing on the map.
    void SetNeutral();

private:
    engine::Material* Target();

};
