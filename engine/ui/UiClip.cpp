/*
 * Tells whether an object cuts off its children, which takes an active, enabled scroll view or
 * clip.
 */
#include "engine/ui/UiClip.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/ScrollView.h"

namespace engine {

bool ClipsChildren(const SceneObject& o) {
    const ScrollView* sv = o.get<ScrollView>();
    const UiClip* clip = o.get<UiClip>();
    return (sv && sv->isActiveAndEnabled()) || (clip && clip->isActiveAndEnabled());
}

}  // namespace engine
