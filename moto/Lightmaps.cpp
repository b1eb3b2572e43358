/*
 * Copies baked lighting values between two sets of children that are paired by position, not by
 * name. Reordering the children of either object therefore changes which values go where.
 */
#include "moto/Lightmaps.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"

namespace moto {

void BakedLighting::Describe(engine::ClassBuilder<BakedLighting>& c) {
    c.field("lightmapIndex", &BakedLighting::lightmapIndex).field("lightmapScaleOffset", &BakedLighting::lightmapScaleOffset);
}

void LightmapCopier::Describe(engine::ClassBuilder<LightmapCopier>& c) {
    c.field("lightmapId", &LightmapCopier::lightmapId).method("Copy", &LightmapCopier::Copy);
}

int LightmapCopier::Copy() {
    int copied = 0;
    for (LightmapMarker* marker : engine().findComponents<LightmapMarker>()) {
        if (marker->lightmapId != lightmapId || &marker->object() == &object()) continue;
        engine::SceneObject& from = marker->object();
        // With 5 children on the marker and 3 here, the first 3 pairs are handled.
        const size_t n = std::min(from.childCount(), object().childCount());
        for (size_t i = 0; i < n; ++i) {
            const auto* source = from.child(i)->get<BakedLighting>();
            auto* target = object().child(i)->get<BakedLighting>();
            // A pair lacking the component on either side is passed over without shifting the
            // later pairs.
            if (!source || !target) continue;
            target->lightmapIndex = source->lightmapIndex;
            target->lightmapScaleOffset = source->lightmapScaleOffset;
            // Counts writes: a child served by two matching markers counts twice and keeps the
            // later values.
            ++copied;
        }
    }
    return copied;
}

}  // namespace moto
