#pragma once
// The settings panel's picture-quality row: a button for each level (low, medium,
// high), whose click is bound in the scene file to Choose with the level's name.
// Choosing draws at that level from the next frame on and keeps it in the
// preferences store (RenderSettings::kPreferenceKey), which the game reads at start
// when no --quality is given. The level drawn has the yellow button, the others grey.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"

#include <array>
#include <string>

class QualityChoice : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<QualityChoice>& c);
    static constexpr const char* CHOSEN_SPRITE = "Sprites/UI/button_yellow";
    static constexpr const char* OTHER_SPRITE = "Sprites/UI/button_grey";

    engine::Handle<engine::Button> low, medium, high;

    // Draws at `name` ("low", "medium", "high") and stores it; another name changes
    // nothing (with an error line).
    void Choose(const std::string& name);

protected:
    void onFirstFrame() override;

private:
    std::array<engine::Button*, 3> buttons() const { return {low.get(), medium.get(), high.get()}; }
    // Shows the level being drawn as the chosen one.
    void ShowChosen();
};
