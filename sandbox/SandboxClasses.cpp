#include "sandbox/SandboxClasses.h"

#include "sandbox/CanvasScreenShot.h"
#include "sandbox/CopyImage.h"
#include "sandbox/GravityContral.h"
#include "sandbox/SandboxPanel.h"

#include "engine/core/ClassRegistry.h"

void RegisterSandboxClasses(engine::ClassRegistry& classes) {
    classes.add<GravityContral>("GravityContral");
    classes.add<CopyImage>("CopyImage");
    classes.add<CanvasScreenShot>("CanvasScreenShot");
    classes.add<SandboxPanel>("SandboxPanel");
}
