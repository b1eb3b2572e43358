#pragma once
// The boot object's component. When the boot object is created it fills the static
// registry of the start-up components (each from the named child of the boot
// object); on its first frame it reads the platform information into
// PlatformMessage, starts the fetch of the remote switch file and opens the
// agreement screen. The boot object's root survives scene loads once the first load
// has started, so the registry serves every later scene; each entry is a handle and
// reads as empty once its component is gone.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class Engine;
}

class UIComponent;
class CommonSDKComponent;
class VIVOSDKComponent;
class OPPOSDKComponent;
class HUAWEISDKComponent;
class OhayooSDKComponent;
class XiaoMiSDKComponent;
class SceneComponent;
class ChannelSDKComponent;

class GameEntry : public engine::Component {
public:
    static engine::Handle<UIComponent> UI;                  // child "Canvas"
    static engine::Handle<CommonSDKComponent> CommonSDK;    // child "CommonSDK"
    static engine::Handle<VIVOSDKComponent> VIVOSDK;        // child "VIVOSDK"
    static engine::Handle<OPPOSDKComponent> OPPOSDK;        // child "OPPOSDK"
    static engine::Handle<HUAWEISDKComponent> HUAWEISDK;    // child "HUAWEISDK"
    static engine::Handle<OhayooSDKComponent> OhayooSDK;    // child "OhayooSDK"
    static engine::Handle<XiaoMiSDKComponent> XiaoMiSDK;    // child "XiaoMiSDK"
    static engine::Handle<SceneComponent> Scene;            // child "SceneMgr"

    // The registered component of the build's channel (PlatformMessage::mChannel):
    // nullptr for a channel outside 1..5, and (with an error in the log) when that
    // channel's entry is empty.
    static ChannelSDKComponent* CurrentChannel(engine::Engine& engine);

    // Fills the registry, in the order of the members above. A missing child or
    // component leaves its entry empty, with an error in the log.
    void InitCustomComponents();
    // Reads the activity's platform information into PlatformMessage. An empty text,
    // or one that is not a JSON object with the four members of their types, changes
    // nothing and logs what was wrong.
    void GetPlatformInfoSave();
    // The timed routine that fetches the remote switch file and sets
    // PlatformMessage::mNetSwitch from this channel's member.
    engine::Routine GetRequest();

protected:
    void onCreate() override;
    void onFirstFrame() override;
};
