#pragma once
// The loading screen: on its first frame it switches to the match scene (build index
// 2), showing the progress in its slider and text ("50%"; "加载完成" once loaded).
#include "app/UIBase.h"

class LoadingUI : public UIBase {
public:
    engine::Handle<engine::TextLabel> progress_value_text;
    engine::Handle<engine::Slider> progress_slider;

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void OnLoadProgress(float progress) override;
};
