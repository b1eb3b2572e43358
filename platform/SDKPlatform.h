#pragma once
// Build-kind constants of the channel packages. They are all 1 and nothing reads
// them: the channel in force is always PlatformMessage::mChannel.
class SDKPlatform {
public:
    SDKPlatform() = delete;

    static constexpr int PLATFORM_OPPO_APK = 1;
    static constexpr int PLATFORM_VIVO_APK = 1;
    static constexpr int PLATFORM_HW_APK = 1;
    static constexpr int PLATFORM_XM_APK = 1;
    static constexpr int PLATFORM_MMY_APK = 1;
    static constexpr int PLATFORM_OPPO_RPK = 1;
    static constexpr int PLATFORM_VIVO_RPK = 1;
    static constexpr int PLATFORM_HW_RPK = 1;

    static int mChannel;
};
