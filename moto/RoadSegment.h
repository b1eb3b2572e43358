#pragma once
// A segment of the endless road (its object tagged "Road"), `length` metres along
// +Z from its position. Its props (score gates and the like) come from the template
// `props`, made again each time the segment is placed ahead, so that each placing
// brings fresh ones.
#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"

namespace moto {

class RoadSegment : public engine::Component {
public:
    float length = 200;
    engine::AssetRef props;

    float startZ() const;
    float endZ() const { return startZ() + length; }
    // Moves the segment to start at `z`, with new props and its checkpoints armed.
    void PlaceAt(float z);

    static void Describe(engine::ClassBuilder<RoadSegment>& c);

protected:
    void onCreate() override;

private:
    void makeProps();
};

}  // namespace moto
