/*
 * Binds each widget class to the name it is registered under; RegisterUiClasses must run before
 * objects that use these names are built from data.
 */
#include "engine/ui/Ui.h"

#include "engine/core/ClassRegistry.h"

namespace engine {

void RegisterUiClasses(ClassRegistry& classes) {
    classes.add<UiRect>("UiRect");
    classes.add<Canvas>("Canvas");
    classes.add<Picture>("Picture");
    classes.add<TextLabel>("TextLabel");
    classes.add<Button>("Button");
    classes.add<Toggle>("Toggle");
    classes.add<ToggleGroup>("ToggleGroup");
    classes.add<Slider>("Slider");
    classes.add<ScrollView>("ScrollView");
    classes.add<UiClip>("UiClip");
}

}  // namespace engine
