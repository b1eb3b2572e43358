#pragma once
// The safe zone as the motors see it: whether it is in force, its centre on the
// ground plane (x = world X, y = world Z, metres) and its radius. The match's circle
// implements it; the framework reads only this.
#include "engine/core/Math.h"

class ZoneSource {
public:
    virtual ~ZoneSource() = default;
    // True once the match has started; before that nobody takes zone damage.
    virtual bool ZoneActive() const = 0;
    virtual engine::Vec2 ZoneCentre() const = 0;
    virtual float ZoneRadius() const = 0;
};
