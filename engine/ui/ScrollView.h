#pragma once
// A widget whose content moves under a drag.
#include "engine/core/Component.h"
#include "engine/ui/PointerListener.h"
#include "engine/core/Handle.h"

namespace engine {

class SceneObject;

class ScrollView : public Component, public PointerListener {
public:
    static void Describe(ClassBuilder<ScrollView>& c);
    Handle<SceneObject> content;
    bool horizontal = true;
    bool vertical = true;

protected:
    bool onBeginDrag(PointerEvent&) override { return true; }
    // Moves the content's anchored position by the drag's movement on the enabled
    // axes. The objects under a scroll view take the pointer only inside its own
    // rectangle, as only that part of them is shown.
    bool onDrag(PointerEvent&) override;
    bool onEndDrag(PointerEvent&) override { return true; }
    bool blocksPointer() const override { return true; }
};

}  // namespace engine
