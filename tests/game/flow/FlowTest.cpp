/*
 * Drives the game's scene transitions, background music and sound effects in a test harness and
 * checks their order and their timing in game time. Probe components in small registered scenes
 * write to a shared journal when they wake, open and are destroyed, and the tests read it to see
 * how a request made through CellFun went. The journal and the state in CellLib, ConLoading and
 * ConAudio are static, so the fixture clears the journal before its harness exists, and Start
 * clears it again once the first scene has opened.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/prefs/SaveStore.h"
#include "engine/ui/Image.h"
#include "game/GameTypes.h"
#include "game/flow/ConAudio.h"
#include "game/flow/ConLoading.h"
#include "game/state/CellFun.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"
#include "support/GameRun.h"

using namespace game;

namespace {

// In order of events, shared by the probes of all scenes; the last entry tells TimeOfTransition
// when to stop.
std::vector<std::string> journal;

// Stands in for a front scene's controller: the key-holder step and start-up at creation, the
// opening step when a transition has finished.
class FlowProbe : public engine::Component {
public:
    int openings = 0;
    static void Reflect(engine::Reflector<FlowProbe>&) {}
    void Awake() override {
        journal.push_back("awake " + GetObject().GetScene()->Name());
        CellFun::KeyHolderStep(*GetWorld(), engine::Resources::Load(*GetWorld(), "state/save_keys_holder"));
        CellFun::InitTheScene(*GetWorld());
    }
    void OnDestroy() override { journal.push_back("destroy " + GetObject().GetScene()->Name()); }
    void Update() override {
        // The flag is shared by all scenes. The first probe to see it clears it, so one finished
        // transition gives one opening even when two scenes were loaded.
        if (!CellLib::animOnComplete) return;
        CellLib::animOnComplete = false;
        ++openings;
        journal.push_back("opening " + GetObject().GetScene()->Name());
    }
};

class FlowTest : public testing::Test {
protected:
    FlowTest() : game(Options()) {
        for (const char* name : {"Probe A", "Probe B", "Probe C"}) {
            game.GetWorld().RegisterScene(
                name, [](engine::Scene& s) { s.CreateObject("Controller").AddComponent<FlowProbe>(); });
        }
    }
    // Static because it runs while the game member is being initialised. The probe type is
    // registered and the journal emptied before the harness is built.
    static engine::HarnessOptions Options() {
        auto options = testing_support::FreshGameRun();
        engine::TypeRegistry::Instance().Register<FlowProbe>("FlowProbe");
        journal.clear();
        return options;
    }
    // Runs the first scene past its opening and then forgets it. Without the clear,
    // TimeOfTransition would find that old opening entry and return at once.
    void Start() {
        game.Load("Probe A");
        game.Step(3);
        journal.clear();
    }
    // 0 is a clear screen, 1 a fully covered one. The loader scene must be up, since the cover is
    // reached through ConLoading's static handle.
    float CoverAlpha() { return ConLoading::imageTransitions->GetComponent<engine::Image>()->GetColor().a; }
    // Returns the game time from this call to the next opening entry, giving up after 10 s with a
    // failed expectation. Time spent before the call is not included.
    double TimeOfTransition() {
        const double start = game.GetWorld().time.time;
        // Until the controller of the shown scene has taken the flag and run its opening step.
        EXPECT_TRUE(
            game.RunUntil([] { return !journal.empty() && journal.back().rfind("opening", 0) == 0; }, 10));
        return game.GetWorld().time.time - start;
    }
    engine::Harness game;
};

TEST_F(FlowTest, TheFirstSceneOpensWithoutAFadeAndSetsUpTheSaveData) {
    game.Load("Probe A");
    EXPECT_TRUE(game.GetWorld().IsSceneLoading(kLoaderScene) || game.GetWorld().IsSceneLoaded(kLoaderScene));
    game.Step(2);
    EXPECT_TRUE(game.GetWorld().IsSceneLoaded(kLoaderScene));
    // The opening comes within two steps, with no fade time to wait for.
    EXPECT_EQ(journal, (std::vector<std::string>{"awake Probe A", "opening Probe A"}));
    EXPECT_FLOAT_EQ(CoverAlpha(), 0) << "no fade for the first scene";
    EXPECT_NE(game.GetWorld().Find(kKeyHolderName), nullptr);
    EXPECT_EQ(game.GetWorld().Service<engine::SaveStore>()->GetString(save::kVersion), CellLib::version);
    EXPECT_EQ(game.GetWorld().Service<engine::SaveStore>()->GetString(save::kAdsSwitch), "true");
}

TEST_F(FlowTest, AnEmptyRequestStillFadesOutWaitsAndFadesIn) {
    Start();
    CellFun::LoadingScene(game.GetWorld(), "", "", "", "");
    game.Step(1);
    EXPECT_FALSE(CellLib::switchScene) << "the loader took the request";
    game.Advance(0.35);
    EXPECT_FLOAT_EQ(CoverAlpha(), 1) << "covered after the 0.3 s fade";
    EXPECT_TRUE(ConLoading::imageTransitions->transform.GetChild(0)->GetObject().ActiveSelf());
    // Adds back the 0.35 s and the single 1/60 s step taken before the measurement began. Of the
    // 1.6 s, 0.3 s is the fade out, which leaves 1.3 s for the wait and the fade in.
    const double total = TimeOfTransition() + 0.35 + 1 / 60.0;
    EXPECT_NEAR(total, 1.6, 0.12);
    EXPECT_FLOAT_EQ(CoverAlpha(), 0);
    // No scene was named, so nothing woke or was destroyed, yet the scene already showing runs its
    // opening step again.
    EXPECT_EQ(journal, (std::vector<std::string>{"opening Probe A"}));
}

TEST_F(FlowTest, OneUnloadThenOneLoadThenTheNewSceneOpens) {
    Start();
    CellFun::LoadingScene(game.GetWorld(), "Probe B", "", "Probe A", "");
    TimeOfTransition();
    // The old scene is gone before the new one wakes, so the two never overlap.
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy Probe A", "awake Probe B", "opening Probe B"}));
    EXPECT_FALSE(game.GetWorld().IsSceneLoaded("Probe A"));
    for (const auto* field : {&CellLib::loadSceneName_A, &CellLib::loadSceneName_B,
                              &CellLib::unLoadSceneName_A, &CellLib::unLoadSceneName_B}) {
        // The names are blank again once the transition is over, so they cannot carry into the
        // next request.
        EXPECT_EQ(*field, "");
    }
    // Probe A and Probe B both ran the key-holder step when they woke, so a step that did not look
    // for an existing holder would leave two here.
    int holders = 0;
    game.GetWorld().ForEachActive([&](engine::Object& o) { holders += o.name == kKeyHolderName; });
    EXPECT_EQ(holders, 1) << "one key holder for the whole run";
}

TEST_F(FlowTest, TwoLoadsFadeInOneSecondAfterTheyFinish) {
    Start();
    CellFun::LoadingScene(game.GetWorld(), "Probe B", "Probe C", "Probe A", "");
    const double t = TimeOfTransition();
    EXPECT_TRUE(game.GetWorld().IsSceneLoaded("Probe B"));
    EXPECT_TRUE(game.GetWorld().IsSceneLoaded("Probe C"));
    // The same 1.6 s as for an empty request: loading two small scenes takes hardly any game time,
    // and the tolerance is only a little wider.
    EXPECT_NEAR(t, 1.6, 0.15);
}

class AudioFlowTest : public FlowTest {
protected:
    // In SetUp rather than the constructor because ASSERT macros return from the function, which a
    // constructor does not allow.
    void SetUp() override {
        Start();
        source = ConAudio::tmpMusicSource.Get();
        ASSERT_NE(source, nullptr);
        // A second probe on the controller, there to own the music routines so that a test can
        // stop them all through it.
        runner = &game.Get("Controller").AddComponent<FlowProbe>();
    }
    void Play(int n) { runner->StartRoutine(ConAudio::PlayBGM(game.GetWorld(), n), "PlayBGM"); }
    engine::SaveStore& store() { return *game.GetWorld().Service<engine::SaveStore>(); }
    int Instances(const std::string& name) {
        int n = 0;
        game.GetWorld().ForEachActive([&](engine::Object& o) { n += o.name == name; });
        return n;
    }
    engine::AudioSource* source = nullptr;
    engine::Component* runner = nullptr;
};

TEST_F(AudioFlowTest, MusicFadesInStepsOfGameTimeAndObeysTheMusicSwitch) {
    store().SetBool(save::kMusic, false);
    Play(5);
    // Longer than the fade of about 1 s, so a source that was going to start would have done so.
    game.Advance(1.5);
    EXPECT_FALSE(source->IsPlaying()) << "music off: a stopped source stays stopped";
    EXPECT_EQ(source->ClipName(), "");

    store().SetBool(save::kMusic, true);
    Play(13);
    // Checked before any step, so StartRoutine has to run PlayBGM as far as its first wait
    // straight away.
    EXPECT_EQ(source->ClipName(), "BGM13") << "a silent source switches at once";
    EXPECT_FLOAT_EQ(source->Volume(), 0);
    game.Advance(0.55);
    // The volume climbs in steps, so halfway through it may be one step off: 0.4, 0.5 and 0.6 all
    // pass.
    EXPECT_NEAR(source->Volume(), 0.5f, 0.11f);
    game.Advance(0.6);
    EXPECT_FLOAT_EQ(source->Volume(), 1) << "full volume in about 1 s";
    EXPECT_TRUE(source->IsPlaying());

    Play(0);
    game.Advance(0.5);
    EXPECT_EQ(source->ClipName(), "BGM13") << "still fading out";
    game.Advance(0.7);
    // 1.2 s after the request the fade out of BGM13 is over and the clip has changed.
    EXPECT_EQ(source->ClipName(), "BGM00");
    EXPECT_FLOAT_EQ(source->Volume(), 1) << "music 0 comes in at full volume at once";

    game.GetWorld().time.timeScale = 0;
    Play(3);
    game.Advance(1);
    EXPECT_EQ(source->ClipName(), "BGM00") << "fades wait in game time";
    game.GetWorld().time.timeScale = 1;
    // Play(3) is still waiting in its fade. Left alone it would go on now that time runs again and
    // disturb the last check.
    runner->StopAllRoutines();

    store().SetBool(save::kMusic, false);
    Play(-1);
    EXPECT_FALSE(source->IsPlaying()) << "-1 with music off stops at once";
}

// The loader's music changes with a sound device open, where the music streams from its file: the
// same volumes at the same game times as in a silent run, and the mixer's music stream at each.
struct MusicFrame {
    double time;
    std::string clip;
    float volume;
    bool playing;
    // Compares the floating-point values exactly. That works because both runs take the same
    // steps, so even the smallest drift in time or volume shows.
    bool operator==(const MusicFrame&) const = default;
};

constexpr std::size_t kFramesPerChange = 150;  // 2.5 s: a fade out and in

struct FadeRun {
    bool silent = true;
    std::vector<MusicFrame> frames;
    std::vector<int> mixerVolume;  // per frame: the music stream's volume, -1 when it is not playing
};

// Plays the same five music changes with or without a sound device and records every frame, 5 x
// 150 = 750 in all. The harness is local, so one run is torn down before the next begins.
FadeRun RunMusicChanges(bool soundDevice) {
    engine::HarnessOptions options = testing_support::FreshGameRun();
    options.openAudioDevice = soundDevice;
    engine::TypeRegistry::Instance().Register<FlowProbe>("FlowProbe");
    engine::Harness game(options);
    game.GetWorld().RegisterScene(
        "Probe A", [](engine::Scene& s) { s.CreateObject("Controller").AddComponent<FlowProbe>(); });
    game.Load("Probe A");
    game.Step(3);
    FadeRun run;
    // Asked of the audio system rather than taken from the option, so the caller can tell whether
    // a device really opened.
    run.silent = game.GetWorld().GetSystem<engine::AudioSystem>()->IsSilent();
    game.GetWorld().Service<engine::SaveStore>()->SetBool(save::kMusic, true);
    engine::Component& runner = game.Get("Controller").AddComponent<FlowProbe>();
    for (int bgm : {13, 0, 3, 3, 5}) {  // in from silence, at once to 0, faded over, the same again
        runner.StartRoutine(ConAudio::PlayBGM(game.GetWorld(), bgm), "PlayBGM");
        for (std::size_t i = 0; i < kFramesPerChange; ++i) {
            game.Step();
            const engine::AudioSource* source = ConAudio::tmpMusicSource.Get();
            run.frames.push_back(
                {game.GetWorld().time.time, source->ClipName(), source->Volume(), source->IsPlaying()});
            // Mix_VolumeMusic(-1) reads the volume without changing it.
            run.mixerVolume.push_back(Mix_PlayingMusic() ? Mix_VolumeMusic(-1) : -1);
        }
    }
    journal.clear();
    return run;
}

TEST(StreamedMusicFlow, FadesKeepTheirTimingsAndTheMusicStreamFollowsThem) {
    const FadeRun silent = RunMusicChanges(false);
    const FadeRun streamed = RunMusicChanges(true);
    ASSERT_TRUE(silent.silent);
    ASSERT_FALSE(streamed.silent) << "SDL's dummy driver opens a device";
    ASSERT_EQ(streamed.frames.size(), silent.frames.size());
    for (std::size_t i = 0; i < silent.frames.size(); ++i) {
        const MusicFrame& f = streamed.frames[i];
        SCOPED_TRACE("frame " + std::to_string(i) + " at " + std::to_string(f.time) + " s, " + f.clip);
        EXPECT_EQ(f, silent.frames[i]) << "the same music, volume and timing with the device";
        EXPECT_EQ(silent.mixerVolume[i], -1) << "a silent run touches no mixer";
        if (f.playing) {
            // SDL_mixer counts volume in whole numbers up to 128, so a source at 0.5 must give 64.
            EXPECT_EQ(streamed.mixerVolume[i], std::lround(f.volume * MIX_MAX_VOLUME));
        }
    }
    // The journal went through every change: a fade in, a switch at once, fades over.
    const auto at = [&](std::size_t change, std::size_t frame) {
        // For example at(4, 30) is frame 4 * 150 + 30 = 630, about half a second into the change
        // to BGM05, when BGM03 is still fading or BGM05 is not yet at full volume.
        return streamed.frames[change * kFramesPerChange + frame];
    };
    EXPECT_EQ(at(0, 149).clip, "BGM13");
    EXPECT_FLOAT_EQ(at(0, 149).volume, 1);
    EXPECT_EQ(at(1, 149).clip, "BGM00");
    EXPECT_EQ(at(3, 149).clip, "BGM03");
    EXPECT_EQ(at(4, 149).clip, "BGM05");
    EXPECT_FLOAT_EQ(at(4, 149).volume, 1);
    EXPECT_LT(at(4, 30).volume, 1) << "faded out and in again";
}

TEST_F(AudioFlowTest, SoundEffectsFollowTheNameTable) {
    struct Row {
        const char* name;
        int index;
        const char* instance;
    };
    for (const Row& row : {Row{"Tengu碎片", 10, "SOUND Tengu碎片(Clone)"},  // not the spare 9
                           Row{"Tengu失敗", 17, "SOUND Tengu失敗(Clone)"}}) {
        SCOPED_TRACE(row.name);
        ConAudio::PlaySoundEffect(game.GetWorld(), row.name);
        EXPECT_EQ(Instances(row.instance), 1);
        EXPECT_EQ(ConAudio::SoundIndex(row.name), row.index);
    }
    ConAudio::PlaySoundEffect(game.GetWorld(), "Tengu大天狗成功");
    // Played twice without a step between, so the first instance still exists when the second is
    // asked for. The instance's name also differs from the sound's name, so the table has to
    // supply it.
    ConAudio::PlaySoundEffect(game.GetWorld(), "Tengu大天狗成功");
    EXPECT_EQ(Instances("SOUND Tengu 大天狗碰神獸(Clone)"), 1) << "one success sound at a time";
    ConAudio::PlaySoundEffect(game.GetWorld(), "touchbutton");
    ConAudio::PlaySoundEffect(game.GetWorld(), "");
    // Neither the lower-case spelling nor the empty name matches an entry, and both are passed
    // over without an instance.
    EXPECT_EQ(Instances("SOUND TouchButton(Clone)"), 0) << "names are exact";
    store().SetBool(save::kSoundEffect, false);
    ConAudio::PlaySoundEffect(game.GetWorld(), "TouchButton");
    EXPECT_EQ(Instances("SOUND TouchButton(Clone)"), 0);
    store().SetBool(save::kSoundEffect, true);
    ConAudio::PlaySoundEffect(game.GetWorld(), "TouchButton");
    // The same call as with the switch off, so the setting is read at each play.
    EXPECT_EQ(Instances("SOUND TouchButton(Clone)"), 1);
    game.Advance(1.0);
    EXPECT_EQ(Instances("SOUND TouchButton(Clone)"), 0) << "the instance removes itself after its time";
}

}  // namespace
