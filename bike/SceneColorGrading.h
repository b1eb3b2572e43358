#pragma once
// The scene's colour grading component, switched on or not: the first one on an
// active object, in scene order; nullptr when the scene has none.
namespace engine {
class ColorGrading;
class Engine;
}

engine::ColorGrading* FindSceneColorGrading(engine::Engine& engine);
