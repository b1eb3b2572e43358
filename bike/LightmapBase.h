#pragma once
// A marker that the lightmap copier looks up by `lightmapId` (from its base): the
// baked lighting of its child renderers is what copiers with the same id copy.
#include "engine/core/ClassRegistry.h"
#include "moto/Lightmaps.h"

class LightmapBase : public moto::LightmapMarker {
public:
    static void Describe(engine::ClassBuilder<LightmapBase>& c) { c.field("lightmapId", &LightmapBase::lightmapId); }
};
