/*
 * Renders a score into one buffer longer than the loop, then wraps the excess back onto the start.
 * Play hands each event to the synthesis routine of its instrument, and these add into the shared
 * mix. RenderScore then applies reverb, folds and levels, in that order. MakeMusic is the entry by
 * piece number: it looks up the mood, composes its score and renders it.
 */
#include "tools/synth/Music.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/synth/Bell.h"
#include "tools/synth/Drum.h"
#include "tools/synth/Flute.h"
#include "tools/synth/Level.h"
#include "tools/synth/Pluck.h"
#include "tools/synth/Reed.h"
#include "tools/synth/Reverb.h"
#include "tools/synth/Wind.h"

namespace synth {
namespace {

// The `wind` tone belongs to the whole score and is used by the Wind case alone. There is no
// default case, so a new Instrument value stays silent until it gets its own.
void Play(Audio& mix, const ScoreEvent& e, const WindTone& wind) {
    switch (e.instrument) {
        case Instrument::Koto:
            AddPluck(mix, e.note, kKoto, e.seed);
            break;
        case Instrument::Shamisen:
            AddPluck(mix, e.note, kShamisen, e.seed);
            break;
        case Instrument::Biwa:
            AddPluck(mix, e.note, kBiwa, e.seed);
            break;
        case Instrument::Ryuteki:
            AddFlute(mix, e.note, kRyuteki, e.seed);
            break;
        case Instrument::Shakuhachi:
            AddFlute(mix, e.note, kShakuhachi, e.seed);
            break;
        case Instrument::Whistle:
            AddReed(mix, e.note, kWhistle, e.seed);
            break;
        case Instrument::Hichiriki:
            AddReed(mix, e.note, kHichiriki, e.seed);
            break;
        case Instrument::Kokyu:
            AddReed(mix, e.note, kKokyu, e.seed);
            break;
        case Instrument::Bell:
            // The one voice called without the event's seed.
            AddBell(mix, e.note, kLeadBell);
            break;
        case Instrument::Tsuzumi:
            // Drum calls pass start, velocity and pan but neither pitch nor held time; the tone
            // constant picks the drum.
            AddDrum(mix, e.note.start, e.note.velocity, e.note.pan, kTsuzumi, e.seed);
            break;
        case Instrument::Clappers:
            AddDrum(mix, e.note.start, e.note.velocity, e.note.pan, kClappers, e.seed);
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

}  // namespace

Audio RenderScore(const Score& score, int sampleRate) {
    // Rounding to the nearest frame keeps the loop within half a frame of the score's length.
    const auto loopFrames = static_cast<std::size_t>(std::llround(score.loopSeconds * sampleRate));
    // Must come before the fold, where a zero length would be a division by zero in the modulo.
    if (loopFrames == 0) throw std::invalid_argument(std::string(score.clip) + ": empty loop");
    Audio mix(sampleRate, loopFrames + static_cast<std::size_t>(kFoldSeconds * sampleRate));
    for (const ScoreEvent& e : score.events) Play(mix, e, score.wind);
    // The room is added before folding so that its tail wraps round with the notes.
    AddReverb(mix, score.room);

    Audio loop(sampleRate, loopFrames);
    // The modulo can wrap more than once: a 10-second loop renders 23 seconds, so frames at 0, 10
    // and 20 seconds all add up at the start.
    for (std::size_t n = 0; n < mix.Frames(); ++n) {
        loop.left[n % loopFrames] += mix.left[n];
        loop.right[n % loopFrames] += mix.right[n];
    }
    // Levelling waits for the fold, since overlapping tails change both the loudness and the
    // peaks. The last argument lets the limiter work across the seam.
    LevelTo(loop, kMusicLoudness, kPeakCeiling, true);
    return loop;
}

Audio MakeMusic(std::size_t index, const MusicOptions& options) {
    const auto& moods = Moods();
    if (index >= moods.size()) throw std::out_of_range("no piece of music number " + std::to_string(index));
    const Mood& mood = moods[index];
    // A seed in the options replaces the mood's own, even when it is 0, because value_or tests
    // presence and not value.
    return RenderScore(Compose(mood, options.seed.value_or(mood.seed), options.secondsScale),
                       options.sampleRate);
}

}  // namespace synth
