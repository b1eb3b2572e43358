#pragma once
// The holder of the current road segment's index that the checkpoint triggers
// advance. The game's run manager derives from it and adds nothing.
#include "engine/core/Component.h"

namespace moto {

class RoadIndexHolder : public engine::Component {
public:
    int roadIndex = 0;  // changed only by the checkpoint triggers
};

}  // namespace moto
