// Animator controller files: read, then played by an animator on a small tree of
// objects for a few frames while every parameter changes and every state is asked for.
#include "fuzz/support/FuzzSupport.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto e = fuzzing::QuietEngine();
    std::string error;
    auto controller = engine::ParseAnimatorController(fuzzing::Text(data, size), "fuzz.json", error);
    if (!controller) return 0;
    e->createScene("animated");
    engine::SceneObject* root = e->activeScene()->createObject("Root");
    e->activeScene()->createObject("Body", root);
    e->activeScene()->createObject("Arm", e->activeScene()->createObject("Upper", root));
    auto* animator = root->add<engine::Animator>();
    animator->setController(controller);
    for (int frame = 0; frame < 4; ++frame) {
        for (const auto& p : controller->parameters) {
            animator->setInteger(p.name, frame - 1);
            animator->setFloat(p.name, 0.5f * static_cast<float>(frame));
            animator->setBool(p.name, frame % 2 == 0);
            animator->setTrigger(p.name);
        }
        if (frame < static_cast<int>(controller->states.size()))
            animator->crossFadeInFixedTime(controller->states[static_cast<size_t>(frame)].name, 0.1f);
        e->frame(0.05);
    }
    return 0;
}
