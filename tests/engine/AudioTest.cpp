// Sound: clips read from WAV and Ogg files and their errors, players made at run
// time, their starts and stops in the trace, and the ends of clips in time.
#include "tests/engine/CoreTestSupport.h"

#include "engine/audio/Audio.h"
#include "engine/audio/SoundPlayer.h"
#include "tests/engine/OggFixture.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using coretest::CoreTest;
using engine::SoundPlayer;

// A WAV file of `frames` frames of 16-bit mono PCM at `rate`.
std::string Wav(int frames, int rate = 8000, int bits = 16, int format = 1, int channels = 1) {
    // WAV files store numbers lowest byte first, so the bytes are taken from the bottom up: 8000
    // is 0x1F40 and becomes 40 1F 00 00.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // A frame holds one sample for each channel: Wav(8000) gives 8000 * 1 * 16 / 8 = 16000 bytes.
    // The product is worked out in int before the cast, so it must stay below 2^31; the largest
    // call below reaches 280,000,000.
    const uint32_t bytes = static_cast<uint32_t>(frames * channels * bits / 8);
    // These fields add up to 16 bytes (2 + 2 + 4 + 4 + 2 + 2), the chunk size written in front of
    // them. Nothing is checked here, so tests can build headers the decoder must refuse, such as
    // 12 bits or 3 channels.
    std::string fmt = u16(uint16_t(format)) + u16(uint16_t(channels)) + u32(uint32_t(rate)) +
                      u32(uint32_t(rate * channels * bits / 8)) + u16(uint16_t(channels * bits / 8)) + u16(uint16_t(bits));
    // The RIFF size leaves out its own first 8 bytes: it counts 4 for WAVE, 8 + 16 for the format
    // chunk and 8 + bytes for the data. The samples are all zero bytes, which is silence at 16
    // bits.
    return "RIFF" + u32(4 + 8 + 16 + 8 + bytes) + "WAVE" + "fmt " + u32(16) + fmt + "data" + u32(bytes) +
           std::string(bytes, '\0');
}

using oggfixture::MonoOgg;
using oggfixture::OggClaiming;

// The fixture writes two short clips and keeps a log of sound events: the engine's trace sink
// turns each event of kind "sound" into a line such as "play sounds/wind.wav". Tests make players
// with player(), let time pass with frames() at 0.02 s a frame, then compare the log, which checks
// the order and the number of events together.
class AudioTest : public CoreTest {
public:
    AudioTest() {
        engine::RegisterAudioClasses(engine().classes());
        assets.write("sounds/wind.wav", Wav(8000));       // 1 s
        assets.write("sounds/beep.wav", Wav(800, 8000));  // 0.1 s
        engine().traceSink = [this](const engine::Json& e) {
            if (e.value("kind", "") == "sound") sounds.push_back(e["op"].get<std::string>() + " " + e["clip"].get<std::string>());
        };
    }
    // The sink holds this and writes to sounds, which is destroyed before the base class is. It is
    // taken out first, so that no later sound event can reach a dead vector.
    ~AudioTest() override { engine().traceSink = nullptr; }

    std::shared_ptr<const engine::SoundClip> clip(const std::string& path) {
        std::string error;
        auto c = engine().service<engine::Audio>().clip(path, error);
        // ASSERT cannot be used in a function that returns a value, so after a failure the test
        // goes on with whatever the service returned.
        EXPECT_EQ(error, "");
        return c;
    }
    // A player made at run time, not playing on creation.
    SoundPlayer* player(const std::string& path) {
        // Each call makes another object, all with the same name. Messages from these players
        // begin with that name.
        auto* p = engine().activeScene()->createObject("GameManager")->add<SoundPlayer>();
        p->playOnCreate = false;
        p->clip = clip(path);
        return p;
    }
    std::vector<std::string> sounds;
};

TEST_F(AudioTest, StartsAndStopsAreTracedAndAClipEndsAfterItsLengthOverItsPitch) {
    SoundPlayer* p = player("sounds/wind.wav");
    EXPECT_FALSE(p->isPlaying());
    // At pitch 2 the 1 s clip lasts 0.5 s: 24 frames are 0.48 s, and two more make 0.52 s. A clip
    // that runs out is traced as "end", one that is cut off as "stop".
    p->setPitch(2);
    p->play();
    EXPECT_TRUE(p->isPlaying());
    frames(24);  // 0.48 s at twice the speed
    EXPECT_TRUE(p->isPlaying());
    frames(2);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(sounds, (std::vector<std::string>{"play sounds/wind.wav", "end sounds/wind.wav"}));

    sounds.clear();
    p->setLoop(true);
    p->setPitch(1);
    p->play();
    frames(100);
    EXPECT_TRUE(p->isPlaying()) << "a looping clip goes on";
    // playOnce sounds on top of the looping clip and does not replace it, so there is no "stop"
    // between the two starts. The single stop() then ends both, the player's own clip first.
    p->playOnce(clip("sounds/beep.wav"));
    p->stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(sounds, (std::vector<std::string>{"play sounds/wind.wav", "once sounds/beep.wav", "stop sounds/wind.wav",
                                                "stop sounds/beep.wav"}));
}

TEST_F(AudioTest, APlayerSwitchedOffOrDestroyedStopsAndAPausedGameDoesNotHoldSound) {
    SoundPlayer* p = player("sounds/wind.wav");
    p->play();
    p->setEnabled(false);
    EXPECT_FALSE(p->isPlaying());
    p->play();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(errors(), std::vector<std::string>{"GameManager: SoundPlayer plays nothing: it is switched off"});

    p->setEnabled(true);
    engine().setTimeScale(0);
    p->play();
    // 51 frames are 1.02 s, just past the clip's 1 s, while the game's own time stands still at
    // scale 0.
    frames(51);
    EXPECT_FALSE(p->isPlaying()) << "the clip ran on the unscaled clock";
    p->play();
    // Nobody calls stop() here: the "stop" line has to come from the destruction itself, and it is
    // looked for after one more frame.
    p->object().destroy();
    frames(1);
    EXPECT_EQ(sounds.back(), "stop sounds/wind.wav");
}

TEST_F(AudioTest, ASceneFilePlaysOnCreationAndABadClipIsSilentWithOneLine) {
    // The length 24 is needed because the text holds zero bytes, at the first of which a plain C
    // string would end. The file has a data chunk but no format chunk before it.
    assets.write("sounds/bad.wav", std::string("RIFF\x10\0\0\0WAVEdata\x04\0\0\0abcd", 24));
    addScene("scenes/s.json", R"({"objects": [{"name": "Music", "components": [
        {"class": "SoundPlayer", "clip": "sounds/wind.wav", "loop": true, "volume": 0.7}]}]})");
    addScene("scenes/bad.json", R"({"objects": [{"name": "Music", "components": [
        {"class": "SoundPlayer", "clip": "sounds/bad.wav"}, {"class": "SoundPlayer", "clip": "sounds/beep.wav"}]}]})");
    ASSERT_NE(engine().loadSceneNow(0), nullptr) << ::testing::PrintToString(errors());
    EXPECT_TRUE(engine().findActive("Music")->get<SoundPlayer>()->isPlaying());
    EXPECT_EQ(sounds, std::vector<std::string>{"play sounds/wind.wav"});
    // The object is made all the same, its other sound plays; the file is named once,
    // however often the scene loads.
    for (int load = 0; load < 2; ++load) {
        ASSERT_NE(engine().loadSceneNow(1), nullptr);
        const auto players = engine().findActive("Music")->getAll<SoundPlayer>();
        ASSERT_EQ(players.size(), 2u);
        EXPECT_EQ(players[0]->clip, nullptr);
        EXPECT_FALSE(players[0]->isPlaying());
        EXPECT_TRUE(players[1]->isPlaying());
    }
    // Two loads give one line, so the report is tied to the file and not to the load. The bad clip
    // leaves its player with a null clip and does not fail the scene.
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "scenes/bad.json: objects[0] \"Music\".components[0] SoundPlayer.clip: sounds/bad.wav: chunk "
                            "\"fmt \": expected one; that sound stays silent"});
}

TEST_F(AudioTest, BadSoundFilesSayWhatWasExpected) {
    // The limits are passed one at a time. 660000 frames at 1000 Hz are 660 s, over the 600 s
    // limit. 17,500,000 stereo frames last only about 46 s, but at two bytes a sample they need
    // 70,000,000 bytes, or 66 whole MiB, over the limit of 64.
    const struct {
        std::string bytes;
        const char* error;
    } cases[] = {
        {"not a sound", "x: expected a WAV (RIFF WAVE) or Ogg Vorbis file"},
        {Wav(10, 8000, 12), "x: chunk \"fmt \": expected PCM of 8, 16, 24 or 32 bits or 32-bit float samples"},
        {Wav(10, 8000, 16, 1, 3), "x: chunk \"fmt \": expected 1 or 2 channels"},
        {Wav(10, 10), "x: chunk \"fmt \": expected a sample rate from 1000 to 384000"},
        {Wav(10).substr(0, 50), "x: chunk \"data\": expected no more bytes than the file has"},
        {"OggS and then nothing", "x: expected an Ogg Vorbis stream that decodes"},
        {MonoOgg().substr(0, 1500), "x: expected an Ogg Vorbis stream that decodes"},
        // What a small file claims is not made before the claim is checked.
        {Wav(660000, 1000), "x: lasts 660 s; expected at most 600 s"},
        {std::string(Wav(17'500'000, 384000, 8, 1, 2)), "x: 66 MiB of samples; expected at most 64 MiB"},
        {OggClaiming(MonoOgg(), 8000 * 660), "x: lasts 660 s; expected at most 600 s"},
        {OggClaiming(MonoOgg(), uint64_t{1} << 62), "x: lasts 576460752303424 s; expected at most 600 s"},
        // 705 damaged bytes for which the decoder used before asked for 1.7 GB and
        // took ten seconds.
        {oggfixture::CorpusFile("damaged_asks_gigabytes.ogg"), "x: expected an Ogg Vorbis stream that decodes"},
    };
    // ru_maxrss is the highest memory use so far and does not fall, so the difference shows what
    // decoding added to the peak. The inputs are built before this first reading, which keeps the
    // 35 MB of the largest one out of the sum. The bound, 32 << 10 kilobytes, is 32 MiB.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::string error;
        EXPECT_EQ(engine::DecodeSoundClip(c.bytes, "x", error), nullptr);
        EXPECT_EQ(error, c.error);
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 << 10) << "kilobytes more at the peak: none of it was made";
    std::string error;
    // A valid file after the bad ones: 441 stereo frames are 882 samples, yet frames() gives 441,
    // and 441 / 44100 is 0.01 s.
    auto stereo = engine::DecodeSoundClip(Wav(441, 44100, 8, 1, 2), "x", error);
    ASSERT_NE(stereo, nullptr) << error;
    EXPECT_EQ(stereo->frames(), 441u);
    EXPECT_DOUBLE_EQ(stereo->length(), 0.01);
}

TEST_F(AudioTest, AnOggClipDecodesWholeAndALongOneStreams) {
    std::string error;
    const auto tone = engine::DecodeSoundClip(MonoOgg(), "tone.ogg", error);
    ASSERT_NE(tone, nullptr) << error;
    EXPECT_FALSE(tone->streamed());
    EXPECT_EQ(tone->sampleRate, 8000);
    EXPECT_EQ(tone->channels, 1);
    EXPECT_EQ(tone->frames(), 8000u);
    // A sine that peaks at 16384 is past 8000 for about two thirds of its samples, some 5400 of
    // the 8000 here. Asking for 4000 leaves room for what the lossy coding changes.
    int loud = 0;
    for (int16_t v : tone->samples) loud += std::abs(v) > 8000;
    EXPECT_GT(loud, 4000) << "a tone at half the full scale";

    // Claiming 40 s, it is kept encoded; read in steps it gives the second it holds
    // (and the padding of its last block, which nothing cuts now), then silence to the
    // length it claims.
    const auto music = engine::DecodeSoundClip(OggClaiming(MonoOgg(), 8000 * 40), "music.ogg", error);
    ASSERT_NE(music, nullptr) << error;
    EXPECT_TRUE(music->streamed());
    EXPECT_TRUE(music->samples.empty());
    EXPECT_DOUBLE_EQ(music->length(), 40);
    engine::SoundStream stream(music);
    // The second pass shows that rewind() brings the stream back to its very start, with the same
    // samples as a fresh one.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int16_t> read;
        std::vector<int16_t> chunk(3000);
        // 320000 samples do not divide by 3000, so the last read gives only 2000. That is why n
        // samples are taken from the chunk and not all of it; a read of 0 marks the end.
        for (size_t n; (n = stream.read(chunk.data(), chunk.size())) > 0;) read.insert(read.end(), chunk.begin(), chunk.begin() + n);
        ASSERT_EQ(read.size(), 8000u * 40);
        EXPECT_TRUE(std::equal(tone->samples.begin(), tone->samples.end(), read.begin())) << "pass " << pass;
        // The 2048 samples after the real second are skipped, as the last block's padding may hold
        // sound. From there on the output has to be exact zeros.
        EXPECT_TRUE(std::all_of(read.begin() + 8000 + 2048, read.end(), [](int16_t v) { return v == 0; }));
        stream.rewind();
    }
}

// What an output is told: the voice id and the volume it is to play at.
struct VolumeSpy : engine::SoundOutput {
    // The list is borrowed from the test, since the spy itself is handed over to Audio. It has to
    // outlive the spy.
    std::vector<std::pair<uint64_t, float>>* heard;
    explicit VolumeSpy(std::vector<std::pair<uint64_t, float>>* h) : heard(h) {}
    void start(const engine::SoundVoice& v) override { heard->push_back({v.id, v.volume}); }
    void change(const engine::SoundVoice& v) override { heard->push_back({v.id, v.volume}); }
    void stop(uint64_t) override {}
};

TEST_F(AudioTest, AGroupsVolumeScalesItsPlayersAndReachesWhatPlaysNow) {
    std::vector<std::pair<uint64_t, float>> heard;
    engine::Audio& audio = engine().service<engine::Audio>();
    audio.setOutput(std::make_unique<VolumeSpy>(&heard));
    SoundPlayer* music = player("sounds/wind.wav");
    music->group = "music";
    music->volume = 0.8f;
    SoundPlayer* other = player("sounds/wind.wav");
    EXPECT_FLOAT_EQ(audio.groupVolume("music"), 1) << "a group not set yet is at full volume";
    music->setLoop(true);
    music->play();
    other->play();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_FLOAT_EQ(heard[0].second, 0.8f);

    heard.clear();
    audio.setGroupVolume("music", 0.5f);
    // Setting the group's volume reaches a sound already playing through change(), with 0.8 * 0.5
    // = 0.4. The other player has no group set, so it gets no call.
    ASSERT_EQ(heard.size(), 1u) << "only the group's player is told";
    EXPECT_FLOAT_EQ(heard[0].second, 0.4f);
    // Three factors multiply here: the player's 0.8, the group's 0.5 and this one sound's 0.5 make
    // 0.2.
    music->playOnce(clip("sounds/beep.wav"), 0.5f);
    EXPECT_FLOAT_EQ(heard.back().second, 0.2f);
    // 7 is cut to 1, so the player is back at its own 0.8.
    audio.setGroupVolume("music", 7);
    EXPECT_FLOAT_EQ(music->heardVolume(), 0.8f) << "a group's volume is kept within 0 and 1";
    // The spy writes to heard, a local of this test, so it is removed before heard goes out of
    // scope.
    audio.setOutput(nullptr);
}

}  // namespace
