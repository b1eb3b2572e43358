#pragma once
// A click listener for any UI object: clicks on its object go to the listeners of
// onClick with the clicked object and the pointer event. One trigger per object.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerListener.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerRouter.h"

class UIEventTrigger : public engine::Component, public engine::PointerListener {
public:
    static void Describe(engine::ClassBuilder<UIEventTrigger>& c);
    engine::Event<engine::SceneObject*, const engine::PointerEvent&> onClick;

    // The trigger on `obj`, attached on first use; repeated calls return the same one.
    static UIEventTrigger* Get(engine::SceneObject& obj);

protected:
    // Calls the listeners (if any) and takes the click; with none the click goes on.
    bool onPointerClick(engine::PointerEvent& event) override;
};
