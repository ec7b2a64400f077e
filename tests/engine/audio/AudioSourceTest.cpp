/*
 * Checks when a sound source counts as playing, by moving game time forward by hand and comparing
 * its state and position. The clock tests run once for each kind of device, so their results must
 * not depend on real sound output. The remaining tests use the dummy device where they need one
 * and ask SDL_mixer how many channels are in use, which shows whether a sound really started or
 * stopped.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/engine/audio/AudioTestSupport.h"

using namespace engine;
using namespace audiotest;

namespace {

// Everything a caller can see of a source must be the same with and without a sound device.
class AudioSourceClock : public testing::TestWithParam<Device> {
protected:
    // The order of these members matters. The game is built from the sound folder's path, and
    // since members are destroyed in reverse, it is gone before the folder and the log are.
    SoundFolder sounds;
    CapturedLog log;
    AudioWorld game{GetParam(), sounds.dir};
};

// Only scaled time counts towards the clip's 0.5 s. The 5 s at scale zero add nothing, so the
// source stands at 0.45 after the next step and still plays. Another 0.1 takes it past the end,
// where the position goes back to 0.
TEST_P(AudioSourceClock, PlaysForItsClipLengthInGameTimeAndHoldsWhileTimeStands) {
    AudioSource& source = game.Speaker("tone");  // 0.5 s
    source.Play();
    game.Advance(0.2);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.2, 1e-3);

    game.world.time.timeScale = 0;  // a paused game keeps its sound "playing"
    game.Advance(5);
    EXPECT_TRUE(source.IsPlaying());

    game.world.time.timeScale = 1;
    game.Advance(0.25);
    EXPECT_TRUE(source.IsPlaying());
    game.Advance(0.1);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0);

    source.Play();  // plays again from the start
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0, 1e-6);
}

TEST_P(AudioSourceClock, LoopingSourcePlaysUntilStopped) {
    AudioSource& source = game.Speaker("blip", /*loop=*/true);  // 0.1 s
    source.Play();
    game.Advance(2.05);
    EXPECT_TRUE(source.IsPlaying());
    // 2.05 s is twenty full rounds of the 0.1 s clip plus 0.05, so the position is that within the
    // current round.
    EXPECT_NEAR(source.Time(), 0.05, 1e-3);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    game.Advance(0.1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioSourceClock, PausedSourceResumesWithTheRestOfItsClip) {
    AudioSource& source = game.Speaker("tone");
    source.Play();
    game.Advance(0.3);
    source.Pause();
    // Unlike a game with its time stopped, a source paused by itself does not count as playing.
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    game.Advance(1);
    source.UnPause();
    game.Advance(0.15);
    EXPECT_TRUE(source.IsPlaying());
    // 0.3 s before the pause and 0.15 after it; the second in between is not counted. The last 0.1
    // then passes the clip's 0.5 s.
    EXPECT_NEAR(source.Time(), 0.45, 1e-3);
    game.Advance(0.1);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioSourceClock, MissingOrBrokenClipIsReportedOnceAndStaysSilent) {
    const struct {
        const char* clip;
        const char* reported;  // what the one log line must name
    } cases[] = {{"nothing-here", "\"nothing-here\" not found"}, {"broken", "broken.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        AudioSource& source = game.Speaker(c.clip);
        source.Play();
        source.Play();
        game.Advance(0.1);
        EXPECT_FALSE(source.IsPlaying());
        EXPECT_EQ(source.Clip(), nullptr);
        // Play was called twice, yet one line is expected. The log is not cleared between cases,
        // so each looks for a text of its own.
        EXPECT_EQ(log.Count(c.reported), 1) << testing::PrintToString(log.lines);
    }
    // A good clip still plays next to them.
    AudioSource& good = game.Speaker("tone");
    good.Play();
    EXPECT_TRUE(good.IsPlaying());
}

// The browser build fetches its music after the start: a source asked to play a piece still on
// its way plays it once it is there, unless it was stopped or given another clip meanwhile.
TEST_P(AudioSourceClock, ALateClipPlaysWhenItArrivesUnlessStoppedMeanwhile) {
    // The library is told the file name with its ending, while sources and ClipArrived use the
    // bare name.
    game.audio.Library().ExpectLate("late.ogg");
    AudioSource& waits = game.Speaker("late", /*loop=*/true);
    AudioSource& stopped = game.Speaker("late", /*loop=*/true);
    AudioSource& changed = game.Speaker("late", /*loop=*/true);
    for (AudioSource* s : {&waits, &stopped, &changed}) s->Play();
    stopped.Stop();
    // Changing the clip ends the wait, but does not start the new clip: this source is still
    // silent after the arrival.
    changed.SetClip("blip");
    game.Advance(0.2);
    EXPECT_FALSE(waits.IsPlaying());
    EXPECT_TRUE(waits.IsWaitingForClip());
    EXPECT_EQ(log.Count("not found"), 0)
        << "a late clip is not missing: " << testing::PrintToString(log.lines);

    // The file has to be there before its arrival is announced. The waiting source then starts
    // without a second call to Play.
    WriteOggTone(sounds.dir / "late.ogg", 0.5);
    game.audio.ClipArrived("late");
    EXPECT_TRUE(waits.IsPlaying());
    EXPECT_FALSE(waits.IsWaitingForClip());
    EXPECT_FALSE(stopped.IsPlaying());
    EXPECT_FALSE(changed.IsPlaying());
    // Twice the length of the clip, so a source that had lost its loop setting would be silent by
    // now.
    game.Advance(1);
    EXPECT_TRUE(waits.IsPlaying()) << "it loops as asked";

    // A name never announced is missing as before.
    AudioSource& missing = game.Speaker("never");
    missing.Play();
    EXPECT_FALSE(missing.IsWaitingForClip());
    EXPECT_EQ(log.Count("\"never\" not found"), 1);
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioSourceClock,
                         testing::Values(Device::None, Device::MissingDriver, Device::Dummy),
                         [](const auto& info) { return std::string(DeviceName(info.param)); });

TEST(AudioSource, VolumeIsClampedToZeroOne) {
    const struct { float set, reads; } cases[] = {{-1, 0}, {0, 0}, {0.5f, 0.5f}, {1, 1}, {2, 1}};
    AudioSource source;
    for (const auto& c : cases) {
        source.SetVolume(c.set);
        EXPECT_EQ(source.Volume(), c.reads) << "set " << c.set;
    }
}

TEST(AudioSource, LoweringFullVolumeByTenthsReadsExactlyZeroWithinElevenSteps) {
    // A fade-out steps the volume down until it reads exactly 0; it must get there.
    AudioSource source;
    int steps = 0;
    // 0.1f is not exactly a tenth, so ten steps may leave a tiny rest. An eleventh step would then
    // go below zero and be clamped to exactly 0. The limit of 20 keeps a failure from looping
    // forever.
    while (source.Volume() != 0 && steps < 20) {
        source.SetVolume(source.Volume() - 0.1f);
        ++steps;
    }
    EXPECT_GE(steps, 10);
    EXPECT_LE(steps, 11);
}

TEST(AudioSource, TemplateSoundPlaysOnAwakeInItsCloneOnly) {
    SoundFolder sounds;
    AudioWorld game(Device::Dummy, sounds.dir);
    Object templ("SOUND Touch");  // a template: in no scene, so no hooks run
    auto& original = templ.AddComponent<AudioSource>();
    original.SetClip("blip");
    original.SetVolume(0.25f);
    EXPECT_FALSE(original.IsPlaying());

    Object& clone = game.world.Instantiate(templ);
    EXPECT_EQ(clone.name, "SOUND Touch(Clone)");
    auto* copy = clone.GetComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ClipName(), "blip");
    EXPECT_EQ(copy->Volume(), 0.25f);
    EXPECT_TRUE(copy->IsPlaying());
    // Passing -1 counts the busy channels of the whole mixer. One means that the clone is heard
    // and the template is not.
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_FALSE(original.IsPlaying());

    // Changes what later clones copy; the clone already playing is not affected.
    templ.GetComponent<AudioSource>()->playOnAwake = false;
    Object& quiet = game.world.Instantiate(templ);
    EXPECT_FALSE(quiet.GetComponent<AudioSource>()->IsPlaying());

    game.Advance(0.15);
    EXPECT_FALSE(copy->IsPlaying());
}

TEST(AudioSource, DeactivatingOrDestroyingStopsTheSound) {
    SoundFolder sounds;
    AudioWorld game(Device::Dummy, sounds.dir);
    const struct {
        const char* how;
        std::function<void(AudioWorld&, AudioSource&)> end;
    } cases[] = {
        {"object deactivated", [](AudioWorld&, AudioSource& s) { s.GetObject().SetActive(false); }},
        {"source disabled", [](AudioWorld&, AudioSource& s) { s.SetEnabled(false); }},
        {"object destroyed", [](AudioWorld& g, AudioSource& s) { g.world.Destroy(s.GetObject()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        AudioSource& source = game.Speaker("tone", /*loop=*/true);
        // Destroying the object leaves `source` dangling, so after that step the state is read
        // only through this handle, which then turns false.
        const Handle<AudioSource> handle = source.Ref<AudioSource>();
        source.Play();
        game.Advance(0.1);
        // Exactly one channel also shows that the previous case left nothing playing. The clip
        // loops, so it cannot fall silent by simply running out.
        ASSERT_EQ(Mix_Playing(-1), 1);
        c.end(game, source);
        game.Advance(1.0 / 60);
        EXPECT_EQ(Mix_Playing(-1), 0);
        if (handle) {
            EXPECT_FALSE(handle->IsPlaying());
        }
    }
}

}  // namespace
