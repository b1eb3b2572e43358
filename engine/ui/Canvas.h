#pragma once
// The root of a UI tree (see UiRect.h for the placement under it).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// The root of a UI tree: its rectangle is the screen. With a reference resolution
// (its own, else the build setting "ui_reference_resolution"), the pixel values under
// it are scaled so that the layout made for that resolution fits the screen: by the
// width's ratio (matchWidthOrHeight 0), the height's (1), or a blend between.
class Canvas : public Component {
public:
    static void Describe(ClassBuilder<Canvas>& c);
    int sortOrder = 0;  // canvases with a higher order are drawn (and hit) above
    Vec2 referenceResolution{0};  // none: the build setting, else pixels as they are
    float matchWidthOrHeight = 0;

    // The factor its pixel values are multiplied by on a screen of `screen` pixels.
    float scaleFactor(Vec2 screen) const;
};

}  // namespace engine
