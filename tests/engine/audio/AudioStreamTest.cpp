// Long Ogg clips stream through the mixer's music stream instead of being decoded whole: the same
// game-clock behaviour as a decoded clip, and the stream follows play, volume, pause and stop.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "tests/engine/audio/AudioTestSupport.h"

using namespace engine;
using namespace audiotest;

namespace {

// The members are declared in the order they are needed: the world reads its clips from the
// folder, and the log must already listen when the world picks its device. Destruction runs the
// other way, so the world is gone before the sink is reset and the folder deleted.
class AudioStreamClock : public testing::TestWithParam<Device> {
protected:
    SoundFolder sounds;
    CapturedLog log;
    AudioWorld game{GetParam(), sounds.dir};
};

TEST_P(AudioStreamClock, StreamedClipKeepsTheGameClockOfADecodedOne) {
    AudioSource& theme = game.Speaker("theme");  // 0.8 s, streamed where a device is open
    ASSERT_NE(theme.Clip(), nullptr);
    EXPECT_NEAR(theme.Clip()->Duration(), 0.8, 1e-6) << "the length comes from the headers";
    // The clip's 0.8 s exceeds the 0.5 s test threshold, so a stream exists wherever a device
    // opened. A silent world holds neither stream nor chunk and knows just the length.
    EXPECT_EQ(theme.Clip()->Stream() != nullptr, !game.audio.IsSilent());
    EXPECT_EQ(theme.Clip()->Chunk(), nullptr);

    theme.Play();
    game.Advance(0.3);
    EXPECT_TRUE(theme.IsPlaying());
    EXPECT_NEAR(theme.Time(), 0.3, 1e-3);
    theme.Pause();
    // The paused second must not count towards the clip's 0.8 s, or the source would be over when
    // it resumes.
    game.Advance(1);
    EXPECT_FALSE(theme.IsPlaying());
    theme.UnPause();
    // 0.3 s before the pause plus 0.45 s makes 0.75 s, just short of the end; the next 0.1 s
    // passes it at 0.85 s.
    game.Advance(0.45);
    EXPECT_TRUE(theme.IsPlaying());
    game.Advance(0.1);
    EXPECT_FALSE(theme.IsPlaying()) << "over after 0.8 s of play";

    AudioSource& loop = game.Speaker("theme", /*loop=*/true);
    loop.Play();
    game.Advance(2.0);
    EXPECT_TRUE(loop.IsPlaying());
    // Two full loops use 1.6 s of the 2.0 s, which leaves the position at 0.4 s.
    EXPECT_NEAR(loop.Time(), 0.4, 1e-3);
    loop.Stop();
    EXPECT_FALSE(loop.IsPlaying());
    EXPECT_EQ(log.Count("takes the music stream"), 0) << "the first had ended on the clock";
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioStreamClock,
                         testing::Values(Device::None, Device::MissingDriver, Device::Dummy),
                         [](const auto& info) { return std::string(DeviceName(info.param)); });

TEST(AudioStream, OpensTheDeviceAtTheClipsRateSoNothingIsResampled) {
    SoundFolder sounds;
    AudioWorld game(Device::Dummy, sounds.dir);
    ASSERT_FALSE(game.audio.IsSilent());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns how many times the device has been opened, so 1 also rules out a
    // second opening.
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
    EXPECT_EQ(frequency, AudioSettings{}.frequency);
    EXPECT_EQ(frequency, 44100) << "the rate the synthesiser writes";
    EXPECT_EQ(channels, 2);
}

TEST(AudioStream, TheMusicStreamFollowsItsSource) {
    SoundFolder sounds;
    CapturedLog log;
    AudioWorld game(Device::Dummy, sounds.dir);
    ASSERT_FALSE(game.audio.IsSilent());
    AudioSource& theme = game.Speaker("theme", /*loop=*/true);
    AudioSource& ping = game.Speaker("ping");  // a short Ogg clip: decoded, on a channel

    theme.Play();
    ping.Play();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_Playing(-1), 1) << "only the ping is on a channel";
    ASSERT_NE(ping.Clip()->Chunk(), nullptr);

    // The rows run in order, each from the state the one before left. Half volume is 64 of the
    // mixer's 128, and a master of 32 scales that to 64 * 32 / 128 = 16. Paused music still counts
    // as playing in SDL_mixer, hence 1 and 1. A volume of -1 skips the volume check.
    const struct {
        const char* step;
        std::function<void()> act;
        int playing, paused, volume;  // the music stream's afterwards
    } steps[] = {
        {"half volume", [&] { theme.SetVolume(0.5f); }, 1, 0, 64},
        {"paused", [&] { theme.Pause(); }, 1, 1, 64},
        {"resumed", [&] { theme.UnPause(); }, 1, 0, 64},
        {"master volume at a quarter (a fade of the whole game)", [&] { Mix_MasterVolume(32); }, 1, 0, 16},
        {"master back to full", [&] { Mix_MasterVolume(MIX_MAX_VOLUME); }, 1, 0, 64},
        {"played again", [&] { theme.Play(); }, 1, 0, 64},
        {"stopped", [&] { theme.Stop(); }, 0, 0, -1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        // The master volume is set on the mixer behind the source's back, so a frame has to pass
        // before the music volume can reflect it.
        game.Advance(1.0 / 60);
        EXPECT_EQ(Mix_PlayingMusic(), s.playing);
        EXPECT_EQ(Mix_PausedMusic(), s.paused);
        if (s.volume >= 0) {
            EXPECT_EQ(Mix_VolumeMusic(-1), s.volume);
        }
    }

    // A second streamed source takes the stream; the first goes on silent on the clock.
    AudioSource& other = game.Speaker("theme", /*loop=*/true);
    // The table left this source stopped; it must hold the stream again for the other one to take
    // it.
    theme.Play();
    other.Play();
    EXPECT_EQ(log.Count("takes the music stream"), 1) << testing::PrintToString(log.lines);
    EXPECT_TRUE(theme.IsPlaying());
    theme.Stop();
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "stopping the source that lost the stream leaves it alone";
    // Destruction waits for the end of a frame, so the stream is checked after one more.
    game.world.Destroy(other.GetObject());
    game.Advance(1.0 / 60);
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "destroying the holder silences the stream";
}

TEST(AudioStream, DiskDriverReceivesTheStreamedTone) {
    SoundFolder sounds;
    const fs::path mixed = sounds.dir / "mixed.raw";
    // The variable has to be set before the world opens the device.
    ScopedEnv file("SDL_DISKAUDIOFILE", mixed.string());
    AudioWorld game(Device::Disk, sounds.dir);
    ASSERT_FALSE(game.audio.IsSilent());
    AudioSource& theme = game.Speaker("theme");
    theme.Play();
    ASSERT_NE(theme.Clip()->Stream(), nullptr);
    // A sine at half scale peaks near 16383, so the bounds reject both silence and a mix at full
    // scale.
    const int loudest = LoudestMixed(mixed, 8000);
    EXPECT_GT(loudest, 8000) << "the tone peaks at half of full scale";
    EXPECT_LT(loudest, 20000);
}

}  // namespace
