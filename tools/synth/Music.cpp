#include "tools/synth/Music.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/synth/Drum.h"
#include "tools/synth/Flute.h"
#include "tools/synth/Pluck.h"
#include "tools/synth/Reverb.h"
#include "tools/synth/Wind.h"

namespace synth {
namespace {

void Play(Audio& mix, const ScoreEvent& e, const WindTone& wind) {
    switch (e.instrument) {
        case Instrument::Koto:
            AddPluck(mix, e.note, kKoto, e.seed);
            break;
        case Instrument::Shamisen:
            AddPluck(mix, e.note, kShamisen, e.seed);
            break;
        case Instrument::BassString:
            AddPluck(mix, e.note, kBassString, e.seed);
            break;
        case Instrument::Flute:
            AddFlute(mix, e.note, kFlute, e.seed);
            break;
        case Instrument::DroneFlute:
            AddFlute(mix, e.note, kDroneFlute, e.seed);
            break;
        case Instrument::Taiko:
            AddDrum(mix, e.note.start, e.note.velocity, e.note.pan, kTaiko, e.seed);
            break;
        case Instrument::TaikoRim:
            AddDrum(mix, e.note.start, e.note.velocity, e.note.pan, kTaikoRim, e.seed);
            break;
        case Instrument::FrameDrum:
            AddDrum(mix, e.note.start, e.note.velocity, e.note.pan, kFrameDrum, e.seed);
            break;
        case Instrument::Wind:
            AddWind(mix, e.note.start, e.note.held, e.note.velocity, wind, e.seed);
            break;
    }
}

void Level(Audio& audio) {
    double sum = 0.0;
    float peak = 0.0f;
    for (std::size_t n = 0; n < audio.Frames(); ++n) {
        sum += static_cast<double>(audio.left[n]) * audio.left[n] +
               static_cast<double>(audio.right[n]) * audio.right[n];
        peak = std::max({peak, std::abs(audio.left[n]), std::abs(audio.right[n])});
    }
    if (peak <= 0.0f) return;
    const auto rms = static_cast<float>(std::sqrt(sum / (2.0 * static_cast<double>(audio.Frames()))));
    const float gain = std::min(kMusicRms / rms, kMusicPeak / peak);
    for (float& x : audio.left) x *= gain;
    for (float& x : audio.right) x *= gain;
}

}  // namespace

Audio RenderScore(const Score& score, int sampleRate) {
    const auto loopFrames = static_cast<std::size_t>(std::llround(score.loopSeconds * sampleRate));
    if (loopFrames == 0) throw std::invalid_argument(std::string(score.clip) + ": empty loop");
    Audio mix(sampleRate, loopFrames + static_cast<std::size_t>(kFoldSeconds * sampleRate));
    for (const ScoreEvent& e : score.events) Play(mix, e, score.wind);
    AddReverb(mix, score.room);

    Audio loop(sampleRate, loopFrames);
    for (std::size_t n = 0; n < mix.Frames(); ++n) {
        loop.left[n % loopFrames] += mix.left[n];
        loop.right[n % loopFrames] += mix.right[n];
    }
    Level(loop);
    return loop;
}

Audio MakeMusic(std::size_t index, const MusicOptions& options) {
    const auto& moods = Moods();
    if (index >= moods.size()) throw std::out_of_range("no piece of music number " + std::to_string(index));
    const Mood& mood = moods[index];
    return RenderScore(Compose(mood, options.seed.value_or(mood.seed), options.secondsScale),
                       options.sampleRate);
}

}  // namespace synth
