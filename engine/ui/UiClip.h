#pragma once
// A window that shows what lies under its object only inside its rectangle.
#include "engine/core/Component.h"

namespace engine {

class SceneObject;

// A window: what lies under its object shows, and takes the pointer, only inside
// its rectangle. Unlike a scroll view it takes no press or drag itself.
class UiClip : public Component {
public:
    static void Describe(ClassBuilder<UiClip>&) {}
};

// The object shows its children only inside its rectangle (an active scroll view or
// clip on it).
bool ClipsChildren(const SceneObject& o);

}  // namespace engine
