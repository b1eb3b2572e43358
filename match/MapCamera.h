#pragma once
// The map camera: follows its target over the ground at its own height, and turns
// a map marker to the target's heading (about the screen's axis, so the marker
// points where the target faces).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class SceneObject;
}

class MapCamera : public engine::Component {
public:
    engine::Handle<engine::SceneObject> targetObject;
    engine::Handle<engine::SceneObject> targetObject_map;

    static void Describe(engine::ClassBuilder<MapCamera>& c);

protected:
    void onFrame() override;
};
