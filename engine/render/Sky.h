#pragma once
// The sky of a scene, drawn at quality medium and up in place of the camera's
// background colour: a dome shading from the horizon up to the zenith and down to
// the ground, the sun's disc where the sun shines from, and the fog that takes
// distant things into it. Its colours also light every lit surface from all around
// (scaled by `ambient`), in place of an ambient light. The scene's first enabled sky
// applies.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;

class Sky : public Component {
public:
    Color zenithColor{0.28f, 0.50f, 0.86f, 1};
    Color horizonColor{0.72f, 0.82f, 0.92f, 1};
    Color groundColor{0.42f, 0.42f, 0.40f, 1};
    float sunSize = 1.2f;      // the disc's angular radius, degrees
    float ambient = 0.6f;      // how strongly the sky's colours light surfaces
    float fogDensity = 0.002f; // per metre beyond fogStart; 0: no fog
    float fogStart = 40;       // metres from the camera where the fog begins
    // Metres above the sky's object over which the fog thins to a third (e), so that
    // the ground seen from high up stays clear; 0: as thick at every height.
    float fogHeight = 0;

    static Sky* Current(Engine& engine);
    static void Describe(ClassBuilder<Sky>& c);
};

}  // namespace engine
