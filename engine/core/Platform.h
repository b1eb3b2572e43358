#pragma once
// What the game asks of the device outside the scene: quitting, opening a URL, the
// screen's size and the platform's name. Headless runs record the requests.
#include "engine/core/Math.h"
#include "engine/core/NativeActivity.h"

#include <memory>

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Platform {
public:
    virtual ~Platform() = default;
    virtual void quit() {
        quitRequested = true;
        if (onQuit) onQuit();
    }
    virtual void openUrl(const std::string& url) {
        openedUrls.push_back(url);
        if (onOpenUrl) onOpenUrl(url);
    }
    virtual Vec2 screenSize() const { return size; }
    virtual std::string name() const { return platformName; }

    Vec2 size{1280, 720};
    std::string platformName = "Android";
    bool quitRequested = false;
    std::vector<std::string> openedUrls;
    std::function<void()> onQuit;
    std::function<void(const std::string&)> onOpenUrl;
    // The running activity of the native side, or null outside the device.
    std::shared_ptr<NativeActivity> activity;
};

}  // namespace engine
