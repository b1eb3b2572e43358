#pragma once
// Keeps one picture widget showing the same picture as another: whenever the followed
// image shows a picture the follower does not, the follower takes it and an opaque
// white tint. An empty followed image leaves the follower as it is.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Picture;
}

class CopyImage : public engine::Component {
public:
    engine::Handle<engine::Picture> slot_target;   // the image that follows
    engine::Handle<engine::Picture> slot_current;  // the image followed

    static void Describe(engine::ClassBuilder<CopyImage>& c);

protected:
    void onFirstFrame() override;
    void onFrame() override;
};
