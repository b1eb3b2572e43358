/*
 * Registers the VIVO event call and the four answer handlers under their names; the methods that
 * take a ChannelCallback are left out and are called from C++.
 */
#include "platform/VIVOSDKComponent.h"

#include "engine/core/ClassRegistry.h"

void VIVOSDKComponent::Describe(engine::ClassBuilder<VIVOSDKComponent>& c) {
    c.method("VIVOCommon", &VIVOSDKComponent::VIVOCommon)
        .method("VIVOADInitCallback", &VIVOSDKComponent::VIVOADInitCallback)
        .method("VIVOGameCenterCallback", &VIVOSDKComponent::VIVOGameCenterCallback)
        .method("VIVOADVideoCallback", &VIVOSDKComponent::VIVOADVideoCallback)
        .method("VIVOADInsterVideoCallback", &VIVOSDKComponent::VIVOADInsterVideoCallback);
}
