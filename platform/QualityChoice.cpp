/*
 * Turns a click into a quality setting and repaints the row. Choose checks the name, writes the
 * level to RenderSettings and the preferences, then calls ShowChosen, which reads RenderSettings
 * back, so the buttons follow the setting and not the click.
 */
#include "platform/QualityChoice.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Picture.h"

void QualityChoice::onFirstFrame() {
    // The index is cast to engine::Quality here and in ShowChosen, so the order of buttons() must
    // be that of the enum: i = 1 is both `medium` and the level named in its error.
    const std::array<engine::Button*, 3> all = buttons();
    for (size_t i = 0; i < all.size(); ++i)
        if (!all[i]) {
            const char* level = engine::QualityName(static_cast<engine::Quality>(i));
            reportErrorf(".{} is not set; the {} quality is not shown as chosen", level, level);
        }
    ShowChosen();
}

void QualityChoice::Choose(const std::string& name) {
    engine::Quality level;
    if (!engine::QualityFromName(name, level)) {
        reportErrorf("has no quality \"{}\" (low, medium or high); the quality stays {}", name,
                     engine::QualityName(engine().service<engine::RenderSettings>().quality));
        return;
    }
    // Set before ShowChosen, which would otherwise paint the old level yellow.
    engine().service<engine::RenderSettings>().quality = level;
    engine().prefs().setString(engine::RenderSettings::kPreferenceKey, engine::QualityName(level));
    ShowChosen();
}

void QualityChoice::ShowChosen() {
    const engine::Quality drawn = engine().service<engine::RenderSettings>().quality;
    const std::array<engine::Button*, 3> all = buttons();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i])
            if (auto* picture = all[i]->object().get<engine::Picture>())
                picture->sprite.path = static_cast<engine::Quality>(i) == drawn ? CHOSEN_SPRITE : OTHER_SPRITE;
}

void QualityChoice::Describe(engine::ClassBuilder<QualityChoice>& c) {
    c.field("low", &QualityChoice::low)
        .field("medium", &QualityChoice::medium)
        .field("high", &QualityChoice::high)
        .method("Choose", &QualityChoice::Choose);
}
