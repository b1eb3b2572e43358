#include "game/HeadlessView.h"

#include "engine/core/Engine.h"
#include "engine/gl/Renderer.h"

bool HeadlessView::open(std::string& error) {
    if (!context_.open(error)) {
        error = "no headless drawing: " + error;
        return false;
    }
    // The screen of the pictures from the start, so that layout and clicks match them.
    engine_.platform().size = {kWidth, kHeight};
    return startRenderer(error);
}

void HeadlessView::drawNow() { renderer_->draw(kWidth, kHeight); }
