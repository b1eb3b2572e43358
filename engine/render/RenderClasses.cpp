/*
 * Fills the caller's class registry with the drawing components, each under a string equal to its
 * type's name.
 */
#include "engine/render/RenderClasses.h"

#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorGrading.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshShape.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Sky.h"
#include "engine/render/Scatter.h"
#include "engine/render/Terrain.h"

namespace engine {

// Scenes refer to these strings, as in {"class": "Scatter"}, so changing one breaks the scenes
// that use it. A new component needs its header included above and a line here.
void RegisterRenderClasses(ClassRegistry& classes) {
    classes.add<Camera>("Camera");
    classes.add<MeshShape>("MeshShape");
    classes.add<LineRenderer>("LineRenderer");
    classes.add<Light>("Light");
    classes.add<ColorGrading>("ColorGrading");
    classes.add<BlobShadow>("BlobShadow");
    classes.add<Sky>("Sky");
    classes.add<Terrain>("Terrain");
    classes.add<Scatter>("Scatter");
    classes.add<ParticleEmitter>("ParticleEmitter");
}

}  // namespace engine
