/*
 * Sets up the menu once, on its first enable, and then serves its buttons. The set-up runs in a
 * fixed order, from the ads service through coins, screen size and colour grading to the first-run
 * settings, and a missing service or grading ends it early. Stored preferences are the shared
 * state: the label is a copy of the coin balance, which computeCoin refreshes by scheduling itself
 * again. Both store buttons go through openStore, which picks the address for the platform.
 */
#include "bike/MainMenu.h"

#include "bike/AdsService.h"
#include "bike/SceneColorGrading.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/json/Json.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/ColorGrading.h"
#include "platform/Coins.h"

#include <fmt/format.h>

namespace {
// The stored value that means "on" for the switches here; the checks compare for equality, so a
// stored 1 counts as off.
constexpr int kOn = 3;
}

void MainMenu::Describe(engine::ClassBuilder<MainMenu>& c) {
    c.field("totalCoins", &MainMenu::totalCoins)
        .field("startingScore", &MainMenu::startingScore)
        .field("shopWindow", &MainMenu::shopWindow)
        .method("computeCoin", &MainMenu::computeCoin)
        .method("SetTrue", &MainMenu::SetTrue)
        .method("SetFalse", &MainMenu::SetFalse)
        .method("ToggleObject", &MainMenu::ToggleObject)
        .method("Exit", &MainMenu::Exit)
        .method("LoadLevel", &MainMenu::LoadLevel)
        .method("OpenAPP", &MainMenu::OpenAPP)
        .method("OpenDeveloper", &MainMenu::OpenDeveloper);
}

void MainMenu::onEnabled() {
    if (started_) return;
    started_ = true;
    engine::Engine& e = engine();
    engine::Preferences& prefs = e.prefs();

    engine::SceneObject* manager = e.findActive("VivoManager");
    engine::Component* ads = manager ? FindAdsService(e, manager) : nullptr;
    if (!ads) {
        reportError("finds no \"VivoManager\" with its ads service (VivoRpkSDK); the menu's set-up stops here");
        return;
    }
    // The steps from here on need the check above to pass: without the service computeCoin is
    // never scheduled from here and no settings are seeded.
    AskNativeAd(ads);
    computeCoin();
    if (engine::SceneObject* music = e.findAny("LevelMusic(Clone)")) music->destroy();
    // The size is measured once and kept: later starts leave it alone unless one of the two is
    // zero, which measures both again.
    if (prefs.getFloat("NativeWidth") == 0 || prefs.getFloat("NativeHeight") == 0) {
        const engine::Vec2 size = e.platform().screenSize();
        prefs.setFloat("NativeWidth", size.x);
        prefs.setFloat("NativeHeight", size.y);
    }
    engine::ColorGrading* grading = FindSceneColorGrading(e);
    if (!grading) {
        reportError("finds no colour grading in the scene; the menu's set-up stops here");
        return;
    }
    grading->setEnabled(prefs.getInt("Effect") == kOn);
    if (prefs.getInt("FirstRun") != kOn) seedFirstRun();
    // Shown again because seedFirstRun may have added the starting coins since computeCoin wrote
    // the label.
    showCoins();
}

// The stored FirstRun flag keeps later menu starts from resetting the player's settings and paying
// the starting coins again.
void MainMenu::seedFirstRun() {
    engine::Preferences& prefs = engine().prefs();
    prefs.setInt("FirstRun", kOn);
    prefs.setInt("Aspect", 0);
    prefs.setInt("Music", kOn);
    prefs.setInt("Level0", kOn);
    prefs.setInt("DriveType0", kOn);
    prefs.setInt("ThrottleMode", 1);
    prefs.setInt("Vibrate", kOn);
    prefs.setFloat("MusicVolume", 0.7f);
    prefs.setFloat("FXVolume", 0.7f);
    prefs.setFloat("SteerSpeed", 3.7f);
    prefs.setInt("Bike0", kOn);
    // Adds to the balance and does not set it: 50 coins already stored and a startingScore of 500
    // make 550.
    AddToBalance(engine(), COINS_KEY, startingScore);
}

void MainMenu::showCoins() {
    if (auto* t = totalCoins.get()) t->text = std::to_string(engine().prefs().getInt(COINS_KEY));
}

void MainMenu::computeCoin() {
    engine().log().info("更新金币" + std::to_string(engine().prefs().getInt(COINS_KEY)));
    showCoins();
    // The call is made by name, so this string has to stay equal to the one registered in
    // Describe.
    callLater("computeCoin", 1);
}

void MainMenu::onFrame() {
    engine::Engine& e = engine();
    if (e.input().keyPressed("H")) {
        // FirstRun goes with the other keys, so the next start of the menu seeds the settings and
        // coins again; started_ keeps this one from doing so.
        e.prefs().deleteAll();
        e.log().info("Preferences.deleteAll: every stored key deleted");
    }
    if (e.input().keyPressed("E")) {
        // The label is not touched here; it catches up at the next computeCoin.
        AddToBalance(e, COINS_KEY, 10000);
        e.log().info("10.000 coins added ");
    }
}

void MainMenu::SetTrue(engine::SceneObject* o) {
    if (o) o->setActive(true);
}

void MainMenu::SetFalse(engine::SceneObject* o) {
    if (o) o->setActive(false);
}

void MainMenu::ToggleObject(engine::SceneObject* o) {
    if (o) o->setActive(!o->activeSelf());
}

void MainMenu::Exit() { engine().platform().quit(); }

void MainMenu::LoadLevel(const std::string& name) { engine().loadSceneNow(std::string_view(name)); }

// Works byte by byte, so a character of several bytes becomes several escapes; "a&b" gives
// "a%26b". The bytes are read as unsigned, since a negative char would not format as two hex
// digits.
std::string MainMenu::EncodeQueryValue(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                           ch == '-' || ch == '.' || ch == '_' || ch == '~';
        if (plain)
            out += static_cast<char>(ch);
        else
            out += fmt::format("%{:02X}", ch);
    }
    return out;
}

void MainMenu::openStore(const char* androidPrefix, const char* webPath, const std::string& packageName) {
    engine::Engine& e = engine();
    const std::string id = EncodeQueryValue(packageName);
    // Android returns before the build setting is read, so it needs no store_web_address.
    if (e.platform().name() == "Android") {
        e.platform().openUrl(androidPrefix + id);
        return;
    }
    const engine::Json& settings = e.settings();
    const auto address = settings.find("store_web_address");
    // A missing or non-string setting becomes empty text and so ends in the same error as a wrong
    // address.
    std::string web = address != settings.end() && address->is_string() ? address->get<std::string>() : "";
    if (web.rfind("https://", 0) != 0 || web.size() <= 8) {
        e.log().errorf("build setting store_web_address: expected an https address, got {}; no store page opens",
                       address != settings.end() ? address->dump() : "nothing");
        return;
    }
    while (web.ends_with('/')) web.pop_back();
    // webPath begins with a slash, which is why those at the end of the setting were removed
    // first.
    e.platform().openUrl(web + webPath + id);
}

void MainMenu::OpenAPP(const std::string& packageName) {
    openStore("market://details?id=", "/store/apps/details?id=", packageName);
}

void MainMenu::OpenDeveloper(const std::string& packageName) {
    openStore("market://developer?id=", "/store/apps/developer?id=", packageName);
}
