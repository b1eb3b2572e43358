/*
 * Binds the HUD to one character on the first frame and hooks its death, which starts a routine
 * that runs across frames. That routine raises the label's alpha by game time, then marks the
 * message as shown and calls the derived class.
 */
#include "framework/CharacterHUD.h"
#include "engine/core/ClassRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"
#include "framework/CharacterMotor.h"

#include <algorithm>

void CharacterHUD::Describe(engine::ClassBuilder<CharacterHUD>& c) {
    c.field("player", &CharacterHUD::player).field("deadText", &CharacterHUD::deadText).field("fadeTime", &CharacterHUD::fadeTime);
}

void CharacterHUD::onFirstFrame() {
    if (!player)
        if (engine::SceneObject* o = engine().findWithTag("Player"))
            if (auto* m = o->get<CharacterMotor>()) player = m->handle<CharacterMotor>();
    // The hook captures a handle, not the bare pointer, so a death fired after the HUD is gone
    // does nothing.
    if (CharacterMotor* m = player.get())
        m->onDead.Add(this, [self = handle<CharacterHUD>()] {
            if (CharacterHUD* hud = self.get()) hud->OnPlayerDead();
        });
    else
        reportError("finds no player character (CharacterMotor tagged \"Player\"); the death is not shown");
    if (engine::TextLabel* text = deadText.get()) text->object().setActive(false);
}

void CharacterHUD::onFrame() { UpdateHUD(); }

void CharacterHUD::OnPlayerDead() {
    // Guards both a running and a finished fade, so a repeated death cannot restart it.
    if (fading_ || deadShown_) return;
    fading_ = true;
    startRoutine(FadeDeadMessage());
}

engine::Routine CharacterHUD::FadeDeadMessage() {
    engine::TextLabel* text = deadText.get();
    if (text) {
        text->text = kDeadText;
        text->color.a = 0;
        text->object().setActive(true);
    } else {
        reportErrorf(".deadText is not set; \"{}\" is not shown", kDeadText);
    }
    engine().log().info(kDeadText);
    double start = engine().time().time;
    // With fadeTime 2, alpha is 0.25 after 0.5 s; with 0 the loop is skipped.
    while (engine().time().time - start < fadeTime) {
        if (engine::TextLabel* t = deadText.get())
            t->color.a = static_cast<float>(std::clamp((engine().time().time - start) / std::max(1e-6f, fadeTime), 0.0, 1.0));
        co_await engine::NextFrame{};
    }
    // The last pass leaves alpha just below 1.
    if (engine::TextLabel* t = deadText.get()) t->color.a = 1;
    deadShown_ = true;
    fading_ = false;
    DeadMessageShown();
}
