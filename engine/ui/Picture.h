#pragma once
// A widget that shows a picture: a sprite file, or one made at run time.
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerListener.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

#include <memory>

namespace engine {

class Material;
class Sprite;

class Picture : public Component, public PointerListener {
public:
    static void Describe(ClassBuilder<Picture>& c);
    AssetRef sprite;
    // A picture made at run time (from a texture); shown instead of `sprite` when set.
    std::shared_ptr<Sprite> runtimeSprite;
    Color color;
    bool raycastTarget = true;
    // The part of the picture shown, as fractions of it (0 to 1).
    Rect uvRect{0, 0, 1, 1};
    // Nine-slice borders in pixels of the sprite (left, bottom, right, top): the
    // corners keep their size on screen (a sprite pixel is a canvas unit), the edges
    // stretch one way and the middle both. All zero: the whole picture stretches.
    // Borders wider than the rectangle shrink together to fit it.
    Vec4 border{0};
    // Drawn with this material's shader and parameters when set (an overlay).
    std::shared_ptr<Material> material;

    // True when both show the same picture (the same file, or the same run-time picture).
    bool showsSameAs(const Picture& other) const {
        return runtimeSprite == other.runtimeSprite && (runtimeSprite || sprite == other.sprite);
    }

protected:
    bool blocksPointer() const override { return raycastTarget; }
};

}  // namespace engine
