#pragma once
// The drawing components under their class names: "Camera", "MeshShape",
// "LineRenderer", "Light", "ColorGrading".
namespace engine {

class ClassRegistry;
void RegisterRenderClasses(ClassRegistry& classes);

}  // namespace engine
