#pragma once
// Baked lighting of the motorbike scenes. The runtime's renderers carry no baked
// lighting, so the template keeps it beside them:
//   BakedLighting   on a renderer's object: its lighting map index and the scale and
//                   offset of its map coordinates;
//   LightmapMarker  a set of renderers (its children) whose baked values others copy;
//                   the game's marker derives from it;
//   LightmapCopier  on its first frame copies, from each marker whose id equals its
//                   own, child by child in child order, the values of the marker's
//                   children to its own children.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace moto {

class BakedLighting : public engine::Component {
public:
    int lightmapIndex = -1;  // -1: no map
    engine::Vec4 lightmapScaleOffset{1, 1, 0, 0};
    static void Describe(engine::ClassBuilder<BakedLighting>& c);
};

class LightmapMarker : public engine::Component {
public:
    int lightmapId = 0;
};

class LightmapCopier : public engine::Component {
public:
    int lightmapId = 0;
    // Copies as described above; returns the number of renderers copied to.
    int Copy();
    static void Describe(engine::ClassBuilder<LightmapCopier>& c);

protected:
    void onFirstFrame() override { Copy(); }
};

}  // namespace moto
