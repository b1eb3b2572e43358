#pragma once
// Shows or hides the object a setting names; an unset (or destroyed) object is left
// alone, as the scene's content decides which of a HUD's objects exist.
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

inline void SetObjectActive(const engine::Handle<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* p = o.get()) p->setActive(on);
}
