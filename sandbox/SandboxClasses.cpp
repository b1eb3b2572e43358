/*
 * Adds the sandbox components to the registry, each under a name equal to its C++ type name; a new
 * sandbox component needs its own line here and its header above.
 */
#include "sandbox/SandboxClasses.h"

#include "sandbox/CanvasScreenShot.h"
#include "sandbox/CopyImage.h"
#include "sandbox/DrawLine.h"
#include "sandbox/DrawLine2.h"
#include "sandbox/DropSpawner.h"
#include "sandbox/GravityContral.h"
#include "sandbox/SandboxPanel.h"

#include "engine/core/ClassRegistry.h"

void RegisterSandboxClasses(engine::ClassRegistry& classes) {
    classes.add<GravityContral>("GravityContral");
    classes.add<CopyImage>("CopyImage");
    classes.add<CanvasScreenShot>("CanvasScreenShot");
    classes.add<SandboxPanel>("SandboxPanel");
    classes.add<DrawLine>("DrawLine");
    classes.add<DrawLine2>("DrawLine2");
    classes.add<DropSpawner>("DropSpawner");
}
