#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/synth/Catalog.h"
#include "tools/synth/Composer.h"
#include "tools/synth/Effects.h"
#include "tools/synth/Mood.h"
#include "tools/synth/Music.h"
#include "tools/synth/Wav.h"

namespace fs = std::filesystem;
using namespace synth;

namespace {

// A tenth of each piece: a few bars, still a whole loop.
constexpr float kShortScale = 0.1f;

std::uint64_t Hash(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 0xCBF29CE484222325ull;  // 64-bit multiplicative byte hash
    for (std::uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
    return h;
}

float Rms(const std::vector<float>& x, std::size_t begin, std::size_t end) {
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) sum += static_cast<double>(x[i]) * x[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}

float Peak(const Audio& audio) {
    float peak = 0.0f;
    for (std::size_t n = 0; n < audio.Frames(); ++n)
        peak = std::max({peak, std::abs(audio.left[n]), std::abs(audio.right[n])});
    return peak;
}

class TempFolder {
public:
    TempFolder() {
        static int serial = 0;
        path = fs::temp_directory_path() /
               ("yamakaze-synth-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    fs::path path;
};

nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

TEST(Synth, SameSeedRendersTheSameBitsAndAnotherSeedOtherMusic) {
    for (std::size_t piece : {0u, 2u, 5u, 13u}) {
        SCOPED_TRACE(Moods()[piece].clip);
        const MusicOptions options{kMusicSampleRate, kShortScale, 1234};
        const std::uint64_t first = Hash(EncodeWav(MakeMusic(piece, options)));
        EXPECT_EQ(first, Hash(EncodeWav(MakeMusic(piece, options))));
        EXPECT_NE(first, Hash(EncodeWav(MakeMusic(piece, {kMusicSampleRate, kShortScale, 1235}))));
    }
    for (std::size_t effect = 0; effect < kEffectCount; ++effect)
        EXPECT_EQ(Hash(EncodeWav(MakeEffect(effect))), Hash(EncodeWav(MakeEffect(effect))))
            << "effect " << effect;
}

TEST(SynthMusic, EveryPieceLoopsForOneToTwoMinutes) {
    for (const Mood& mood : Moods()) {
        const Score score = Compose(mood, mood.seed);
        EXPECT_GE(score.loopSeconds, 60.0) << mood.clip;
        EXPECT_LE(score.loopSeconds, 120.0) << mood.clip;
    }
}

// A loop that restarts instead of running on is silent at its start while its end still rings,
// so the seam is judged by its sample jump and by the loudness just before and after it.
TEST(SynthMusic, EveryClipRunsOnAcrossItsSeamWithoutAClick) {
    for (std::size_t piece = 0; piece < Moods().size(); ++piece) {
        SCOPED_TRACE(Moods()[piece].clip);
        const Audio audio = MakeMusic(piece, {kMusicSampleRate, kShortScale, std::nullopt});
        const std::size_t n = audio.Frames();
        const std::size_t window = static_cast<std::size_t>(audio.sampleRate) / 50;  // 20 ms
        ASSERT_GT(n, 4 * window);
        EXPECT_LE(Peak(audio), 1.0f);
        for (const std::vector<float>* channel : {&audio.left, &audio.right}) {
            const std::vector<float>& x = *channel;
            EXPECT_LT(std::abs(x[0] - x[n - 1]), 0.1f);
            const float ratio = Rms(x, 0, window) / std::max(Rms(x, n - window, n), 1e-6f);
            EXPECT_GT(ratio, 1.0f / 3.0f);
            EXPECT_LT(ratio, 3.0f);
        }
    }
}

TEST(SynthEffects, EveryEffectIsShortAudibleUnclippedAndEndsOnSilence) {
    for (std::size_t effect = 0; effect < kEffectCount; ++effect) {
        SCOPED_TRACE(EffectEntries()[effect].file);
        const Audio audio = MakeEffect(effect);
        EXPECT_LT(audio.Seconds(), 3.0);
        const float peak = Peak(audio);
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(Rms(audio.left, 0, audio.Frames()), 0.01f);
        EXPECT_EQ(audio.left.back(), 0.0f);
        EXPECT_EQ(audio.right.back(), 0.0f);
    }
    EXPECT_THROW(MakeEffect(kEffectCount), std::out_of_range);
}

// The folder the game's loader reads: every file a valid 16-bit stereo WAV that SDL opens, and
// the two indexes naming each clip and sound by what the game asks for.
TEST(SynthFiles, FolderHoldsValidWavsAndIndexesUnderTheGamesNames) {
    TempFolder folder;
    const GenerateSummary summary = Generate({folder.path / "audio", "", 0.02f});
    EXPECT_EQ(summary.files, 14 + 17 + 2);
    const fs::path dir = folder.path / "audio";

    const auto checkWav = [&](const std::string& file, double seconds) {
        SCOPED_TRACE(file);
        SDL_AudioSpec wav{};
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        ASSERT_NE(SDL_LoadWAV((dir / file).string().c_str(), &wav, &buffer, &length), nullptr)
            << SDL_GetError();
        EXPECT_EQ(wav.format, AUDIO_S16LSB);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_NEAR(length / 4.0 / wav.freq, seconds, 1e-3);
        Sint16 peak = 0;
        const auto* samples = reinterpret_cast<const Sint16*>(buffer);
        for (Uint32 i = 0; i < length / 2; ++i)
            peak = std::max<Sint16>(peak, static_cast<Sint16>(std::abs(samples[i])));
        EXPECT_GT(peak, 0);
        SDL_FreeWAV(buffer);
    };

    const nlohmann::json music = ReadJson(dir / "music.json");
    EXPECT_EQ(music["sampleRate"], kMusicSampleRate);
    ASSERT_EQ(music["music"].size(), 14u);
    for (int i = 0; i < 14; ++i) {
        char clip[8];
        std::snprintf(clip, sizeof clip, "BGM%02d", i);
        ASSERT_TRUE(music["music"].contains(clip)) << clip;
        checkWav(music["music"][clip]["file"], music["music"][clip]["seconds"]);
    }

    const nlohmann::json sounds = ReadJson(dir / "sounds.json");
    ASSERT_EQ(sounds["sounds"].size(), kEffectCount);
    for (std::size_t i = 0; i < kEffectCount; ++i) {
        const nlohmann::json& entry = sounds["sounds"][i];
        EXPECT_EQ(entry["index"], i);
        checkWav(entry["file"], entry["seconds"]);
    }
    EXPECT_EQ(sounds["sounds"][0]["name"], "TouchButton");
    EXPECT_TRUE(sounds["sounds"][9]["name"].is_null());
    EXPECT_EQ(sounds["sounds"][10]["name"], "Tengu碎片");
    EXPECT_EQ(sounds["sounds"][11]["name"], "Tengu大天狗成功");
    EXPECT_EQ(sounds["sounds"][11]["template"], "SOUND Tengu 大天狗碰神獸");
    EXPECT_EQ(sounds["sounds"][12]["template"], "SOUND Tengu 鴉天狗碰神獸");
    EXPECT_EQ(sounds["sounds"][16]["name"], "StoryButton");
}

TEST(SynthFiles, OnlyMakesTheNamedItemAndNoIndexes) {
    TempFolder folder;
    EXPECT_EQ(Generate({folder.path, "Tengu風"}).files, 1);
    EXPECT_EQ(Generate({folder.path, "BGM07", 0.02f}).files, 1);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.path))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"BGM07.wav", "sfx03_tengu_wind.wav"}));
}

TEST(SynthFiles, BadRequestsFailWithAMessageNamingWhatIsWrong) {
    TempFolder folder;
    fs::create_directories(folder.path);
    const fs::path blocker = folder.path / "a-file";
    std::ofstream(blocker) << "not a folder";

    struct Case {
        GenerateOptions options;
        std::string expected;
    };
    const std::vector<Case> cases{
        {{blocker / "audio", "TouchButton"}, blocker.string()},
        {{blocker, "TouchButton"}, blocker.string()},
        {{folder.path, "BGM99"}, "BGM99"},
        {{folder.path, "", 0.0f}, "--seconds-scale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        try {
            Generate(c.options);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
