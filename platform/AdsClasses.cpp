/*
 * Makes four component classes known to the engine's class registry under text names. Each class
 * is added once, and the chained calls then pair a name with a pointer to the C++ member behind
 * it. The compiler checks the pointer but not the text, so a renamed member fails to build while a
 * mistyped name does not. A member left out of these chains is not registered by this function.
 */
#include "platform/AdsClasses.h"

#include "engine/core/ClassRegistry.h"
#include "platform/Admanager.h"
#include "platform/GameMainSet.h"
#include "platform/PowerUI.h"
#include "platform/VivoRpkSDK.h"

void RegisterAdsClasses(engine::ClassRegistry& classes) {
    // The same three fields and four methods appear in Admanager::Describe, so the two lists have
    // to be changed together. onFirstFrame is absent: it is a protected override and not a method
    // registered by name.
    classes.add<Admanager>("Admanager")
        .field("Player_Coins", &Admanager::Player_Coins)
        .field("top", &Admanager::top)
        .field("moreBtn", &Admanager::moreBtn)
        .method("showNativeAD", &Admanager::showNativeAD)
        .method("watchvide", &Admanager::watchvide)
        .method("videoReward", &Admanager::videoReward)
        .method("moregame", &Admanager::moregame);

    // showNativeAD and Player_Coins are also registered for Admanager. The entries stay apart
    // because each points to a member of its own class, so setting Player_Coins on one component
    // leaves the other's value alone.
    classes.add<VivoRpkSDK>("VivoRpkSDK")
        .field("Player_Coins", &VivoRpkSDK::Player_Coins)
        .field("limitTime", &VivoRpkSDK::limitTime)
        .field("isMiniGame", &VivoRpkSDK::isMiniGame)
        .field("isNative", &VivoRpkSDK::isNative)
        .field("BannerIDS", &VivoRpkSDK::BannerIDS)
        .field("NativeIDS", &VivoRpkSDK::NativeIDS)
        .field("RewardVideoID", &VivoRpkSDK::RewardVideoID)
        .field("lastBannerIndex", &VivoRpkSDK::lastBannerIndex)
        .field("lastNativeIndex", &VivoRpkSDK::lastNativeIndex)
        .field("lastRewardIndex", &VivoRpkSDK::lastRewardIndex)
        .field("m_loadRewardVideoAdSuccess", &VivoRpkSDK::m_loadRewardVideoAdSuccess)
        .field("delayTime", &VivoRpkSDK::delayTime)
        .field("LoopBannerTime", &VivoRpkSDK::LoopBannerTime)
        .method("showNativeAD", &VivoRpkSDK::showNativeAD)
        .method("rewardAddCoin", &VivoRpkSDK::rewardAddCoin)
        .method("loopBanner", &VivoRpkSDK::loopBanner)
        .method("showBannerAd", &VivoRpkSDK::showBannerAd)
        .method("createVideoAD", &VivoRpkSDK::createVideoAD)
        .method("timeAD", &VivoRpkSDK::timeAD)
        .method("goHome", &VivoRpkSDK::goHome)
        .method("login", &VivoRpkSDK::login)
        .method("PlatFormBannerAD", &VivoRpkSDK::PlatFormBannerAD)
        .method("PlatFormNativeAD", &VivoRpkSDK::PlatFormNativeAD);

    // The result of the chain is kept in panel so that a later statement can go on adding methods
    // to the same class without a second add.
    auto panel = classes.add<GameMainSet>("GameMainSet")
                     .field("cube", &GameMainSet::cube)
                     .field("channel", &GameMainSet::channel)
                     .field("emil", &GameMainSet::emil)
                     .field("video", &GameMainSet::video)
                     .field("start", &GameMainSet::start)
                     .field("test", &GameMainSet::test)
                     .field("btn_more", &GameMainSet::btn_more)
                     .field("btn_yszc", &GameMainSet::btn_yszc)
                     .field("btn_start", &GameMainSet::btn_start)
                     .field("btn_sandbox", &GameMainSet::btn_sandbox)
                     .field("btns", &GameMainSet::btns)
                     .field("videoNum", &GameMainSet::videoNum)
                     .method("OnClickBtns", &GameMainSet::OnClickBtns)
                     .method("OnClickBtnStart", &GameMainSet::OnClickBtnStart)
                     .method("OnClickBtnReturn", &GameMainSet::OnClickBtnReturn)
                     .method("OnClickBtnClose", &GameMainSet::OnClickBtnClose)
                     .method("OnClickBtnYSZC", &GameMainSet::OnClickBtnYSZC)
                     .method("OnClickBtnSandbox", &GameMainSet::OnClickBtnSandbox);
    // Continues the GameMainSet registration with SDK1 to SDK11. Each name is tied to its own
    // method, so a further one needs both the method in the class and a line here.
    panel.method("SDK1", &GameMainSet::SDK1)
        .method("SDK2", &GameMainSet::SDK2)
        .method("SDK3", &GameMainSet::SDK3)
        .method("SDK4", &GameMainSet::SDK4)
        .method("SDK5", &GameMainSet::SDK5)
        .method("SDK6", &GameMainSet::SDK6)
        .method("SDK7", &GameMainSet::SDK7)
        .method("SDK8", &GameMainSet::SDK8)
        .method("SDK9", &GameMainSet::SDK9)
        .method("SDK10", &GameMainSet::SDK10)
        .method("SDK11", &GameMainSet::SDK11);

    // PowerUI has a Player_Coins field of its own as well, separate from those of Admanager and
    // VivoRpkSDK.
    classes.add<PowerUI>("PowerUI")
        .field("power", &PowerUI::power)
        .field("Player_Coins", &PowerUI::Player_Coins)
        .method("ComputePower", &PowerUI::ComputePower);
}
