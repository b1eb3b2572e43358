// The menu's settings screen and the sound settings it applies; the engine sound.
#include "MotoTestSupport.h"

#include "engine/audio/Audio.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/ui/Ui.h"
#include "moto/AudioSettings.h"
#include "moto/BikeInputSystem.h"
#include "moto/TrafficSpawner.h"
#include "moto/CameraShake.h"
#include "moto/Motorbike.h"
#include "moto/SettingsPanel.h"
#include "moto/Sounds.h"
#include "moto/VehicleAudio.h"

namespace mototest {
namespace {

// Checks that sound, steering, throttle and vibration choices kept in the prefs reach the parts
// that use them, and that engine sound and camera shake respond to riding. Some tests build a few
// objects by hand; others load the Garage or Highway scene and work with its objects by path. A
// choice passes from a widget or a direct write into the prefs, and from there to the group
// volumes, the music, the steering or the camera. Components pick up prefs as they start, so a
// test that needs a starting value writes it before making the objects or loading the scene.
class Settings : public MotoTest {
protected:
    engine::Audio& audio() { return engine.service<engine::Audio>(); }
    // EXPECT is used here because gtest's ASSERT macros return without a value and so cannot stand
    // in a function that returns one.
    std::shared_ptr<const engine::SoundClip> Clip(const std::string& path) {
        std::string error;
        auto c = audio().clip(path, error);
        EXPECT_EQ(error, "");
        return c;
    }
    // The search also finds objects that are switched off: the settings panel is fetched through
    // here while it is still hidden.
    engine::SceneObject& Find(const std::string& path) {
        engine::SceneObject* o = engine.findAny(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // T appears in the return type but not in the parameters, so callers have to name it, as in
    // Widget<engine::Slider>(path).
    template <class T>
    T& Widget(const std::string& path) {
        T* w = Find(path).get<T>();
        EXPECT_NE(w, nullptr) << path;
        return *w;
    }
    // The displayed text sits in a child named "Value" under the widget, so it is checked apart
    // from the widget's own state.
    std::string Value(const std::string& widgetPath) {
        return Find(widgetPath + "/Value").get<engine::TextLabel>()->text;
    }
    engine::SoundPlayer& Music() { return Widget<engine::SoundPlayer>("MenuMusic"); }
};

TEST_F(Settings, StoredSoundSettingsSetTheGroupVolumesAndSwitchTheMusic) {
    struct Case {
        const char* what;
        bool stored;  // else nothing is stored
        int music;
        float musicVolume, fxVolume;
        bool playing;
        float musicGroup, effectsGroup;
    };
    // Music counts as on for 3 and off for 0; with nothing stored it is on and both volumes are
    // 0.7. Volumes are held within 0 to 1: in the last case 5.0 gives 1.0 and -2.0 gives 0.0.
    const Case cases[] = {
        {"a store the menu has not seeded", false, 0, 0, 0, true, 0.7f, 0.7f},
        {"music off", true, 0, 0.3f, 1.0f, false, 0.3f, 1.0f},
        {"music on", true, 3, 0.3f, 0.0f, true, 0.3f, 0.0f},
        {"volumes out of range", true, 3, 5.0f, -2.0f, true, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The prefs outlast a pass of the loop; emptying them keeps one case's entries out of the
        // next.
        prefs().deleteAll();
        if (c.stored) {
            prefs().setInt("Music", c.music);
            prefs().setFloat("MusicVolume", c.musicVolume);
            prefs().setFloat("FXVolume", c.fxVolume);
        }
        scene = &engine.createScene("Test");
        engine::SceneObject* o = Make("Music");
        auto* player = moto::MakeSoundPlayer(*o, Clip("sounds/music.wav"), 1, true, "");
        // The component gets a handle to the player it is to start or leave silent. It acts in its
        // first frame, which is why silence is expected before Frames(1).
        o->add<moto::AudioSettings>()->music = player->handle<engine::SoundPlayer>();
        EXPECT_FALSE(player->isPlaying()) << "nothing plays before the settings are known";
        Frames(1);
        EXPECT_EQ(player->isPlaying(), c.playing);
        EXPECT_FLOAT_EQ(audio().groupVolume("music"), c.musicGroup);
        EXPECT_FLOAT_EQ(audio().groupVolume("effects"), c.effectsGroup);
        EXPECT_FLOAT_EQ(player->heardVolume(), c.musicGroup) << "the music is in the music group";
    }
}

TEST_F(Settings, TheGaragesSettingsScreenShowsStoresAndAppliesEachSetting) {
    engine.setBuildList({"scenes/Garage.json"});
    ASSERT_NE(engine.loadSceneNow(0), nullptr);
    Frames(2);
    EXPECT_TRUE(Music().isPlaying()) << "seeded on: music plays";
    engine::SceneObject& panel = Find("Canvas/SettingsPanel");
    EXPECT_FALSE(panel.activeSelf());

    Widget<engine::Button>("Canvas/TopBar/Settings").press();
    ASSERT_TRUE(panel.activeSelf());
    const std::string p = "Canvas/SettingsPanel/";
    // 开 is on and 关 off; 自动 and 手动 are automatic and manual throttle; 按键 and 倾斜 are steering by
    // buttons and by tilt. The values here are the ones the menu seeds.
    EXPECT_EQ(Value(p + "MusicRow/Music"), "开");
    EXPECT_EQ(Value(p + "VibrateRow/Vibrate"), "开");
    EXPECT_EQ(Value(p + "MusicVolumeRow/MusicVolume"), "70%");
    EXPECT_EQ(Value(p + "FXVolumeRow/FXVolume"), "70%");
    EXPECT_EQ(Value(p + "SteerSpeedRow/SteerSpeed"), "3.7");
    EXPECT_EQ(Value(p + "ThrottleRow/Throttle"), "自动");
    EXPECT_EQ(Value(p + "SteerRow/Tilt"), "按键");
    EXPECT_TRUE(Widget<engine::Toggle>(p + "MusicRow/Music").isOn());
    EXPECT_FLOAT_EQ(Widget<engine::Slider>(p + "MusicVolumeRow/MusicVolume").value(), 0.7f);

    // A single setIsOn or setValue call stores the pref, updates the text and applies the setting;
    // no frame is run before the checks.
    Widget<engine::Toggle>(p + "MusicRow/Music").setIsOn(false);
    EXPECT_EQ(prefs().getInt("Music"), 0);
    EXPECT_FALSE(Music().isPlaying());
    EXPECT_EQ(Value(p + "MusicRow/Music"), "关");
    Widget<engine::Toggle>(p + "VibrateRow/Vibrate").setIsOn(false);
    EXPECT_EQ(prefs().getInt("Vibrate"), 0);
    Widget<engine::Slider>(p + "MusicVolumeRow/MusicVolume").setValue(0.25f);
    EXPECT_FLOAT_EQ(prefs().getFloat("MusicVolume"), 0.25f);
    EXPECT_FLOAT_EQ(audio().groupVolume("music"), 0.25f);
    EXPECT_EQ(Value(p + "MusicVolumeRow/MusicVolume"), "25%");
    // The fill's right anchor is the slider's share of its range, so 0.25 fills a quarter of the
    // width.
    EXPECT_FLOAT_EQ(Find(p + "MusicVolumeRow/MusicVolume/Fill").get<engine::UiRect>()->anchorMax.x, 0.25f);
    Widget<engine::Slider>(p + "FXVolumeRow/FXVolume").setValue(0);
    EXPECT_FLOAT_EQ(audio().groupVolume("effects"), 0);
    Widget<engine::Slider>(p + "SteerSpeedRow/SteerSpeed").setValue(5);
    EXPECT_FLOAT_EQ(prefs().getFloat("SteerSpeed"), 5);
    Widget<engine::Toggle>(p + "ThrottleRow/Throttle").setIsOn(false);
    EXPECT_EQ(prefs().getInt("ThrottleMode"), 0);
    EXPECT_EQ(Value(p + "ThrottleRow/Throttle"), "手动");
    Widget<engine::Toggle>(p + "SteerRow/Tilt").setIsOn(true);
    // Tilt on is stored as 3, not 1, so a reader of this pref must not compare it with 1.
    EXPECT_EQ(prefs().getInt("TiltSteering"), 3);
    EXPECT_EQ(Value(p + "SteerRow/Tilt"), "倾斜");

    Widget<engine::Toggle>(p + "MusicRow/Music").setIsOn(true);
    EXPECT_TRUE(Music().isPlaying());
    // The 0.25 set while the music was off still holds once it plays again.
    EXPECT_FLOAT_EQ(Music().heardVolume(), 0.25f);

    // Closed and opened again, it shows what is stored, and showing stores nothing.
    Widget<engine::Button>(p + "Close").press();
    EXPECT_FALSE(panel.activeSelf());
    // Written past the closed panel, so 50% on reopening shows that the panel read the prefs anew
    // and did not keep its old 25%.
    prefs().setFloat("MusicVolume", 0.5f);
    size_t writes = 0;
    // Counting starts after the write above, so it covers just what opening the panel does.
    // Bringing sliders and toggles to the stored values must not echo back into the store.
    prefs().onSet = [&](const engine::PrefEntry&) { ++writes; };
    Widget<engine::Button>("Canvas/TopBar/Settings").press();
    EXPECT_EQ(Value(p + "MusicVolumeRow/MusicVolume"), "50%");
    EXPECT_EQ(Value(p + "VibrateRow/Vibrate"), "关");
    EXPECT_EQ(writes, 0u);
    EXPECT_EQ(engine.log().count(engine::LogLevel::Error), 0u);
}

TEST_F(Settings, TheEngineSoundLoopsAtAPitchThatFollowsTheSpeed) {
    prefs().setFloat("FXVolume", 0.5f);
    Make("Settings")->add<moto::AudioSettings>();
    engine::SceneObject* o = Make("Bike");
    // The bike stays switched off while its parts are added, so that they start with engineClip
    // already in place.
    o->setActive(false);
    auto* bike = o->add<moto::Motorbike>();
    auto* sound = o->add<moto::VehicleAudio>();
    sound->engineClip = Clip("sounds/engine.wav");
    o->setActive(true);
    Frames(1);
    engine::SoundPlayer* player = sound->engineSound();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(player->loop);
    EXPECT_FLOAT_EQ(player->heardVolume(), 0.8f * 0.5f) << "the engine is in the effects group";
    // After one frame the bike has barely gained speed, so the pitch may lie slightly above the
    // lowest.
    EXPECT_NEAR(player->pitch, sound->minPitch, 0.05);
    Seconds(10);  // the throttle opens by itself up to the top speed
    ASSERT_FLOAT_EQ(bike->currentSpeed, bike->maxSpeed);
    EXPECT_FLOAT_EQ(player->pitch, sound->maxPitch);
    // Without looping, the clip would have run out long before these ten seconds were over.
    EXPECT_TRUE(player->isPlaying()) << "the 0.5 s clip loops";
    sound->StopEngine();
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(Settings, TheEnginePitchClimbsThroughEachGearAndFallsBackAtTheShift) {
    auto& sound = *Make("Bike")->add<moto::VehicleAudio>();
    sound.gears = 4;
    const float top = 160;
    // Over the speed range in small steps: the pitch falls exactly at the three
    // shifts (every 40 km/h) and rises everywhere else, from the lowest to the top.
    std::vector<float> fallsAt;
    float last = sound.PitchFor(0, top);
    EXPECT_FLOAT_EQ(last, sound.minPitch);
    // Steps of 0.5 are exact in binary, so v lands precisely on 40, 80 and 120 and the list of
    // falls can be compared for equality.
    for (float v = 0.5f; v <= top + 1e-3f; v += 0.5f) {
        const float p = sound.PitchFor(v, top);
        // An equal pitch goes to the else branch and fails there, so a flat stretch is caught as
        // well as a misplaced fall.
        if (p < last) fallsAt.push_back(v);
        else EXPECT_GT(p, last) << v;
        last = p;
    }
    EXPECT_EQ(fallsAt, (std::vector<float>{40, 80, 120}));
    EXPECT_FLOAT_EQ(sound.PitchFor(top, top), sound.maxPitch);
    EXPECT_FLOAT_EQ(sound.PitchFor(top * 2, top), sound.maxPitch) << "held at the top";
    // Each gear ends higher than the one before it began, and a shift drops the revs by
    // the share of the range the gear climbs.
    const float range = sound.maxPitch - sound.minPitch;
    // 39.999 is the end of the first gear and 40 the start of the second, so the difference is the
    // drop at one shift.
    EXPECT_NEAR(sound.PitchFor(39.999f, top) - sound.PitchFor(40, top), sound.revShare * range, 1e-3);
    EXPECT_GT(sound.PitchFor(80, top), sound.PitchFor(40, top));
    sound.gears = 1;
    // 80 of 160 is half the speed range, hence half the pitch range above the lowest.
    EXPECT_FLOAT_EQ(sound.PitchFor(80, top), sound.minPitch + range / 2) << "one gear: straight with the speed";
}

TEST_F(Settings, AHardKnockShakesTheCameraOnlyWhileVibrationIsOn) {
    struct Case {
        bool stored;  // else "Vibrate" is not stored: on, as the menu seeds it
        int vibrate;
        float knock;
        bool shakes;
    };
    // A knock of 30 is strong enough to shake the camera and 10 is not. The strong one is also
    // tried with vibration off, so strength and setting are each shown to matter.
    for (const Case c : {Case{false, 0, 30, true}, Case{true, 3, 30, true}, Case{true, 0, 30, false},
                         Case{true, 3, 10, false}}) {
        SCOPED_TRACE(::testing::Message() << c.vibrate << " " << c.knock);
        prefs().deleteAll();
        if (c.stored) prefs().setInt("Vibrate", c.vibrate);
        scene = &engine.createScene("Test");
        engine::SceneObject* cam = Make("Main Camera");
        cam->setPosition(engine::Vec3(2, 5, -3));
        auto* shake = cam->add<moto::CameraShake>();
        moto::CameraShake::Knock(engine, c.knock);
        Frames(1);
        EXPECT_EQ(shake->shaking(), c.shakes);
        // The comparison is exact: without a shake the camera must be untouched, not merely close
        // to its place.
        EXPECT_EQ(cam->position() != engine::Vec3(2, 5, -3), c.shakes);
        EXPECT_FLOAT_EQ(cam->position().z, -3) << "only sideways and up";
        Seconds(0.5);
        EXPECT_FALSE(shake->shaking());
        // Compared with the starting point, so offsets that piled up from frame to frame would
        // show here.
        EXPECT_NEAR(glm::length(cam->position() - engine::Vec3(2, 5, -3)), 0, 1e-5) << "back where it was";
    }
}

TEST_F(Settings, TiltChosenInTheSettingsSteersTheRunInPlaceOfTheSteeringButtons) {
    for (bool tilt : {false, true}) {
        SCOPED_TRACE(tilt ? "tilt" : "buttons");
        prefs().setInt("TiltSteering", tilt ? 3 : 0);
        prefs().setInt("SelectedDriveType", 1);
        engine.setBuildList({"scenes/Highway.json"});
        ASSERT_NE(engine.loadSceneNow(0), nullptr);
        // Spawning is stopped before the first frame runs, so that traffic does not disturb the
        // sideways position measured below.
        engine.findComponent<moto::TrafficSpawner>()->active = false;
        Frames(2);
        EXPECT_EQ(Find("Canvas/Controls/Left").activeSelf(), !tilt);
        EXPECT_EQ(Find("Canvas/Controls/Right").activeSelf(), !tilt);
        EXPECT_TRUE(Find("Canvas/Controls/Brake").activeSelf());
        engine::SceneObject* bike = engine.findWithTag("Player");
        const float x = bike->position().x;
        engine.input().feedAcceleration(engine::Vec3(0.3f, 0, 0));  // the phone tipped to the right
        Seconds(0.5);
        // Both passes get the same input: with tilt the bike must move more than half a metre
        // towards +X, with buttons it must ignore the tipping.
        if (tilt) {
            EXPECT_GT(bike->position().x, x + 0.5f);
        } else {
            EXPECT_NEAR(bike->position().x, x, 0.01);
        }
        // The engine and its input live on into the next pass, so the tilt is levelled again.
        engine.input().feedAcceleration(engine::Vec3(0));
    }
}

TEST_F(Settings, RidingOntoTheNextRoadSegmentIsNoKnock) {
    engine.setBuildList({"scenes/Highway.json"});
    prefs().setInt("SelectedDriveType", 1);  // untimed
    ASSERT_NE(engine.loadSceneNow(0), nullptr);
    Frames(2);
    engine.findComponent<moto::BikeInputSystem>()->HandToBot();
    auto* shake = engine.findComponent<moto::CameraShake>();
    ASSERT_NE(shake, nullptr);
    // Checked after each of the 1200 frames, since a shake is over within half a second and a look
    // at the end would miss it.
    for (int i = 0; i < 20 * 60; ++i) {
        engine.frame(kFrame);
        ASSERT_FALSE(shake->shaking()) << "at frame " << i << ", z " << engine.findWithTag("Player")->position().z;
    }
    // The distance is checked too, because a bike standing still would pass the loop without
    // crossing a seam.
    EXPECT_GT(engine.findWithTag("Player")->position().z, 400) << "past several segment seams";
    // No shake left over: the camera is where following the bike sideways puts it.
    EXPECT_NEAR(shake->object().position().x, engine.findWithTag("Player")->position().x, 1.0);
}

}  // namespace
}  // namespace mototest
