/*
 * Registers XiaoMiCommon and the five callbacks that take only a result code under their text
 * names; the requests that take a JsonText and a ChannelCallback are left out of this
 * registration.
 */
#include "platform/XiaoMiSDKComponent.h"

#include "engine/core/ClassRegistry.h"

void XiaoMiSDKComponent::Describe(engine::ClassBuilder<XiaoMiSDKComponent>& c) {
    c.method("XiaoMiCommon", &XiaoMiSDKComponent::XiaoMiCommon)
        .method("XiaoMiADInitCallback", &XiaoMiSDKComponent::XiaoMiADInitCallback)
        .method("XiaoMiGameCenterCallback", &XiaoMiSDKComponent::XiaoMiGameCenterCallback)
        .method("XiaoMiADVideoCallback", &XiaoMiSDKComponent::XiaoMiADVideoCallback)
        .method("XiaoMiADInsterVideoCallback", &XiaoMiSDKComponent::XiaoMiADInsterVideoCallback)
        .method("XiaoMiLoginCallback", &XiaoMiSDKComponent::XiaoMiLoginCallback);
}
