#pragma once
// The marks of the match's compass strip, made on its object when it is created: a
// tick every 15 degrees of bearing, a number every 30, and the eight directions (N,
// NE, E, ...) in place of the numbers at every 45. Bearing b stands at
// (b - fromBearing) × unitsPerDegree from the strip's left edge, so that bearings grow
// to the right; the strip carries [fromBearing, toBearing], a whole turn and the
// compass window's half on each side, so that the window is full at every heading.
//
// The marks are made in code rather than written in the scene: sixty objects in the
// scene file would each cost its share of the match's loading frames.
#include "engine/core/Component.h"

class CompassMarks : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<CompassMarks>& c);
    float unitsPerDegree = 3;  // the heading strip's slide per degree of turn
    int fromBearing = -75;
    int toBearing = 435;
    int numberSize = 22;     // font size of the numbers
    int directionSize = 28;  // of NE, SE, SW, NW; N, E, S and W are a little larger

protected:
    void onCreate() override;
};
