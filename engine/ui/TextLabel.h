#pragma once
// A widget that shows a text.
#include "engine/core/Component.h"
#include "engine/ui/PointerListener.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {

class TextLabel : public Component, public PointerListener {
public:
    static void Describe(ClassBuilder<TextLabel>& c);
    std::string text;
    Color color;
    int fontSize = 24;
    bool raycastTarget = false;
    // The text starts at the top of its rectangle (a long text in a scroll view);
    // otherwise it is centred in it.
    bool alignTop = false;

protected:
    bool blocksPointer() const override { return raycastTarget; }
};

}  // namespace engine
