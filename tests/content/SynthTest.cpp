#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/synth/Catalog.h"
#include "tools/synth/Composer.h"
#include "tools/synth/Effects.h"
#include "tools/synth/Level.h"
#include "tools/synth/Measure.h"
#include "tools/synth/Mood.h"
#include "tools/synth/Music.h"
#include "tools/synth/Ogg.h"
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

// The largest change, over every piece and both channels, that Vorbis at `quality` makes to the
// step from a loop's last sample to its first (the seam as the player hears it, looping).
float WorstSeamChange(const std::vector<Audio>& pieces, float quality, const fs::path& scratch) {
    float worst = 0.0f;
    for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
        const Audio& made = pieces[piece];
        const std::vector<std::uint8_t> bytes = EncodeOgg(made, quality);
        std::ofstream(scratch, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const Audio heard = DecodeOgg(scratch);
        EXPECT_EQ(heard.Frames(), made.Frames()) << Moods()[piece].clip;
        if (heard.Frames() != made.Frames()) continue;
        const std::size_t last = made.Frames() - 1;
        const auto step = [&](const std::vector<float>& x) { return x[0] - x[last]; };
        worst = std::max({worst, std::abs(step(heard.left) - step(made.left)),
                          std::abs(step(heard.right) - step(made.right))});
    }
    return worst;
}

// The music ships at kOggQuality: its seams step as little as at the old 0.4 (about 0.02 of full
// scale), while the qualities under it step further: it is the lowest the seams allow.
TEST(SynthMusic, TheShippedVorbisQualityKeepsEverySeamSmooth) {
    TempFolder folder;
    fs::create_directories(folder.path);
    std::vector<Audio> pieces;
    for (std::size_t piece = 0; piece < Moods().size(); ++piece)
        pieces.push_back(MakeMusic(piece, {kMusicSampleRate, kShortScale, std::nullopt}));
    constexpr float kMostSeamChange = 0.04f;
    EXPECT_LT(WorstSeamChange(pieces, kOggQuality, folder.path / "seam.ogg"), kMostSeamChange);
    for (float lower : {-0.1f, -0.05f})
        EXPECT_GT(WorstSeamChange(pieces, lower, folder.path / "seam.ogg"), kMostSeamChange) << lower;
}

// How a piece sounds, as far as a lossy encoding can change it: its loudness, the level of every
// third-octave band within 20 dB of its loudest, and its width (side to mid energy, in dB).
struct Heard {
    double loudness = 0, width = 0;
    Timbre bands{};
};

Heard Hear(const Audio& audio) {
    Heard out;
    out.loudness = Loudness(audio);
    out.bands = TimbreOf(audio);
    double side = 0, mid = 0;
    for (std::size_t n = 0; n < audio.Frames(); ++n) {
        const double s = audio.left[n] - audio.right[n], m = audio.left[n] + audio.right[n];
        side += s * s;
        mid += m * m;
    }
    out.width = 10.0 * std::log10(std::max(side, 1e-12) / std::max(mid, 1e-12));
    return out;
}

// Root mean square band difference over the bands of `made` no more than 20 dB under its loudest:
// the bands heard (the quiet ones are lost in the louder, and there the coding noise rules).
double AudibleBandChange(const Heard& made, const Heard& heard) {
    const double loudest = *std::max_element(made.bands.begin(), made.bands.end());
    double sum = 0;
    int count = 0;
    for (std::size_t b = 0; b < kTimbreBands; ++b) {
        if (made.bands[b] < loudest - 20.0) continue;
        sum += (heard.bands[b] - made.bands[b]) * (heard.bands[b] - made.bands[b]);
        ++count;
    }
    return std::sqrt(sum / std::max(count, 1));
}

// Besides the seams, the shipped quality keeps every piece's level, its spectrum where it is heard
// and its stereo width close to the piece as made (Vorbis narrows the image as its rate drops: the
// encoder's lowest quality narrows some piece past the bound, so the measure can tell).
TEST(SynthMusic, TheShippedVorbisQualityKeepsEachPiecesLevelSpectrumAndWidth) {
    TempFolder folder;
    fs::create_directories(folder.path);
    const fs::path scratch = folder.path / "heard.ogg";
    const auto encoded = [&](const Audio& made, float quality) {
        const std::vector<std::uint8_t> bytes = EncodeOgg(made, quality);
        std::ofstream(scratch, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Hear(DecodeOgg(scratch));
    };
    constexpr double kMostNarrowing = 2.5;  // dB of side to mid energy
    double lowestNarrowing = 0;
    for (std::size_t piece = 0; piece < Moods().size(); ++piece) {
        SCOPED_TRACE(Moods()[piece].clip);
        const Audio audio = MakeMusic(piece, {kMusicSampleRate, kShortScale, std::nullopt});
        const Heard made = Hear(audio), heard = encoded(audio, kOggQuality);
        EXPECT_NEAR(heard.loudness, made.loudness, 0.5);
        EXPECT_LT(AudibleBandChange(made, heard), 1.5);
        EXPECT_LT(made.width - heard.width, kMostNarrowing);
        EXPECT_GT(made.width - heard.width, -0.5) << "no wider than made";
        lowestNarrowing = std::max(lowestNarrowing, made.width - encoded(audio, -0.1f).width);
    }
    EXPECT_GT(lowestNarrowing, kMostNarrowing);
}

Audio Tone(float hz, float amplitude, double seconds, double silenceAfter = 0.0, int rate = 44100) {
    Audio audio(rate, static_cast<std::size_t>((seconds + silenceAfter) * rate));
    for (std::size_t n = 0; n < static_cast<std::size_t>(seconds * rate); ++n)
        audio.left[n] = audio.right[n] =
            amplitude *
            static_cast<float>(std::sin(2.0 * 3.14159265358979 * hz * static_cast<double>(n) / rate));
    return audio;
}

Audio Hiss(float amplitude, double seconds, int rate = 44100) {
    Audio audio(rate, static_cast<std::size_t>(seconds * rate));
    std::uint32_t state = 12345;
    for (std::size_t n = 0; n < audio.Frames(); ++n) {
        state = state * 1664525u + 1013904223u;
        audio.left[n] = audio.right[n] = amplitude * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    return audio;
}

// A sound whose two channels are the same sample for sample is stored in one channel (half the
// bits for the same sound), and decodes to both channels alike; any other keeps two.
TEST(SynthOgg, OneChannelWhereBothAreTheSame) {
    TempFolder folder;
    fs::create_directories(folder.path);
    Audio stereo = Tone(440.0f, 0.5f, 0.5);
    stereo.right[1000] += 0.01f;
    struct Case {
        const char* what;
        Audio audio;
        int channels;
    };
    const std::vector<Case> cases = {{"the same in both", Tone(440.0f, 0.5f, 0.5), 1},
                                     {"one sample apart", stereo, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = folder.path / "tone.ogg";
        WriteOgg(file, c.audio, kEffectOggQuality);
        EXPECT_EQ(OggChannels(file), c.channels);
        const Audio heard = DecodeOgg(file);
        ASSERT_EQ(heard.Frames(), c.audio.Frames());
        if (c.channels == 1) {
            EXPECT_EQ(heard.left, heard.right);
        }
        EXPECT_NEAR(RmsDb(heard), RmsDb(c.audio), 0.2);
    }
    EXPECT_LT(EncodeOgg(cases[0].audio, kEffectOggQuality).size(),
              EncodeOgg(stereo, kEffectOggQuality).size());
}

// The measures the levels and the timbre test stand on: loudness follows the gain, judges a short
// sound by its active part, and weights the ear's way; the timbre ignores level and sees colour.
TEST(SynthMeasure, LoudnessAndTimbreMeasureWhatTheySay) {
    const double full = Loudness(Tone(1000.0f, 1.0f, 1.0));
    EXPECT_NEAR(full, -3.0, 1.5);
    EXPECT_NEAR(Loudness(Tone(1000.0f, 0.5f, 1.0)), full - 6.02, 0.05);
    EXPECT_NEAR(Loudness(Tone(1000.0f, 1.0f, 0.1, 1.9)), full, 1.0)
        << "the silence after a tick is not counted";
    EXPECT_LT(RmsDb(Tone(1000.0f, 1.0f, 0.1, 1.9)), RmsDb(Tone(1000.0f, 1.0f, 1.0)) - 10.0);
    EXPECT_LT(Loudness(Tone(40.0f, 1.0f, 1.0)), full - 3.0) << "deep rumble weighs less";
    EXPECT_GT(Loudness(Tone(4000.0f, 1.0f, 1.0)), full + 2.0) << "presence weighs more";
    EXPECT_EQ(Loudness(Audio(44100, 44100)), -120.0);
    EXPECT_NEAR(PeakDb(Tone(1000.0f, 0.5f, 1.0)), -6.02, 0.01);

    const Timbre sine = TimbreOf(Tone(440.0f, 0.8f, 2.0));
    EXPECT_NEAR(TimbreDistance(sine, TimbreOf(Tone(440.0f, 0.1f, 2.0))), 0.0, 0.01) << "level is not colour";
    EXPECT_GT(TimbreDistance(sine, TimbreOf(Hiss(0.3f, 2.0))), 10.0);
    EXPECT_GT(TimbreDistance(sine, TimbreOf(Tone(1760.0f, 0.8f, 2.0))), 5.0);
}

// A spike at the very start of a loop is limited with a gain dip that wraps round to the end, so
// the loop's last frame still runs on into its first.
TEST(SynthLevel, LimiterHoldsTheCeilingAndWrapsRoundALoop) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "one-shot");
        Audio audio = Tone(200.0f, 0.5f, 0.5);
        audio.left[0] = audio.right[0] = 1.6f;
        audio.left[3000] = -2.0f;
        LimitPeaks(audio, kPeakCeiling, loop);
        EXPECT_LE(Peak(audio), kPeakCeiling);
        const std::size_t n = audio.Frames();
        const float endGain =
            std::abs(audio.left[n - 10]) / std::max(1e-6f, std::abs(Tone(200.0f, 0.5f, 0.5).left[n - 10]));
        if (loop) {
            EXPECT_LT(endGain, 0.95f) << "the dip reaches back over the seam";
        } else {
            EXPECT_NEAR(endGain, 1.0f, 1e-4f);
        }
        EXPECT_NEAR(audio.left[20000], Tone(200.0f, 0.5f, 0.5).left[20000], 1e-6f) << "quiet parts untouched";
    }
}

TEST(SynthEffects, EveryEffectIsShortUnclippedEndsOnSilenceAndSitsInTheLoudnessBand) {
    for (std::size_t effect = 0; effect < kEffectCount; ++effect) {
        SCOPED_TRACE(EffectEntries()[effect].file);
        const Audio audio = MakeEffect(effect);
        EXPECT_LT(audio.Seconds(), 3.0);
        EXPECT_NEAR(Loudness(audio), kEffectLoudness, kLoudnessBand);
        const float peak = Peak(audio);
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, kPeakCeiling);
        EXPECT_GT(Rms(audio.left, 0, audio.Frames()), 0.01f);
        EXPECT_EQ(audio.left.back(), 0.0f);
        EXPECT_EQ(audio.right.back(), 0.0f);
    }
    EXPECT_THROW(MakeEffect(kEffectCount), std::out_of_range);
}

// The failure cue falls: its pitch in the last part of the slide is well under the first part's.
TEST(SynthEffects, TheMissCueFallsInPitch) {
    const Audio audio = MakeEffect(17);
    const auto crossings = [&](double from, double to) {
        int count = 0;
        for (std::size_t n = audio.FrameAt(from) + 1; n < audio.FrameAt(to); ++n)
            count += (audio.left[n - 1] < 0.0f) != (audio.left[n] < 0.0f);
        return count / (to - from);
    };
    EXPECT_LT(crossings(0.35, 0.45), 0.7 * crossings(0.02, 0.12));
}

// Every full piece, as the game gets it: at the music's level (the effects' less the offset) under
// the ceiling, and each in a colour of its own, every pair of pieces apart in timbre.
TEST(SynthMusic, EveryPieceSitsAtTheMusicLevelInAColourOfItsOwn) {
    constexpr double kLeastTimbreDistance = 5.0;  // dB; the pieces all in one voice came to 4.4
    // The pieces are independent: render a few side by side, each started as the one four before
    // it is measured.
    constexpr std::size_t kAtOnce = 4;
    std::vector<std::future<Audio>> renders(Moods().size());
    const auto start = [&](std::size_t piece) {
        if (piece < renders.size())
            renders[piece] = std::async(std::launch::async, [piece] { return MakeMusic(piece); });
    };
    for (std::size_t piece = 0; piece < kAtOnce; ++piece) start(piece);
    std::vector<Timbre> timbres;
    for (std::size_t piece = 0; piece < Moods().size(); ++piece) {
        SCOPED_TRACE(Moods()[piece].clip);
        const Audio audio = renders[piece].get();
        start(piece + kAtOnce);
        EXPECT_EQ(audio.sampleRate, 44100);
        EXPECT_NEAR(Loudness(audio), kEffectLoudness + kMusicOffset, 0.5);
        EXPECT_LE(Peak(audio), kPeakCeiling);
        timbres.push_back(TimbreOf(audio));
    }
    for (std::size_t a = 0; a < timbres.size(); ++a)
        for (std::size_t b = a + 1; b < timbres.size(); ++b)
            EXPECT_GT(TimbreDistance(timbres[a], timbres[b]), kLeastTimbreDistance)
                << Moods()[a].clip << " and " << Moods()[b].clip << " sound alike";
}

// The folder the game's loader reads: every file a valid Ogg Vorbis stream at the device's rate,
// and the two indexes naming each clip and sound by what the game asks for.
TEST(SynthFiles, FolderHoldsValidOggFilesAndIndexesUnderTheGamesNames) {
    TempFolder folder;
    const GenerateSummary summary = Generate({folder.path / "audio", "", 0.02f});
    EXPECT_EQ(summary.files, 14 + 18 + 2);
    const fs::path dir = folder.path / "audio";

    // An effect as the mixer will hold it: exactly its frames, starting when it starts (no shift
    // between the waveforms), at its level and in its colour, ending on silence, in one channel
    // when both of its channels are the same. The few kept as WAV would lose their colour as Ogg.
    const auto lag = [](const Audio& a, const Audio& b) {
        const std::size_t n = std::min<std::size_t>(a.Frames(), 8192);
        long best = 0;
        double bestSum = -1e300;
        for (long shift = -441; shift <= 441; ++shift) {
            double sum = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const long j = static_cast<long>(i) + shift;
                if (j >= 0 && j < static_cast<long>(b.Frames()))
                    sum += a.left[i] * b.left[j] + a.right[i] * b.right[j];
            }
            if (sum > bestSum) {
                bestSum = sum;
                best = shift;
            }
        }
        return best;
    };
    const auto lastLoudest = [](const Audio& audio) {  // over the last 10 ms
        float most = 0.0f;
        for (std::size_t n = audio.Frames() - 441; n < audio.Frames(); ++n)
            most = std::max({most, std::abs(audio.left[n]), std::abs(audio.right[n])});
        return most;
    };
    constexpr double kMostColourChange = 1.0;  // dB over the bands
    const auto checkEffect = [&](std::size_t index, const std::string& file, double seconds) {
        SCOPED_TRACE(file);
        const Audio made = MakeEffect(index);
        if (fs::path(file).extension() == ".wav") {
            SDL_AudioSpec wav{};
            Uint8* buffer = nullptr;
            Uint32 length = 0;
            ASSERT_NE(SDL_LoadWAV((dir / file).string().c_str(), &wav, &buffer, &length), nullptr)
                << SDL_GetError();
            EXPECT_EQ(wav.freq, 44100);
            EXPECT_NEAR(length / 4.0 / wav.freq, seconds, 1e-3);
            SDL_FreeWAV(buffer);
            const std::vector<std::uint8_t> bytes = EncodeOgg(made, kEffectOggQuality);
            std::ofstream(folder.path / "as.ogg", std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
            EXPECT_GT(TimbreDistance(TimbreOf(DecodeOgg(folder.path / "as.ogg")), TimbreOf(made)),
                      kMostColourChange)
                << "would keep its colour as Ogg";
            return;
        }
        EXPECT_EQ(fs::path(file).extension(), ".ogg");
        const Audio heard = DecodeOgg(dir / file);
        EXPECT_EQ(heard.sampleRate, 44100);
        ASSERT_EQ(heard.Frames(), made.Frames());
        EXPECT_NEAR(heard.Seconds(), seconds, 1e-6);
        EXPECT_EQ(OggChannels(dir / file), made.left == made.right ? 1 : 2);
        EXPECT_EQ(lag(made, heard), 0);
        EXPECT_NEAR(Loudness(heard), Loudness(made), 0.5);
        EXPECT_LT(TimbreDistance(TimbreOf(heard), TimbreOf(made)), kMostColourChange);
        EXPECT_LT(lastLoudest(heard), lastLoudest(made) + 0.005f);
    };

    const nlohmann::json music = ReadJson(dir / "music.json");
    EXPECT_EQ(music["sampleRate"], 44100);
    ASSERT_EQ(music["music"].size(), 14u);
    for (int i = 0; i < 14; ++i) {
        char clip[8];
        std::snprintf(clip, sizeof clip, "BGM%02d", i);
        ASSERT_TRUE(music["music"].contains(clip)) << clip;
        const std::string file = music["music"][clip]["file"];
        EXPECT_EQ(file, std::string(clip) + ".ogg");
        // Decoded, the loop has exactly its frames and still runs on across its seam.
        const Audio decoded = DecodeOgg(dir / file);
        EXPECT_EQ(decoded.sampleRate, 44100);
        const Audio made = MakeMusic(static_cast<std::size_t>(i), {kMusicSampleRate, 0.02f, std::nullopt});
        ASSERT_EQ(decoded.Frames(), made.Frames()) << clip;
        EXPECT_NEAR(decoded.Seconds(), music["music"][clip]["seconds"].get<double>(), 1e-6);
        EXPECT_LT(std::abs(decoded.left.front() - decoded.left.back()), 0.1f) << clip;
        EXPECT_NEAR(RmsDb(decoded), RmsDb(made), 0.3) << clip;
    }

    const nlohmann::json sounds = ReadJson(dir / "sounds.json");
    ASSERT_EQ(sounds["sounds"].size(), kEffectCount);
    for (std::size_t i = 0; i < kEffectCount; ++i) {
        const nlohmann::json& entry = sounds["sounds"][i];
        EXPECT_EQ(entry["index"], i);
        checkEffect(i, entry["file"], entry["seconds"]);
    }
    EXPECT_EQ(sounds["sounds"][0]["name"], "TouchButton");
    EXPECT_TRUE(sounds["sounds"][9]["name"].is_null());
    EXPECT_EQ(sounds["sounds"][10]["name"], "Tengu碎片");
    EXPECT_EQ(sounds["sounds"][11]["name"], "Tengu大天狗成功");
    EXPECT_EQ(sounds["sounds"][11]["template"], "SOUND Tengu 大天狗碰神獸");
    EXPECT_EQ(sounds["sounds"][12]["template"], "SOUND Tengu 鴉天狗碰神獸");
    EXPECT_EQ(sounds["sounds"][16]["name"], "StoryButton");
    EXPECT_EQ(sounds["sounds"][17]["name"], "Tengu失敗");
    EXPECT_EQ(sounds["sounds"][17]["clip"], "sfx17_tengu_miss");
}

TEST(SynthFiles, OnlyMakesTheNamedItemAndNoIndexes) {
    TempFolder folder;
    fs::create_directories(folder.path);
    std::ofstream(folder.path / "BGM07.wav") << "a stale clip the engine would find first";
    std::ofstream(folder.path / "sfx03_tengu_wind.wav") << "a stale effect the engine would find first";
    EXPECT_EQ(Generate({folder.path, "Tengu風"}).files, 1);
    EXPECT_EQ(Generate({folder.path, "BGM07", 0.02f}).files, 1);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.path))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"BGM07.ogg", "sfx03_tengu_wind.ogg"}));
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
