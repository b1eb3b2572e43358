#pragma once
// The ads service: the entry point that screens call for an ad. It sits on the
// scene object "VivoManager" next to an Admanager and works in one of two modes:
//   - quick-game mode, from creation until the first frame: it keeps rotating lists
//     of ad placement ids, runs the banner timer and logs each request; no ad is
//     shown (no quick-game ad platform is attached);
//   - native mode, from the first frame on: native ads and rewarded videos go to the
//     Admanager on the same object, and from there to the build's channel.
// The banner loop runs every LoopBannerTime seconds (game time) from the first frame
// for the life of the object.
//
// Placement ids are build settings: a list the scene leaves empty is filled on
// creation from the setting "ad_placements" ({"banner": [...], "native": [...],
// "reward": [...]}); each id is 32 lower-case hexadecimal digits.
#include "engine/core/Component.h"
#include "platform/LocalDateTime.h"

#include <cstdint>
#include <string>
#include <vector>

class Admanager;

class VivoRpkSDK : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<VivoRpkSDK>& c);
    enum Platform : int {
        vivoApk = 0,
        vivoRpk = 1,
        oppoApk = 2,
        oppoRpk = 3,
        huaweiApk = 4,
        huaweiRpk = 5,
        xiaomiApk = 6,
        xiaomiRpk = 7,
    };
    // The target quick-game platform.
    static Platform platform;

    // A coins key; nothing in this component reads it.
    std::string Player_Coins = "Currency";
    // Local date and time read by the time gate.
    std::string limitTime = "2024-06-27 19:00:00";
    bool isMiniGame = true;
    bool isNative = false;
    std::vector<std::string> BannerIDS;
    std::vector<std::string> NativeIDS;
    std::vector<std::string> RewardVideoID;
    // Index of the last id used of each list; -1 before the first.
    int lastBannerIndex = -1;
    int lastNativeIndex = -1;
    int lastRewardIndex = -1;
    bool m_loadRewardVideoAdSuccess = false;  // nothing reads or writes it
    float delayTime = 10;                     // seconds; nothing reads it
    // Seconds between two runs of the banner loop.
    float LoopBannerTime = 30;

    void showNativeAD();
    // A rewarded video that pays `number` coins on success (native mode only).
    void rewardAddCoin(int number);
    // One run of the banner loop; runs itself again after LoopBannerTime seconds.
    void loopBanner();
    void showBannerAd();
    // Prepares the next rewarded video (quick-game mode only).
    void createVideoAD();
    // The time gate: always true. A limitTime that is not a date and time is reported
    // once (as an error), and the requests that consult the gate go on.
    bool timeAD();
    // Unix seconds of a local date and time of this device.
    int64_t ToUnixEpochDate(const DateTime& t);
    // Sets the time scale back to 1 and starts unloading the scene named `scene`.
    void goHome(const std::string& scene);

    // Hooks for a quick-game platform's login, banner and native calls; no such
    // platform is attached, so they do nothing.
    void login() {}
    void PlatFormBannerAD(const std::string&) {}
    void PlatFormNativeAD(const std::string&) {}

    // The ids a list takes from the build settings: the valid ids of
    // settings["ad_placements"][kind], each invalid one reported.
    std::vector<std::string> PlacementIdsFromSettings(const char* kind);
    // 32 lower-case hexadecimal digits.
    static bool IsPlacementId(const std::string& id);

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    // Advances `last` over `ids` (back to 0 past the end) and returns the chosen id;
    // nullptr (with an error naming `list`) when the list is empty.
    const std::string* Rotate(std::vector<std::string>& ids, int& last, const char* list);
    Admanager* Ads(const char* request);

    
};
