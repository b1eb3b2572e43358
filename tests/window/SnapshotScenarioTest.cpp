// The picture tour, headless: one run from the agreement screen through the menu
// and its settings panel, the weapon repository, the Garage and a motorbike run, the
// loading screen, to the match's plane, parachute, landing, the big map with the
// zone, a fight with an enemy placed in front of the player and the end screen its
// death brings, leaving a picture of each moment. And the channel start-up's
// agreement, which the tour's start-up does not show.
#include "game/GameRunner.h"
#include "tests/window/Pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using windowtest::Picture;

// The share of the picture taken by its most common colour (in steps of 8).
double LargestColourShare(const Picture& p) {
    std::map<int, size_t> count;
    for (size_t i = 0; i < p.rgb.size(); i += 3) ++count[(p.rgb[i] >> 3) << 10 | (p.rgb[i + 1] >> 3) << 5 | p.rgb[i + 2] >> 3];
    size_t most = 0;
    for (const auto& [colour, n] : count) most = std::max(most, n);
    return static_cast<double>(most) / (p.rgb.size() / 3);
}

// Pixels of the picture that `looks` picks.
template <class Looks>
int CountPixels(const Picture& p, Looks looks) {
    int n = 0;
    for (size_t i = 0; i < p.rgb.size(); i += 3) n += looks(p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]);
    return n;
}

// The pixels of a box of the picture, from (x0, y0) up to (x1, y1), that `looks` picks.
template <class Looks>
int CountPixels(const Picture& p, Looks looks, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* px = p.at(x, y);
            n += looks(px[0], px[1], px[2]);
        }
    return n;
}

// Bright pixels around the agreement's card, where only its darkened backdrop picture
// lies: what lies under the page (the advice page's age rating and white lines)
// showing through it.
int ShowingThroughTheAgreement(const Picture& p) {
    const auto bright = [](int r, int g, int b) { return std::max({r, g, b}) > 180; };
    return CountPixels(p, bright, 0, 0, p.width, 185) + CountPixels(p, bright, 0, 1095, p.width, p.height);
}

TEST(SnapshotScenario, LeavesAPictureOfEachMomentOfTheGame) {
    const fs::path dir = fs::temp_directory_path() / ("battlefall-picture-tour-" + std::to_string(getpid()));
    fs::remove_all(dir);
    RunOptions options;
    options.scenario = std::string(BATTLEFALL_SOURCE_DIR) + "/tests/scenarios/snapshots.json";
    options.snapshots = dir.string();
    std::vector<std::string> names;
    int playerShots = 0, enemyShots = 0, enemyDeaths = 0;
    options.onEvent = [&](const engine::Json& e) {
        const std::string kind = e.value("kind", "");
        if (kind == "snapshot") names.push_back(e.value("name", ""));
        if (kind == "shot") ++(e.value("shooter", "") == "Player" ? playerShots : enemyShots);
        enemyDeaths += kind == "ai" && e.value("op", "") == "died";
    };
    GameRunner runner(options);
    const GameRunner::Result result = runner.run();
    ASSERT_EQ(result.status, kExitDone) << result.message;
    const std::vector<std::string> expected{"agreement", "title",  "menu",      "settings",  "weapons",
                                            "garage",    "run",    "near_miss", "summary",   "loading",
                                            "plane",     "freefall", "parachute", "landed",  "map",
                                            "hit",       "aim",    "reload",    "fight",     "end"};
    ASSERT_EQ(names, expected);
    EXPECT_GT(playerShots, 0) << "the player fired";
    EXPECT_GT(enemyShots, 0) << "the enemy fired back";
    EXPECT_EQ(enemyDeaths, 2) << "the two enemies of the staged fight died, the second death ended the match";

    std::map<std::string, Picture> pictures;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Picture p = windowtest::ReadPng(dir / (name + ".png"));
        ASSERT_EQ(p.width, 720);
        ASSERT_EQ(p.height, 1280);
        // A black or empty frame is one colour everywhere (the title screen's
        // background alone takes 97%).
        EXPECT_LT(LargestColourShare(p), 0.99);
        pictures[name] = p;
    }
    for (size_t i = 1; i < names.size(); ++i)
        // A picture drawn again without the frame's changes equals the one before; the
        // fight differs from the map by the enemy and the muzzle flashes.
        EXPECT_GT(windowtest::DifferentShare(pictures[names[i - 1]], pictures[names[i]], 16), 0.0005)
            << names[i] << " shows something other than " << names[i - 1];

    // The agreement's text starts at the top of its box, under the card's header (it
    // used to sit in the box's lower half, cut off after four lines).
    const auto bright = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    const Picture& agreement = pictures["agreement"];
    const int topOfBox = CountPixels(agreement, bright, 60, 280, 660, 330);
    EXPECT_GT(topOfBox, 100) << "the first lines of the agreement show at the top of its box";
    EXPECT_EQ(ShowingThroughTheAgreement(agreement), 0);

    // The weapon on show: its shapes cover part of the preview between the lists,
    // which is otherwise the camera's plain background.
    const Picture& weapons = pictures["weapons"];
    const unsigned char* background = weapons.at(360, 300);
    int model = 0;
    for (int y = 560; y < 720; ++y)
        for (int x = 220; x < 490; ++x) {
            const unsigned char* px = weapons.at(x, y);
            model += std::abs(px[0] - background[0]) + std::abs(px[1] - background[1]) + std::abs(px[2] - background[2]) > 24;
        }
    EXPECT_GT(model, 2000) << "the weapon model and its attachments are drawn";
    // The introduction reads from the top of its box, under its heading (it sat in the
    // middle of the tall box, far below the heading).
    int introduction = 0;
    for (int y = 205; y < 240; ++y)
        for (int x = 500; x < 710; ++x) {
            const unsigned char* px = weapons.at(x, y);
            introduction += bright(px[0], px[1], px[2]);
        }
    EXPECT_GT(introduction, 50) << "the weapon's introduction starts under its heading";

    // The match's sky fills the top of its pictures: a light blue, not the camera's
    // dark background colour (the sky's dome was once culled away after the models).
    for (const char* name : {"plane", "landed"}) {
        const unsigned char* sky = pictures[name].at(360, 250);
        EXPECT_TRUE(sky[0] > 110 && sky[2] > sky[0] + 30)
            << name << ": (" << int(sky[0]) << ", " << int(sky[1]) << ", " << int(sky[2]) << ") at the top";
    }

    // The fight: the enemy's dark olive clothes stand by the crosshair, where the
    // landing (the same place before the fight) shows the grass, and yellow muzzle
    // flashes are on screen (the landing has the mini map's yellow mark).
    const auto clothes = [](int r, int g, int b) { return r < 90 && g < 90 && b < 80 && std::abs(r - g) < 25; };
    const auto flash = [](int r, int g, int b) { return r > 200 && g > 180 && b < 120; };
    EXPECT_GT(CountPixels(pictures["fight"], clothes, 250, 560, 470, 760), 400) << "the enemy is in sight";
    EXPECT_LT(CountPixels(pictures["landed"], clothes, 250, 560, 470, 760), 40);
    EXPECT_GT(CountPixels(pictures["fight"], flash), CountPixels(pictures["landed"], flash) + 40)
        << "muzzle flashes show";
    fs::remove_all(dir);
}

// The channel start-up's agreement covers the advice page it opens over.
TEST(SnapshotScenario, TheChannelAgreementHidesTheAdvicePageUnderIt) {
    const fs::path dir = fs::temp_directory_path() / ("battlefall-agreement-" + std::to_string(getpid()));
    fs::remove_all(dir);
    RunOptions options;
    options.scenario = std::string(BATTLEFALL_SOURCE_DIR) + "/tests/scenarios/agreement_channel.json";
    options.snapshots = dir.string();
    GameRunner runner(options);
    const GameRunner::Result result = runner.run();
    ASSERT_EQ(result.status, kExitDone) << result.message;
    const Picture p = windowtest::ReadPng(dir / "channel_agreement.png");
    ASSERT_EQ(p.height, 1280);
    EXPECT_EQ(ShowingThroughTheAgreement(p), 0);
    fs::remove_all(dir);
}

}  // namespace
