/*
 * Carries clicks from the engine's pointer callback to the onClick listeners. Get looks for an
 * existing trigger before adding one, so separate callers share the same listener list.
 */
#include "app/UIEventTrigger.h"

#include "engine/core/ClassRegistry.h"

UIEventTrigger* UIEventTrigger::Get(engine::SceneObject& obj) {
    if (UIEventTrigger* trigger = obj.get<UIEventTrigger>()) return trigger;
    return obj.add<UIEventTrigger>();
}

bool UIEventTrigger::onPointerClick(engine::PointerEvent& event) {
    if (onClick.empty()) return false;
    onClick.fire(&object(), event);
    return true;
}

void UIEventTrigger::Describe(engine::ClassBuilder<UIEventTrigger>& c) {
    c.field("onClick", &UIEventTrigger::onClick);
}
