// The mixer a sound device pulls samples from: voices read at their pitch and the
// clip's rate, summed at their volume, clamped, looped or dropped at their end.
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundMixer.h"
#include "tests/engine/OggFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::SoundMixer;
using engine::SoundVoice;

// Samples are interleaved when there is more than one channel. The default rate of 100 equals that
// of the 100 Hz mixers in these tests, so at pitch 1 one clip frame gives one output frame and
// expected values can be read straight off the clip.
std::shared_ptr<const engine::SoundClip> Clip(std::vector<int16_t> samples, int rate = 100, int channels = 1) {
    auto c = std::make_shared<engine::SoundClip>();
    c->sampleRate = rate;
    c->channels = channels;
    c->samples = std::move(samples);
    return c;
}

std::vector<int16_t> Mix(SoundMixer& m, size_t frames, int channels) {
    // The buffer starts at 12345, not 0, so a frame that mix() left unwritten, or added to without
    // clearing first, would fail the comparisons, including those that expect silence.
    std::vector<int16_t> out(frames * static_cast<size_t>(channels), 12345);
    m.mix(out.data(), frames);
    return out;
}

TEST(SoundMixer, ReadsAVoiceAtItsPitchRateAndVolume) {
    struct Case {
        const char* what;
        int clipRate;
        float pitch, volume;
        std::vector<int16_t> expected;  // device at 100 Hz, mono
    };
    // The step through the clip is clip rate / device rate * pitch. At 50 Hz it is 0.5, so frame 1
    // reads position 0.5, halfway between 0 and 1000, giving 500. At pitch 2 the positions are 0,
    // 2, 4, and 4 is already past the last sample, so silence follows 2000.
    const std::vector<Case> cases = {
        {"as recorded", 100, 1, 1, {0, 1000, 2000, 3000, 0, 0}},
        {"half volume", 100, 1, 0.5f, {0, 500, 1000, 1500, 0, 0}},
        {"an octave up skips every other sample", 100, 2, 1, {0, 2000, 0, 0, 0, 0}},
        {"half the device's rate is interpolated", 50, 1, 1, {0, 500, 1000, 1500, 2000, 2500}},
        {"pitch below 1 is interpolated too", 100, 0.5f, 1, {0, 500, 1000, 1500, 2000, 2500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundMixer m(100, 1);
        m.start({1, Clip({0, 1000, 2000, 3000}, c.clipRate), c.volume, c.pitch, false});
        EXPECT_EQ(Mix(m, 6, 1), c.expected);
    }
}

TEST(SoundMixer, DropsAVoiceAtItsEndAndLoopsALoopingOne) {
    SoundMixer m(100, 1);
    m.start({1, Clip({100, 200, 300}), 1, 1, false});
    m.start({2, Clip({10, 20}), 1, 1, true});
    // Frame by frame: 100+10, 200+20, 300+10, then the looping voice alone with 20 and 10. The
    // first voice leaves during this mix without a stop().
    EXPECT_EQ(Mix(m, 5, 1), (std::vector<int16_t>{110, 220, 310, 20, 10}));
    EXPECT_EQ(m.voiceCount(), 1u);
    // The loop position carries over between calls: the last mix ended on 10, so this one opens
    // with 20.
    EXPECT_EQ(Mix(m, 3, 1), (std::vector<int16_t>{20, 10, 20}));
    m.stop(2);
    EXPECT_EQ(m.voiceCount(), 0u);
    EXPECT_EQ(Mix(m, 2, 1), (std::vector<int16_t>{0, 0}));
}

TEST(SoundMixer, ChangeReachesAPlayingVoiceWithoutRestartingIt) {
    SoundMixer m(100, 1);
    m.start({7, Clip({1000, 1000, 1000, 1000}), 1, 1, false});
    EXPECT_EQ(Mix(m, 2, 1), (std::vector<int16_t>{1000, 1000}));
    // The clip is null here because a change carries volume and pitch to a voice that already has
    // its clip. Two samples were left, so two frames of 1000 * 0.25 = 250 and then silence show
    // that the position was kept.
    m.change({7, nullptr, 0.25f, 1, false});
    EXPECT_EQ(Mix(m, 3, 1), (std::vector<int16_t>{250, 250, 0}));
    m.change({99, nullptr, 1, 1, false});  // an unknown voice changes nothing
}

TEST(SoundMixer, MapsChannelsAndClampsTheSum) {
    SoundMixer stereo(100, 2);
    stereo.start({1, Clip({1000, -1000}), 1, 1, false});
    EXPECT_EQ(Mix(stereo, 2, 2), (std::vector<int16_t>{1000, 1000, -1000, -1000})) << "mono on both sides";

    SoundMixer panned(100, 2);
    panned.start({1, Clip({1000}), 1, 1, false, 0.75f});
    panned.start({2, Clip({1000}), 1, 1, false, -1});
    // Pan 0.75 leaves the right at full volume and scales the left by 1 - 0.75, so voice 1 gives
    // 250 and 1000. Voice 2 adds 1000 on the left and nothing on the right.
    EXPECT_EQ(Mix(panned, 1, 2), (std::vector<int16_t>{1250, 1000}))
        << "a voice panned right fades out on the left; one hard left is silent on the right";
    SoundMixer panIgnored(100, 1);
    panIgnored.start({1, Clip({1000}), 1, 1, false, 1});
    EXPECT_EQ(Mix(panIgnored, 1, 1), (std::vector<int16_t>{1000})) << "a mono device does not pan";

    SoundMixer mono(100, 1);
    mono.start({1, Clip({1000, 3000}, 100, 2), 1, 1, false});
    EXPECT_EQ(Mix(mono, 1, 1), (std::vector<int16_t>{2000})) << "stereo heard as the mean";

    SoundMixer loud(100, 1);
    loud.start({1, Clip({30000, -30000}), 1, 1, false});
    loud.start({2, Clip({30000, -30000}), 1, 1, false});
    // The sums are 60000 and -60000, outside int16_t; they must stop at its limits instead of
    // wrapping to the opposite sign.
    EXPECT_EQ(Mix(loud, 2, 1), (std::vector<int16_t>{32767, -32768}));
}

TEST(SoundMixer, IgnoresAnEmptyClip) {
    SoundMixer m(100, 1);
    m.start({1, Clip({}), 1, 1, false});
    m.start({2, nullptr, 1, 1, false});
    // Counted before any mix, so start() itself must turn both voices away.
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(SoundMixer, PlaysAStreamedClipAsItsSamplesAndLoopsIt) {
    // The tone claiming 40 s is streamed; mixed in device buffers of odd sizes it
    // gives the samples of the tone decoded whole, and after its end its start again.
    std::string error;
    const auto whole = engine::DecodeSoundClip(oggfixture::MonoOgg(), "tone.ogg", error);
    const auto streamed = engine::DecodeSoundClip(oggfixture::OggClaiming(oggfixture::MonoOgg(), 8000 * 40), "m.ogg", error);
    ASSERT_TRUE(whole && streamed && streamed->streamed()) << error;
    SoundMixer m(8000, 1);
    m.start({1, streamed, 1, 1, true});
    std::vector<int16_t> heard;
    // The loop runs one second past the claimed 40 s, so that the comparison at the loop point
    // below has enough samples to read. As 777 does not divide the 320000 claimed frames, the
    // restart falls inside a buffer.
    for (size_t total = 0; total < 8000 * 40 + 8000; total += 777) {
        const auto part = Mix(m, 777, 1);
        heard.insert(heard.end(), part.begin(), part.end());
    }
    EXPECT_TRUE(std::equal(whole->samples.begin(), whole->samples.end(), heard.begin()));
    // The restart is expected at the claimed length, frame 320000, not where the tone's own
    // samples end.
    EXPECT_TRUE(std::equal(whole->samples.begin(), whole->samples.begin() + 5000, heard.begin() + 8000 * 40));
    EXPECT_EQ(m.voiceCount(), 1u);
}

}  // namespace
