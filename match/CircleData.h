#pragma once
// The two circles of the safe zone on the ground plane (x = world X, y = world Z,
// metres): the current zone ("big") and the target it shrinks towards ("small"),
// with the shrink's time constant and the last computed speed, distance and
// direction between the centres.
//
// In a scene file: {"bigR": 500, "bigPos": [0, 0], "smallR": 150, "smallPos": [40, 60], "time": 10}.
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/json/JsonFwd.h"

#include <string>

struct CircleData {
    float bigR = 0;
    engine::Vec2 bigPos{0};
    float smallR = 0;
    engine::Vec2 smallPos{0};
    float time = 10;  // seconds: the gap between the radii falls by e in this time
    float speed = 0;  // metres per second
    float dis = 0;    // metres between the centres
    float cos = 0;
    float sin = 0;

    // (bigR - smallR) / time, kept in `speed`.
    float Speed();
    // |bigPos - smallPos|, kept in `dis`.
    float Distance();
    // The unit direction from bigPos to smallPos into cos, sin; both 0 when the
    // centres coincide.
    void GetAngle();
    // Both radii above zero: a pair the zone can shrink through.
    bool IsUsable() const { return bigR > 0 && smallR > 0; }
};

// The scene file's circle pair (the members above; absent ones keep their values).
std::string ReadValue(const engine::Json& j, CircleData& out, engine::LoadContext& ctx);
