/*
 * Registers the label's text, colour, font size and two switches as named fields, so that they can
 * be set from data.
 */
#include "engine/ui/TextLabel.h"

#include "engine/core/ClassRegistry.h"

namespace engine {

void TextLabel::Describe(ClassBuilder<TextLabel>& c) {
    c.field("text", &TextLabel::text)
        .field("color", &TextLabel::color)
        .field("fontSize", &TextLabel::fontSize)
        .field("raycastTarget", &TextLabel::raycastTarget)
        .field("alignTop", &TextLabel::alignTop);
}

}  // namespace engine
