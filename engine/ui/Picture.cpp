/*
 * Binds the picture's scene-file fields to its members; `runtimeSprite` is not among them, so this
 * description gives a scene file no way to set it.
 */
#include "engine/ui/Picture.h"

#include "engine/core/ClassRegistry.h"
#include "engine/render/Material.h"

namespace engine {

void Picture::Describe(ClassBuilder<Picture>& c) {
    c.field("sprite", &Picture::sprite)
        .field("color", &Picture::color)
        .field("raycastTarget", &Picture::raycastTarget)
        .field("uvRect", &Picture::uvRect)
        .field("border", &Picture::border)
        .field("material", &Picture::material);
}

}  // namespace engine
