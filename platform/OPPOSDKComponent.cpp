/*
 * Registers the int-taking methods of OPPOSDKComponent, the event entry and four result entries,
 * so that they can be found by string name.
 */
#include "platform/OPPOSDKComponent.h"

#include "engine/core/ClassRegistry.h"

void OPPOSDKComponent::Describe(engine::ClassBuilder<OPPOSDKComponent>& c) {
    c.method("OPPOCommon", &OPPOSDKComponent::OPPOCommon)
        .method("OPPOADInitCallback", &OPPOSDKComponent::OPPOADInitCallback)
        .method("OPPOGameCenterCallback", &OPPOSDKComponent::OPPOGameCenterCallback)
        .method("OPPOADVideoCallback", &OPPOSDKComponent::OPPOADVideoCallback)
        .method("OPPOADInsterVideoCallback", &OPPOSDKComponent::OPPOADInsterVideoCallback);
}
