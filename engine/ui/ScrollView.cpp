/*
 * Shifts the content's UiRect by each drag step. A missing content or rectangle is reported, yet
 * the drag still counts as handled.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerListener.h"
#include "engine/ui/UiRect.h"

#include <string>

namespace engine {

bool ScrollView::onDrag(PointerEvent& e) {
    SceneObject* c = content.get();
    UiRect* r = c ? c->get<UiRect>() : nullptr;
    if (!r) {
        reportErrorOncef("has no content {}", c ? "rectangle (UiRect) on " + c->path() : std::string("object"));
        return true;
    }
    // The content's anchored position is measured at its parent's scale.
    const Vec2 scale = c->parent() ? PlacementOf(*c->parent()).scale : Vec2(1);
    // Dividing turns screen pixels into the parent's units: 30 pixels at scale 2 move the content
    // by 15. A zero scale leaves that axis alone.
    if (horizontal && scale.x != 0) r->anchoredPosition.x += e.delta.x / scale.x;
    if (vertical && scale.y != 0) r->anchoredPosition.y += e.delta.y / scale.y;
    return true;
}

void ScrollView::Describe(ClassBuilder<ScrollView>& c) {
    c.field("content", &ScrollView::content)
        .field("horizontal", &ScrollView::horizontal)
        .field("vertical", &ScrollView::vertical);
}

}  // namespace engine
