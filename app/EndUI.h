#pragma once
// The end-of-match screen: shows the loss text while enemies are alive and the
// match's kill count (the players killed, as the HUD counts them), asks the
// scene's ads service for a native ad, and its return button goes back to the
// start-up scene (build index 0).
#include "app/UIBase.h"

#include <cstdint>

class EndUI : public UIBase {
public:
    static void Describe(engine::ClassBuilder<EndUI>& c);
    static constexpr const char* kKillsCaption = "击杀 ";

    engine::Handle<engine::TextLabel> hint_text;
    engine::Handle<engine::TextLabel> kills_text;  // the child "Kills", "击杀 N"
    engine::Handle<engine::Button> returnMain_btn;
    // The match state's enemy count when the screen starts.
    int32_t ai_count = 0;

    void ReturnMain();

protected:
    void onCreate() override;
    void onFirstFrame() override;
};
