/*
 * Sends ad requests to the channel in PlatformMessage::mChannel and pays coin rewards. Each
 * request goes through ChannelRequests, which finds the channel component; a rewarded video also
 * passes a callback that adds the coins once the result arrives. Both ways of paying first go
 * through RefuseNegative and end in AddToBalance under the key Player_Coins.
 */
#include "platform/Admanager.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "platform/ChannelRequests.h"
#include "platform/Coins.h"
#include "platform/PlatformMessage.h"

namespace {
constexpr int kInterstitial = 4;
constexpr int kVivoNative = 10;
constexpr int kMoreGames = 12;
}  // namespace

void Admanager::onFirstFrame() {
    // The handle may yield null, and then there is nothing to switch. Otherwise the state is set
    // both ways, so a button left active is hidden on other channels.
    if (engine::SceneObject* more = moreBtn.get())
        more->setActive(PlatformMessage::mChannel == PlatformMessage::PLATFORM_OPPO);
}

void Admanager::showNativeAD() {
    engine().log().info("Admanager showNativeAD");
    switch (PlatformMessage::mChannel) {
        case PlatformMessage::PLATFORM_OPPO:
            if (!top) ChannelRequests::Common(engine(), PlatformMessage::PLATFORM_OPPO, kInterstitial);
            break;
        case PlatformMessage::PLATFORM_VIVO:
            ChannelRequests::Common(engine(), PlatformMessage::PLATFORM_VIVO, kVivoNative);
            break;
        case PlatformMessage::PLATFORM_HUAWEI:
        case PlatformMessage::PLATFORM_XiaoMi:
            ChannelRequests::Common(engine(), PlatformMessage::mChannel, kInterstitial);
            break;
        default:
            break;
    }
}

void Admanager::watchvide(int flag) {
    engine().log().info("观看视频");
    if (RefuseNegative("watchvide", flag)) return;
    const int channel = PlatformMessage::mChannel;
    // Ohayoo has to be stopped here, because ChannelRequests::ADVideoPlay would send the request
    // on that channel too.
    if (channel == PlatformMessage::PLATFORM_Ohayoo) {
        engine().log().info("Admanager: no rewarded video on Ohayoo");
        return;
    }
    // The callback lives in a channel component of this engine, so the engine
    // outlives it.
    engine::Engine* e = &engine();
    // The key is copied, and `this` is not captured: the callback has no owner, so it is not
    // dropped when this component is destroyed. Changing Player_Coins while the video plays does
    // not redirect the reward.
    std::string key = Player_Coins;
    ChannelCallback pay([e, key, flag](int code) {
        if (code == 1) AddToBalance(*e, key, flag);
    });
    ChannelRequests::ADVideoPlay(engine(), channel, std::move(pay));
}

void Admanager::videoReward(int flag) {
    if (RefuseNegative("videoReward", flag)) return;
    AddToBalance(engine(), Player_Coins, flag);
}

void Admanager::moregame() {
    if (PlatformMessage::mChannel == PlatformMessage::PLATFORM_OPPO)
        ChannelRequests::Common(engine(), PlatformMessage::PLATFORM_OPPO, kMoreGames);
}

// Returns true when the caller must stop. Zero passes and adds 0 to the balance.
bool Admanager::RefuseNegative(const char* what, int flag) {
    if (flag >= 0) return false;
    engine().log().errorf("{}: Admanager.{}({}): a reward cannot be negative; nothing is paid", object().path(), what,
                          flag);
    return true;
}

void Admanager::Describe(engine::ClassBuilder<Admanager>& c) {
    // RegisterAdsClasses lists these same names, so a member added or renamed here needs the same
    // change there.
    c.field("Player_Coins", &Admanager::Player_Coins)
        .field("top", &Admanager::top)
        .field("moreBtn", &Admanager::moreBtn)
        .method("showNativeAD", &Admanager::showNativeAD)
        .method("watchvide", &Admanager::watchvide)
        .method("videoReward", &Admanager::videoReward)
        .method("moregame", &Admanager::moregame);
}
