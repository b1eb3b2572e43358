#pragma once
// UI widgets: components of objects under a canvas, one header each, and their
// registration. A file that uses several widgets includes this one.
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiClip.h"
#include "engine/ui/UiRect.h"

namespace engine {

class ClassRegistry;

// Registers the widgets above under their class names ("UiRect", "Canvas",
// "Picture", "TextLabel", "Button", "Toggle", "ToggleGroup", "Slider", "ScrollView",
// "UiClip").
void RegisterUiClasses(ClassRegistry& classes);

}  // namespace engine
