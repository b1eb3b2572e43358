/*
 * Starts the inherited scene-switch routine, which calls OnLoadProgress back on each step until
 * the load is done.
 */
#include "app/LoadingUI.h"

#include "engine/core/Math.h"

namespace {
constexpr int kMatchScene = 2;
}

void LoadingUI::onCreate() {
    if (FindInScene(progress_value_text, "Background/Value")) FindInScene(progress_slider, "Background/Slider");
}

void LoadingUI::onFirstFrame() { startRoutine(LoadSceneAsync(kMatchScene)); }

void LoadingUI::OnLoadProgress(float progress) {
    // Progress runs only to 0.9 while activation is held back, so 0.9 is shown as full; 0.25 sets
    // the slider to 0.25 and the text to "25%".
    const bool loaded = progress >= 0.9f;
    if (engine::Slider* slider = progress_slider.get()) slider->setValue(loaded ? 1.0f : progress);
    if (engine::TextLabel* text = progress_value_text.get())
        text->text = loaded ? "加载完成" : engine::FormatDefault(progress * 100.0f) + "%";
}
