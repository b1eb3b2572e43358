/*
 * Each ad request picks its path from two flags, isMiniGame and isNative. Creation fills the
 * placement lists, and the first frame switches the flags to native before it starts the video
 * step and the banner loop, so both of those find native mode already set. In quick-game mode a
 * request moves an index through its list with Rotate; in native mode the native and reward
 * requests go to the Admanager beside this component, without a placement id.
 */
#include "platform/VivoRpkSDK.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "platform/Admanager.h"

#include <cmath>

VivoRpkSDK::Platform VivoRpkSDK::platform = VivoRpkSDK::vivoRpk;

namespace {
constexpr float kDefaultLoopBannerTime = 30;
}

bool VivoRpkSDK::IsPlacementId(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A missing or non-list setting gives one error and an empty result. A bad entry is dropped and
// the rest move up: with entry 1 of three invalid, entry 2 lands at index 1 of the result, while
// the log names its place in the setting.
std::vector<std::string> VivoRpkSDK::PlacementIdsFromSettings(const char* kind) {
    std::vector<std::string> ids;
    const engine::Json& all = engine().settings()["ad_placements"];
    const engine::Json* list = nullptr;
    if (all.is_object())
        if (auto it = all.find(kind); it != all.end()) list = &*it;
    if (!list || !list->is_array()) {
        engine().log().errorf("build setting ad_placements.{}: expected a list of placement ids", kind);
        return ids;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const engine::Json& id = (*list)[i];
        if (id.is_string() && IsPlacementId(id.get<std::string>()))
            ids.push_back(id.get<std::string>());
        else
            engine().log().errorf("build setting ad_placements.{}[{}]: expected 32 lower-case hexadecimal digits, got {}",
                                  kind, i, id.dump());
    }
    return ids;
}

void VivoRpkSDK::onCreate() {
    // A list that already holds ids is kept whole; the setting is never merged into it.
    if (BannerIDS.empty()) BannerIDS = PlacementIdsFromSettings("banner");
    if (NativeIDS.empty()) NativeIDS = PlacementIdsFromSettings("native");
    if (RewardVideoID.empty()) RewardVideoID = PlacementIdsFromSettings("reward");
}

void VivoRpkSDK::onFirstFrame() {
    // The flags must change before the calls below. With the old values createVideoAD and
    // showBannerAd would pass their mode checks and advance their lists, moving each last index
    // from -1 to 0.
    isMiniGame = false;
    isNative = true;
    engine().log().info("现在是ANDROID");
    createVideoAD();
    loopBanner();
}

// The pointer returned points into `ids`, so it holds only until that list is changed.
const std::string* VivoRpkSDK::Rotate(std::vector<std::string>& ids, int& last, const char* list) {
    if (ids.empty()) {
        reportErrorf(".{} is empty; no placement id to use", list);
        return nullptr;
    }
    // Compared in 64 bits: last + 1 cannot overflow, whatever the scene set.
    const int64_t next = static_cast<int64_t>(last) + 1;
    // With three ids, last = -1 gives 0, 1 gives 2, and 2 gives 3, which is past the end and wraps
    // to 0. A value such as -5 also ends at 0.
    last = next < 0 || next >= static_cast<int64_t>(ids.size()) ? 0 : static_cast<int>(next);
    return &ids[static_cast<size_t>(last)];
}

Admanager* VivoRpkSDK::Ads(const char* request) {
    Admanager* ads = object().get<Admanager>();
    if (!ads) reportErrorf("finds no Admanager on its object; {} is not forwarded", request);
    return ads;
}

void VivoRpkSDK::loopBanner() {
    showBannerAd();
    engine().log().info("bannerL");
    float period = LoopBannerTime;
    // The negated test also catches NaN, for which every comparison is false; infinity passes it
    // and is stopped by isfinite. The field keeps its bad value, so each run falls back again.
    if (!(period > 0) || !std::isfinite(period)) {
        reportErrorOncef(".LoopBannerTime {} is not a positive number of seconds; {} is used", LoopBannerTime,
                         kDefaultLoopBannerTime);
        period = kDefaultLoopBannerTime;
    }
    // One loop per component, also when loopBanner is called by name meanwhile.
    cancelCall("loopBanner");
    callLater("loopBanner", period);
    engine().log().info("Invoke bannerL");
}

void VivoRpkSDK::showBannerAd() {
    // Runs ahead of the mode checks, so limitTime is checked in native mode too; the result is not
    // used.
    timeAD();
    if (isNative) return;
    if (!isMiniGame) return;
    if (const std::string* id = Rotate(BannerIDS, lastBannerIndex, "BannerIDS"))
        engine().log().info("当前BannerID===" + *id);
}

void VivoRpkSDK::showNativeAD() {
    engine().log().info("原生");
    // An empty list is reported here but does not stop the native request below.
    if (NativeIDS.empty())
        reportError(".NativeIDS is empty; no placement id to use");
    else
        engine().log().info("当前NativeID===" + NativeIDS.front());
    // isMiniGame is tested first here, whereas showBannerAd, rewardAddCoin and createVideoAD
    // return early when a flag does not suit them. With both flags true, only this method would
    // still act.
    if (isMiniGame) {
        timeAD();
        if (const std::string* id = Rotate(NativeIDS, lastNativeIndex, "NativeIDS"))
            engine().log().info("当前NativeID===" + *id);
    } else if (isNative) {
        engine().log().info("native 原生广告");
        if (Admanager* ads = Ads("showNativeAD")) ads->showNativeAD();
    }
}

void VivoRpkSDK::rewardAddCoin(int number) {
    if (isMiniGame) return;
    if (!isNative) return;
    if (Admanager* ads = Ads("rewardAddCoin")) ads->watchvide(number);
}

void VivoRpkSDK::createVideoAD() {
    if (isNative) return;
    if (!isMiniGame) return;
    // The id itself is not used; the call matters for moving lastRewardIndex.
    Rotate(RewardVideoID, lastRewardIndex, "RewardVideoID");
    if (platform == vivoRpk) engine().log().info("加载视频广告");
}

bool VivoRpkSDK::timeAD() {
    // The gate is open whatever the time; limitTime is still checked, so that a typo
    // in the setting shows in the log.
    const std::optional<DateTime> limit = ParseDateTime(limitTime);
    if (!limit) reportErrorOncef(".limitTime \"{}\" is not a date and time (YYYY-MM-DD HH:MM:SS)", limitTime);
    return true;
}

int64_t VivoRpkSDK::ToUnixEpochDate(const DateTime& t) {
    // The leading :: selects the free function; without it the name would resolve to this
    // one-argument member and the call would not compile.
    return ::ToUnixEpochDate(t, engine().clock().utcOffsetSeconds);
}

void VivoRpkSDK::goHome(const std::string& scene) {
    // The scale belongs to the engine, not the scene, so unloading would not restore it, and the
    // banner loop counts game time.
    engine().setTimeScale(1);
    engine().unloadSceneAsync(scene);
}

void VivoRpkSDK::Describe(engine::ClassBuilder<VivoRpkSDK>& c) {
    // The last indices are open to outside values, which is why Rotate accepts any int.
    c.field("Player_Coins", &VivoRpkSDK::Player_Coins)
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
}
