#include "app/LoadingUI.h"

#include "engine/Math.h"

namespace {
constexpr int kMatchScene = 2;
}

void LoadingUI::onCreate() {
    engine::TextLabel* text = FindInScene<engine::TextLabel>("Background/Value");
    if (!text) return;
    progress_value_text = text->handle<engine::TextLabel>();
    engine::Slider* slider = FindInScene<engine::Slider>("Background/Slider");
    if (!slider) return;
    progress_slider = slider->handle<engine::Slider>();
}

void LoadingUI::onFirstFrame() { startRoutine(LoadSceneAsync(kMatchScene)); }

void LoadingUI::OnLoadProgress(float progress) {
    const bool loaded = progress >= 0.9f;
    if (engine::Slider* slider = progress_slider.get()) slider->setValue(loaded ? 1.0f : progress);
    if (engine::TextLabel* text = progress_value_text.get())
        text->text = loaded ? "加载完成" : engine::FormatDefault(progress * 100.0f) + "%";
}
