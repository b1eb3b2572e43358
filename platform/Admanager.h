#pragma once
// The ad component: turns "show a native ad", "play a rewarded video worth N coins"
// and "open the more-games page" into requests of the build's channel component
// (PlatformMessage::mChannel through GameEntry's registry). It shares its object
// with the ads service VivoRpkSDK, which forwards here.
//
// A rewarded video pays into the balance under Player_Coins when the channel answers
// 1; any other answer pays nothing. The payment does not depend on this component:
// a player who watched the video is paid even if the scene has changed meanwhile.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

#include <string>

class Admanager : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<Admanager>& c);
    // Preferences key of the balance that rewards are paid into.
    std::string Player_Coins = "Coins";
    // When set, the OPPO native-ad request is not sent.
    engine::Handle<engine::SceneObject> top;
    // The more-games button: shown only on OPPO.
    engine::Handle<engine::SceneObject> moreBtn;

    // OPPO: interstitial (event 4) unless `top` is set; VIVO: event 10; Huawei and
    // XiaoMi: event 4; other channels: nothing.
    void showNativeAD();
    // Starts the channel's rewarded video (not on Ohayoo or an unknown channel); on
    // success adds `flag` to the balance. A negative reward is refused.
    void watchvide(int flag);
    // Adds `flag` to the balance at once. A negative reward is refused.
    void videoReward(int flag);
    // OPPO: the more-games page (event 12); elsewhere nothing.
    void moregame();

protected:
    void onFirstFrame() override;

private:
    bool RefuseNegative(const char* what, int flag);
};
