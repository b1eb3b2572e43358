#pragma once
// An animation clip: how the objects below a model's object move over a length of
// time, as a model file holds it (engine/model/GltfReader.h). A state of an animator
// controller that names a clip takes its keys (AnimatorController.h); the animator
// finds the clip on a clip source of its own object, the model.
#include "engine/animation/AnimatorController.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimationClip {
    std::string name;
    float length = 0;               // seconds: the last key's time
    std::vector<PoseTrack> tracks;  // paths below the model's object
};

// What offers clips to an animator on the same object: a component that is also a
// clip source (a model). The clip is shared: it stays valid while held, whatever
// becomes of its source.
class ClipSource {
public:
    virtual ~ClipSource() = default;
    // The clip of that name, or nullptr.
    virtual std::shared_ptr<const AnimationClip> clip(std::string_view name) const = 0;
};

}  // namespace engine
