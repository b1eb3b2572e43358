/*
 * Registers under string names the methods of HUAWEISDKComponent that take a plain int: the event
 * entry and the result entries. The requests, which take a ChannelCallback, are not registered.
 */
#include "platform/HUAWEISDKComponent.h"

#include "engine/core/ClassRegistry.h"

void HUAWEISDKComponent::Describe(engine::ClassBuilder<HUAWEISDKComponent>& c) {
    c.method("HUAWEICommon", &HUAWEISDKComponent::HUAWEICommon)
        .method("HUAWEIADInitCallback", &HUAWEISDKComponent::HUAWEIADInitCallback)
        .method("HUAWEIGameCenterCallback", &HUAWEISDKComponent::HUAWEIGameCenterCallback)
        .method("HUAWEIADVideoCallback", &HUAWEISDKComponent::HUAWEIADVideoCallback)
        .method("HUAWEIADInsterVideoCallback", &HUAWEISDKComponent::HUAWEIADInsterVideoCallback)
        .method("HUAWEILoginCallback", &HUAWEISDKComponent::HUAWEILoginCallback);
}
