/*
 * Registers the int-taking methods of OhayooSDKComponent by string name, the login result among
 * them. The requests that take a ChannelCallback are left out and stay plain C++ calls.
 */
#include "platform/OhayooSDKComponent.h"

#include "engine/core/ClassRegistry.h"

void OhayooSDKComponent::Describe(engine::ClassBuilder<OhayooSDKComponent>& c) {
    c.method("OhayooCommon", &OhayooSDKComponent::OhayooCommon)
        .method("OhayooADInitCallback", &OhayooSDKComponent::OhayooADInitCallback)
        .method("OhayooGameCenterCallback", &OhayooSDKComponent::OhayooGameCenterCallback)
        .method("OhayooADVideoCallback", &OhayooSDKComponent::OhayooADVideoCallback)
        .method("OhayooADInsterVideoCallback", &OhayooSDKComponent::OhayooADInsterVideoCallback)
        .method("OhayooLoginCallback", &OhayooSDKComponent::OhayooLoginCallback);
}
