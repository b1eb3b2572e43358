// The stored refill time "nextPowerUp" (a text in the preferences store) as the
// stamina display reads it: on its first frame, then once a second, also after the
// device clock jumps forward by more than an hour.
#include "fuzz/support/FuzzSupport.h"

#include "platform/PowerUI.h"

#include "engine/core/SceneObject.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto e = fuzzing::QuietEngine();
    e->prefs().deleteAll();
    e->prefs().setString(PowerUI::NEXT_KEY, fuzzing::Text(data, size));
    e->clock().unixSeconds = 1767225600;
    engine::Scene& scene = e->createScene("stamina");
    engine::SceneObject* label = scene.createObject("power");
    label->add<engine::TextLabel>();
    auto* ui = scene.createObject("PowerUI")->add<PowerUI>();
    ui->power = label->get<engine::TextLabel>()->handle<engine::TextLabel>();
    e->run(1.5, 10);
    e->clock().unixSeconds += 4000;
    e->run(1.5, 10);
    return 0;
}
