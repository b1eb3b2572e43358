// Shots along a ray: range, fire rate, walls, the shooter's own colliders, the
// damage, flash, sound and trace of a hit, the magazine and its reload, and how far
// and to which side a shot is heard.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/CharacterMotor.h"
#include "engine/render/Camera.h"
#include "framework/Shooter.h"
#include "framework/SpatialSound.h"
#include "game/GameClasses.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Fires Shooter weapons through a running engine and reads each outcome from lastShot, the
// target's health, the collected trace events and the logged errors. The fixture hooks the log and
// the trace, then opens one scene for kinematic characters and walls. A test chooses the weapon by
// name or catalog number, runs a frame, and then calls Fire by hand; time passes only through
// engine.frame, which is what cadence, flash and reload are measured against. The last test stands
// outside the fixture because it needs an engine on a data directory of its own.
class ShooterTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 50;

    ShooterTest() {
        engine.log().setStderr(false);
        engine.log().addSink([this](engine::LogLevel l, const std::string& t) {
            // Only errors are kept, so a test can demand an empty list without minding warnings or
            // plain messages.
            if (l == engine::LogLevel::Error) errors.push_back(t);
        });
        engine.traceSink = [this](const engine::Json& j) { trace.push_back(j); };
        RegisterGameClasses(engine.classes());
        scene = &engine.createScene("Shooting");
    }
    // A character standing at `feet`, kinematic so that it stays put.
    CharacterMotor& Character(const char* name, engine::Vec3 feet) {
        engine::SceneObject* o = scene->createObject(name);
        o->setPosition(feet);
        auto* b = o->add<engine::Rigidbody>();
        b->setKinematic(true);
        auto* capsule = o->add<engine::CapsuleCollider>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.8f);
        capsule->setCenter(engine::Vec3(0, 0.9f, 0));
        return *o->add<CharacterMotor>();
    }
    void Wall(engine::Vec3 centre) {
        engine::SceneObject* w = scene->createObject("Wall");
        w->setPosition(centre);
        // The wall is 0.3 m thick, so a shot along Z meets its face 0.15 m before the centre given
        // here.
        w->add<engine::BoxCollider>()->setSize(engine::Vec3(4, 4, 0.3f));
    }
    size_t Count(const char* kind, const char* op = nullptr) const {
        size_t n = 0;
        // A comparison adds 1 when it holds. An event without the key reads as an empty string and
        // is not counted, and a null op accepts every event of the kind.
        for (const auto& j : trace) n += j.value("kind", "") == kind && (!op || j.value("op", "") == op);
        return n;
    }
    // At 1.5 m the ray starts inside the shooter's 1.8 m capsule and, flying level, meets a
    // standing target's capsule at the same height.
    static constexpr engine::Vec3 kEye{0, 1.5f, 0};
    static constexpr engine::Vec3 kForward{0, 0, 1};

    // Before the engine, which still traces as it goes.
    std::vector<engine::Json> trace;
    // Members are destroyed in reverse order, so this list too must stand before the engine whose
    // log sink writes into it.
    std::vector<std::string> errors;
    engine::Engine engine;
    engine::Scene* scene = nullptr;
};

TEST_F(ShooterTest, AShotHitsACharacterWithinRangeAndMissesOnePastIt) {
    // The enemy rifle reaches 100 m.
    struct Case {
        float distance;
        // The ray meets the capsule 0.3 m before the target's centre: 98.7 m is within the rifle's
        // 100 m, 104.7 m is past it.
        bool hits;
    } cases[] = {{20, true}, {99, true}, {105, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        CharacterMotor& me = Character("Me", engine::Vec3(0));
        CharacterMotor& target = Character("Target", engine::Vec3(0, 0, c.distance));
        auto* gun = me.object().add<Shooter>();
        gun->weapon = "Enemy_Rifle";
        engine.frame(kFrame);
        ASSERT_EQ(gun->Range(), 100);
        // From inside its own capsule: the shooter's own collider is passed over.
        ASSERT_TRUE(gun->Fire(me.object().position() + kEye, kForward));
        EXPECT_EQ(gun->lastShot().hitCharacter, c.hits);
        if (c.hits) {
            // Damage varies within the weapon's range, so the health check below uses what this
            // shot reports instead of a fixed number.
            EXPECT_GE(gun->lastShot().damage, 5);
            EXPECT_LE(gun->lastShot().damage, 8);
            EXPECT_FLOAT_EQ(target.currentHealth, 100 - gun->lastShot().damage);
        } else {
            EXPECT_EQ(target.currentHealth, 100);
        }
        // A target left at 20 m would stand in the line of fire of the next case, and a kept
        // shooter would still be waiting out its fire rate.
        me.object().destroy();
        target.object().destroy();
        engine.frame(kFrame);
    }
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ShooterTest, AWallBetweenTakesTheShot) {
    CharacterMotor& me = Character("Me", engine::Vec3(0));
    CharacterMotor& target = Character("Target", engine::Vec3(0, 0, 20));
    Wall(engine::Vec3(0, 1.5f, 10));
    auto* gun = me.object().add<Shooter>();
    engine.frame(kFrame);
    // True means that a shot went off, not that it hit anyone; what it met is in lastShot.
    ASSERT_TRUE(gun->Fire(kEye, kForward));
    EXPECT_TRUE(gun->lastShot().hitSomething);
    EXPECT_FALSE(gun->lastShot().hitCharacter);
    EXPECT_NEAR(gun->lastShot().point.z, 9.85f, 0.01f);
    EXPECT_EQ(target.currentHealth, 100);
    // A wall leaves no hit event; it is named only in the shot event, which is still the last one
    // because no frame has run since.
    EXPECT_EQ(Count("hit"), 0u);
    ASSERT_EQ(Count("shot"), 1u);
    EXPECT_EQ(trace.back()["hit"], "Wall");
}

TEST_F(ShooterTest, TheFireRateHoldsItsCadenceAcrossFrames) {
    // 2 shots a second, the trigger held for 100 frames of 1/50 s: 4 shots, the first
    // at once; a pull between two shots fires nothing.
    CharacterMotor& me = Character("Me", engine::Vec3(0));
    auto* gun = me.object().add<Shooter>();
    gun->weapon = "Enemy_Rifle";
    engine.frame(kFrame);
    int fired = 0;
    for (int i = 0; i < 100; ++i) {
        // Pulled on every frame, but at 2 shots a second one goes off about every 25 frames: near
        // frames 0, 25, 50 and 75, with the fifth due as the loop ends.
        fired += gun->Fire(kEye, kForward);
        engine.frame(kFrame);
    }
    EXPECT_EQ(fired, 4);
    while (!gun->Fire(kEye, kForward)) engine.frame(kFrame);
    engine.frame(kFrame);
    EXPECT_FALSE(gun->Ready());
    // One frame after the fifth shot the pull is refused, and a refused pull does not add to
    // shotsFired.
    EXPECT_FALSE(gun->Fire(kEye, kForward));
    EXPECT_EQ(gun->shotsFired(), 5);
}

TEST_F(ShooterTest, AHitTakesHealthToDeathAndShowsFlashSoundAndTrace) {
    CharacterMotor& me = Character("Me", engine::Vec3(0));
    CharacterMotor& target = Character("Target", engine::Vec3(0, 0, 30));
    auto* gun = me.object().add<Shooter>();
    // The number alone picks the weapon here: the name is left at its default, and the kind is
    // resolved by the time the frame has run.
    gun->catalogId = 1;  // an assault rifle of the catalog: 38 to 44 a hit
    engine.frame(kFrame);
    EXPECT_EQ(gun->kind().name, "Assault_Rifle");
    EXPECT_EQ(gun->Range(), 400);
    ASSERT_TRUE(gun->Fire(kEye, kForward));
    engine::SceneObject* flash = me.object().childNamed("MuzzleFlash");
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->activeSelf());
    // Three frames are 0.06 s, the first whole number of frames past 0.05 s; two would be only
    // 0.04 s.
    for (int i = 0; i < 3; ++i) engine.frame(kFrame);
    EXPECT_FALSE(flash->activeSelf()) << "the flash is gone after its 0.05 s";

    // Most pulls are refused by the fire rate, so the loop counts shots, not frames; the limit of
    // 10 ends it if hits do no damage.
    while (!target.isDead && gun->shotsFired() < 10) {
        gun->Fire(kEye, kForward);
        engine.frame(kFrame);
    }
    EXPECT_TRUE(target.isDead);
    // Two hits take at most 88 and three at least 114, so the count is three whatever damage each
    // one draws.
    EXPECT_EQ(gun->shotsFired(), 3) << "38 to 44 a hit: three hits for 100 health";
    ASSERT_EQ(Count("hit"), 3u);
    size_t hitSounds = 0;
    for (const auto& j : trace) hitSounds += j.value("op", "") == "once" && j.value("clip", "") == "sounds/hit.wav";
    EXPECT_EQ(hitSounds, 3u);
    // Points into the trace, which may move its elements when it grows, so it is read before any
    // further frame or shot.
    const engine::Json* last = nullptr;
    for (const auto& j : trace)
        if (j["kind"] == "hit") last = &j;
    EXPECT_EQ((*last)["target"], "Target");
    // The three hits add up to more than 100, so this also checks that health stops at zero
    // instead of going below.
    EXPECT_EQ((*last)["health"], 0);
    // A dead character is no longer hit (it is still in the way).
    while (!gun->Fire(kEye, kForward)) engine.frame(kFrame);
    EXPECT_FALSE(gun->lastShot().hitCharacter);
}

TEST_F(ShooterTest, AnUnknownWeaponIsAnErrorAndNeverFires) {
    struct Case {
        const char* weapon;
        int catalogId;
        const char* named;
    } cases[] = {{"Laser", 0, "\"Laser\""}, {"Assault_Rifle", 999, "999"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // Emptied for each case, so that back() cannot find the message of the case before.
        errors.clear();
        CharacterMotor& me = Character("Me", engine::Vec3(0));
        auto* gun = me.object().add<Shooter>();
        gun->weapon = c.weapon;
        gun->catalogId = c.catalogId;
        engine.frame(kFrame);
        EXPECT_FALSE(gun->Fire(kEye, kForward));
        EXPECT_EQ(gun->Range(), 0);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find(c.named), std::string::npos) << errors.back();
        me.object().destroy();
        engine.frame(kFrame);
    }
}

TEST_F(ShooterTest, AMagazineEmptiesThenReloadsInTheKindsTimeWhileNothingFires) {
    CharacterMotor& me = Character("Me", engine::Vec3(0));
    auto* gun = me.object().add<Shooter>();
    gun->catalogId = 1;  // its bullet_num is 30; an assault rifle reloads in 2.2 s
    engine.frame(kFrame);
    ASSERT_EQ(gun->magazine(), 30);
    EXPECT_EQ(gun->rounds(), 30) << "a new weapon comes loaded";
    EXPECT_FALSE(gun->Reload()) << "a full magazine is not reloaded";
    gun->Fire(kEye, kForward);
    EXPECT_EQ(gun->rounds(), 29);

    double emptiedAt = -1;
    // The 400 frames are a limit of 8 s, so a gun that never empties fails the check below instead
    // of hanging the test.
    for (int i = 0; i < 400 && emptiedAt < 0; ++i) {
        engine.frame(kFrame);
        // The order matters: rounds() is read after a successful Fire, so the time kept is that of
        // the shot that took the last round.
        if (gun->Fire(kEye, kForward) && gun->rounds() == 0) emptiedAt = engine.time().time;
    }
    ASSERT_GE(emptiedAt, 0);
    EXPECT_EQ(gun->shotsFired(), 30);
    EXPECT_TRUE(gun->reloading()) << "the shot that empties the magazine starts the reload";
    EXPECT_EQ(Count("reload", "start"), 1u);
    // Stops 0.1 s short of the 2.2 s reload, so that rounding in the frame times cannot put a pull
    // at its very end; the wait to 2.25 s below passes that end.
    while (engine.time().time < emptiedAt + 2.1) {
        engine.frame(kFrame);
        EXPECT_FALSE(gun->Fire(kEye, kForward)) << "at " << engine.time().time;
    }
    // The magazine stays empty throughout and is filled in one go when the reload ends, not round
    // by round.
    EXPECT_EQ(gun->rounds(), 0);
    while (engine.time().time < emptiedAt + 2.25) engine.frame(kFrame);
    EXPECT_FALSE(gun->reloading());
    EXPECT_EQ(gun->rounds(), 30);
    EXPECT_EQ(Count("reload", "done"), 1u);
    size_t reloadSounds = 0;
    // The op is left out of the comparison, so the event that starts the sound and the one that
    // ends it both count.
    for (const auto& j : trace) reloadSounds += j.value("clip", "") == "sounds/reload.wav";
    EXPECT_EQ(reloadSounds, 2u) << "played, and ended";
    EXPECT_TRUE(gun->Fire(kEye, kForward));

    // An early reload of a part-spent magazine holds fire just the same.
    EXPECT_TRUE(gun->Reload());
    EXPECT_FALSE(gun->Reload()) << "one at a time";
    engine.frame(kFrame);
    EXPECT_FALSE(gun->Fire(kEye, kForward));
    // An early reload keeps the rounds already in the magazine until it is done; they are neither
    // dropped nor usable meanwhile.
    EXPECT_EQ(gun->rounds(), 29);
}

TEST_F(ShooterTest, AShotIsHeardLouderNearAndFromItsSide) {
    EXPECT_FLOAT_EQ(HearAt(engine, engine::Vec3(50, 0, 0)).volume, 1) << "no camera: heard in full";
    engine::SceneObject* ear = scene->createObject("MainCamera");
    ear->setTag("MainCamera");
    ear->add<engine::Camera>();  // at the origin, looking along +Z
    engine.frame(kFrame);         // the camera looked for in vain is looked for again next frame
    struct Case {
        const char* what;
        engine::Vec3 at;
        // The expected volumes follow 4 / distance, capped at 1: 4 / 20 = 0.2, 4 / 8 = 0.5, and 3
        // m gives the full 1. At 200 m the formula would leave 0.02, but past the silent distance
        // it is 0. Pan is 0.8 towards the side and does not depend on distance; ahead and behind
        // both give 0.
        float volume, pan;
    } cases[] = {
        {"close ahead", engine::Vec3(0, 0, 3), 1, 0},
        {"20 m ahead", engine::Vec3(0, 0, 20), 0.2f, 0},
        {"40 m to the right", engine::Vec3(40, 0, 0), 0.1f, 0.8f},
        {"8 m to the left", engine::Vec3(-8, 0, 0), 0.5f, -0.8f},
        {"behind", engine::Vec3(0, 0, -10), 0.4f, 0},
        {"past the silent distance", engine::Vec3(0, 0, 200), 0, 0},
    };
    for (const Case& c : cases) {
        const HeardSound h = HearAt(engine, c.at);
        EXPECT_NEAR(h.volume, c.volume, 1e-4f) << c.what;
        EXPECT_NEAR(h.pan, c.pan, 1e-4f) << c.what;
    }
}

// A weapon file that does not read shows as its scene loads, in one line naming the
// file and the place, and its shooters stay silent without a line each.
TEST(ShooterFiles, ABadWeaponFileIsOneErrorWhenTheSceneLoads) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("battlefall-shooter-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "weapons");
    std::filesystem::create_directories(dir / "scenes");
    // The value after "fireRate" is left out, so the parser stumbles on the brace at column 34,
    // the place the expected message names.
    std::ofstream(dir / "weapons/kinds.json") << "{\"kinds\": {\"Rifle\": {\"fireRate\": }}}";
    // Two shooters share the broken kind, so an error reported by each shooter would show up as
    // more than one line.
    std::ofstream(dir / "scenes/s.json") << R"({"objects": [
        {"name": "A", "components": [{"class": "Shooter", "weapon": "Rifle"}]},
        {"name": "B", "components": [{"class": "Shooter", "weapon": "Rifle"}]}]})";
    std::vector<std::string> errors;
    {
        engine::Engine e(dir);
        e.log().setStderr(false);
        e.log().addSink([&](engine::LogLevel l, const std::string& t) {
            if (l == engine::LogLevel::Error) errors.push_back(t);
        });
        RegisterGameClasses(e.classes());
        e.setBuildList({"scenes/s.json"});
        ASSERT_NE(e.loadSceneNow(0), nullptr);
        // Comparing the whole list checks the count and the exact text at once, before anything
        // has tried to fire.
        EXPECT_EQ(errors, std::vector<std::string>{
                              "weapons/kinds.json: line 1, column 34: malformed JSON (syntax error while parsing value - "
                              "unexpected '}'; expected '[', '{', or a literal)"});
        EXPECT_FALSE(e.findActive("A")->get<Shooter>()->Fire(engine::Vec3(0), engine::Vec3(0, 0, 1)));
        // Still one: a refused shot adds no error of its own.
        EXPECT_EQ(errors.size(), 1u);
    }
    // Runs after the inner scope has closed the engine, so the directory is not removed while the
    // engine is still using it.
    std::filesystem::remove_all(dir);
}

}  // namespace
